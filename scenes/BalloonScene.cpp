// The balloon game: the camera rig, the manager with its balloon templates (three colours and a
// bomb), and the game canvas of the mini-game frame over the camera picture.
#include "bridge/ParticleController.h"
#include "games/balloon/BalloonManager.h"
#include "games/balloon/BalloonUIManager.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/EventTrigger.h"
#include "scenes/ARRig.h"
#include "scenes/GameModels.h"
#include "scenes/MiniGameCanvas.h"
#include "scenes/SceneCatalogue.h"

namespace lotus {

namespace {

// Shared by the body mesh, the collider, the burst and the bomb's fittings, which move with it.
// The knot and string of a coloured balloon use fixed offsets and have to be adjusted by hand when
// this changes.
constexpr float kBalloonRadius = 0.22f;

struct BalloonLook {
  const char* name;
  Color color;
  int score;
};

// Sets up a single burst that waits to be triggered: it does not play on awake, does not loop and
// has no steady emission, so the 24 burst particles are all there is. At 1.2 units a second for
// 0.6 seconds each flies about 0.72 units, starting from a shape as wide as the balloon.
ParticleController* PopEffect(Engine& e, SceneObject* balloon, Color color) {
  SceneObject* node = e.CreateObject("Pop", balloon);
  auto* controller = node->AddComponent<ParticleController>();
  auto* particles = node->AddComponent<ParticleSystem>();
  particles->playOnAwake = false;
  particles->loop = false;
  particles->duration = 0.2f;
  particles->emissionRate = 0;
  particles->burstCount = 24;
  particles->startLifetime = 0.6f;
  particles->startSpeed = 1.2f;
  particles->startSize = 0.04f;
  particles->startColor = color;
  particles->shapeRadius = kBalloonRadius;
  scene::RoundParticles(*node);
  controller->mParticleList.emplace_back(particles);
  return controller;
}

// Makes one complete template, with collider, looks and pop effect, under the given parent. The
// bomb flag picks the fittings as well as setting isBomb, so a bomb keeps its round body while a
// balloon is stretched.
SceneObject* BalloonTemplate(Engine& e, SceneObject* parent, const BalloonLook& look, bool bomb) {
  SceneObject* root = e.CreateObject(look.name, parent);
  auto* balloon = root->AddComponent<BalloonController>();
  balloon->isBomb = bomb;
  balloon->score = look.score;
  // Ten percent larger than the unstretched body, 0.22 × 1.1 = 0.242, so a near miss at the sides
  // still counts as a hit on the collider.
  root->AddComponent<SphereCollider>()->radius = kBalloonRadius * 1.1f;
  SceneObject* body = scene::Solid(e, root, "Body", scene::ShadedSphere(kBalloonRadius, 12, 18, look.color), {0, 0, 0});
  if (!bomb) {
    // The stretch takes the body's lowest point to 0.22 × 1.18, about 0.26 below the centre, which
    // is why the knot sits at -0.27.
    body->transform().SetLocalScale({1, 1.18f, 1});
    scene::Solid(e, root, "Knot", scene::ShadedCylinder(0.035f, 0.0f, 0.05f, 8, look.color), {0, -0.27f, 0})
        ->transform().SetLocalEulerAngles({180, 0, 0});
    scene::Solid(e, root, "String", scene::ShadedBox({0.006f, 0.45f, 0.006f}, Color{0.95f, 0.95f, 0.9f, 1}), {0, -0.52f, 0});
  } else {
    scene::Solid(e, root, "Cap", scene::ShadedCylinder(0.07f, 0.07f, 0.06f, 10, Color{0.45f, 0.45f, 0.5f, 1}),
                 {0, kBalloonRadius + 0.01f, 0});
    scene::Solid(e, root, "Fuse", scene::ShadedBox({0.015f, 0.12f, 0.015f}, Color{0.75f, 0.6f, 0.35f, 1}),
                 {0.02f, kBalloonRadius + 0.09f, 0})
        ->transform().SetLocalEulerAngles({0, 0, -20});
    scene::Solid(e, root, "Spark", scene::ShadedSphere(0.035f, 6, 8, Color{1, 0.55f, 0.1f, 1}),
                 {0.045f, kBalloonRadius + 0.16f, 0});
  }
  balloon->pc = Ref<ParticleController>(PopEffect(e, root, look.color));
  return root;
}

}  // namespace

void BuildBalloonScene(Engine& e) {
  scene::BuildARRig(e, scene::kWorldTracking);
  scene::AddSoundPlayer(e, {scene::PopSound(), scene::ThudSound()});  // BalloonManager::kPopSound, kBombSound

  SceneObject* templates = e.CreateObject("BalloonTemplates");
  templates->SetActive(false);  // templates stay asleep; their copies live
  SceneObject* managerObject = e.CreateObject("BalloonManager");
  auto* manager = managerObject->AddComponent<BalloonManager>();
  // The rules text further down quotes these scores by colour (red 10, gold 20, blue 30), so a
  // change here needs the same change there.
  const BalloonLook looks[] = {{"BalloonRed", Color{0.9f, 0.15f, 0.15f, 1}, 10},
                               {"BalloonGold", Color{1.0f, 0.78f, 0.15f, 1}, 20},
                               {"BalloonBlue", Color{0.2f, 0.45f, 0.95f, 1}, 30}};
  for (const BalloonLook& look : looks) manager->BalloonResources.emplace_back(BalloonTemplate(e, templates, look, false));
  manager->BalloonResourcesBomb.emplace_back(
      BalloonTemplate(e, templates, {"BalloonBomb", Color{0.12f, 0.12f, 0.14f, 1}, 0}, true));
  manager->bombRatio = 0.3f;

  SceneObject* canvas = scene::MiniGameCanvasObject(e);
  auto* ui = canvas->AddComponent<BalloonUIManager>();
  ui->balloonManager = Ref<BalloonManager>(manager);
  // The two managers point at each other, so the links can be made only once both components
  // exist.
  manager->balloonUIManager = Ref<BalloonUIManager>(ui);
  const scene::MiniGameCanvas frame = scene::BuildMiniGameFrame(
      e, *canvas, *ui,
      {.title = "射氣球",
       .rules = "點一下氣球，把它打破得分\n紅 10 分 · 金 20 分 · 藍 30 分\n小心黑色炸彈：時間少 5 秒",
       .endTitle = "時間到！"},
      false);
  auto* trigger = frame.touchArea->GetComponent<EventTrigger>();
  Ref<BalloonManager> m(manager);
  // The handler holds a Ref and resolves it at each event, so a press that arrives after the
  // manager has gone does nothing instead of reaching through a stale pointer.
  trigger->On(EventTriggerType::PointerDown).Add(*manager, [m](PointerEventData& d) {
    if (BalloonManager* b = m.Get()) b->OnPointerDown(d.position);
  });
  trigger->On(EventTriggerType::PointerUp).Add(*manager, [m](PointerEventData& d) {
    if (BalloonManager* b = m.Get()) b->OnPointerUp(d.position);
  });
}

}  // namespace lotus
