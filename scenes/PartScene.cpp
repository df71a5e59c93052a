// The parts game: the camera rig, the manager with six part templates of a small pagoda (base, body,
// eaves, dome, spire rings and the jewel on top), and the game canvas of the mini-game frame with the
// six part icons, the win panel and the retry button.
#include <functional>

#include "bridge/ParticleController.h"
#include "games/parts/PartManager.h"
#include "games/parts/PartUIManager.h"
#include "platform/animation/AnimatorController.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "scenes/ARRig.h"
#include "scenes/GameModels.h"
#include "scenes/MiniGameCanvas.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"

namespace lotus {

namespace {

// How far from the viewer the parts turn.
constexpr float kOrbitRadius = 2.2f;
constexpr Color kStone{0.7f, 0.68f, 0.62f, 1};
constexpr Color kLacquer{0.78f, 0.16f, 0.12f, 1};
constexpr Color kTiles{0.16f, 0.4f, 0.42f, 1};
constexpr Color kPlaster{0.95f, 0.93f, 0.88f, 1};
constexpr Color kGilt{0.95f, 0.75f, 0.2f, 1};
constexpr Color kJewel{1.0f, 0.45f, 0.55f, 1};

// One kind of part seen two ways: the 3D model that is collected and the flat icon in the row. The
// callbacks fill an object or painter the caller has already made.
struct PartLook {
  const char* name;  // what the visitor reads under the icon
  std::function<void(Engine&, SceneObject*)> model;
  std::function<void(scene::IconPainter&)> icon;
};

// The order is a contract. An entry's index becomes its PartController::Parts value, its PartsName
// and its place in the icon row, so moving an entry here without changing that enum would pair a
// model with the wrong kind.
std::vector<PartLook> PagodaParts() {
  using scene::ShadedBox, scene::ShadedCylinder, scene::ShadedSphere, scene::Solid;
  return {
      {"塔基",
       [](Engine& e, SceneObject* m) {
         Solid(e, m, "Plinth", ShadedBox({0.42f, 0.08f, 0.42f}, kStone), {0, -0.05f, 0});
         Solid(e, m, "Step", ShadedBox({0.32f, 0.08f, 0.32f}, kStone), {0, 0.03f, 0});
       },
       [](scene::IconPainter& p) { p.Rect(0.1f, 0.25f, 0.9f, 0.45f).Rect(0.22f, 0.45f, 0.78f, 0.62f); }},
      {"塔身",
       [](Engine& e, SceneObject* m) {
         Solid(e, m, "Wall", ShadedCylinder(0.13f, 0.13f, 0.26f, 16, kLacquer), {0, 0, 0});
         Solid(e, m, "Door", ShadedBox({0.08f, 0.12f, 0.02f}, Color{0.2f, 0.1f, 0.05f, 1}), {0, -0.05f, -0.13f});
       },
       [](scene::IconPainter& p) { p.Rect(0.28f, 0.15f, 0.72f, 0.85f); }},
      {"塔簷",
       [](Engine& e, SceneObject* m) { Solid(e, m, "Eaves", ShadedCylinder(0.3f, 0.07f, 0.14f, 16, kTiles), {0, 0, 0}); },
       [](scene::IconPainter& p) { p.Triangle({0.05f, 0.3f}, {0.95f, 0.3f}, {0.5f, 0.75f}); }},
      {"覆缽",
       [](Engine& e, SceneObject* m) { Solid(e, m, "Dome", ShadedSphere(0.14f, 10, 16, kPlaster), {0, 0, 0}); },
       [](scene::IconPainter& p) { p.Ellipse(0.5f, 0.5f, 0.34f, 0.34f); }},
      {"相輪",
       [](Engine& e, SceneObject* m) {
         // Four rings shrink as they climb: i = 0 has radius 0.1 at y = -0.09, i = 3 has radius
         // 0.055 at y = 0.09.
         for (int i = 0; i < 4; ++i)
           Solid(e, m, "Ring", ShadedCylinder(0.1f - 0.015f * i, 0.1f - 0.015f * i, 0.035f, 14, kGilt),
                 {0, -0.09f + 0.06f * i, 0});
         Solid(e, m, "Mast", ShadedCylinder(0.015f, 0.015f, 0.3f, 6, kGilt), {0, 0, 0});
       },
       [](scene::IconPainter& p) {
         // The same taper in icon coordinates from 0 to 1: the lowest bar spans x 0.2 to 0.8, the
         // highest 0.38 to 0.62, with its top edge at 0.8.
         for (int i = 0; i < 4; ++i) p.Rect(0.2f + 0.06f * i, 0.14f + 0.18f * i, 0.8f - 0.06f * i, 0.26f + 0.18f * i);
       }},
      {"寶珠",
       [](Engine& e, SceneObject* m) {
         Solid(e, m, "Pearl", ShadedSphere(0.08f, 8, 12, kJewel), {0, -0.03f, 0});
         Solid(e, m, "Flame", ShadedCylinder(0.05f, 0.0f, 0.12f, 10, kGilt), {0, 0.09f, 0});
       },
       [](scene::IconPainter& p) { p.Ellipse(0.5f, 0.38f, 0.22f, 0.22f).Triangle({0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.92f}); }},
  };
}

// Builds one template: a root with the PartController, then the model, then the particle burst.
// `kind` is cast straight to the enum without a range check, so the caller must pass a valid
// index.
SceneObject* PartTemplate(Engine& e, SceneObject* parent, int kind, const PartLook& look) {
  SceneObject* root = e.CreateObject(PartController::PartsName(kind).c_str(), parent);
  auto* part = root->AddComponent<PartController>();
  part->parts = static_cast<PartController::Parts>(kind);
  // The first child is the model the controller turns and shrinks; it stands out from the viewer.
  SceneObject* model = e.CreateObject("Model", root);
  model->transform().SetLocalPosition({0, 0, kOrbitRadius});
  model->transform().SetLocalScale({1.4f, 1.4f, 1.4f});
  look.model(e, model);
  // One radius serves all six kinds, so the small jewel gets the same collider as the broad
  // plinth.
  model->AddComponent<SphereCollider>()->radius = 0.24f;

  // Made after the model, which has to remain the first child. It has the same offset as the
  // model, so the sparks start where the part stands.
  SceneObject* burst = e.CreateObject("Burst", root);
  burst->transform().SetLocalPosition({0, 0, kOrbitRadius});
  auto* controller = burst->AddComponent<ParticleController>();
  auto* particles = burst->AddComponent<ParticleSystem>();
  particles->playOnAwake = false;
  particles->loop = false;
  particles->duration = 0.2f;
  // Nothing is emitted over time; the 30 particles of the burst are the whole effect, and it waits
  // until it is played because playOnAwake is off.
  particles->emissionRate = 0;
  particles->burstCount = 30;
  particles->startLifetime = 0.7f;
  particles->startSpeed = 1.0f;
  particles->startSize = 0.04f;
  particles->startColor = kGilt;
  scene::RoundParticles(*burst);
  // The controller is given its particle system here by hand, so a further system added to the
  // burst would need its own entry in this list.
  controller->mParticleList.emplace_back(particles);
  return root;
}

// Builds the two-state graph the icons share. "Dark" goes to "Lit" on the trigger and there is no
// transition back, so within this graph a collected part stays lit.
SharedAnimatorController IconController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("trigger");
  AnimationClip dark;
  // A single key holds the value at 0, so the dark state sets the colour itself instead of leaving
  // it to whatever was there before.
  dark.floats.push_back({"Lit", {{0, 0.0f}}});
  c->AddState("Dark", dark);
  AnimationClip lit;
  lit.duration = 0.4f;
  // The colour is full after 0.15 s, at the same moment as the scale peaks at 1.35; the scale then
  // settles back to 1 by 0.4 s while the colour stays.
  lit.floats.push_back({"Lit", {{0, 0.0f}, {0.15f, 1.0f}}});
  lit.localScale.AddKey(0, {1, 1, 1});
  lit.localScale.AddKey(0.15f, {1.35f, 1.35f, 1.35f});
  lit.localScale.AddKey(0.4f, {1, 1, 1});
  c->AddState("Lit", lit);
  c->AddTransition({"Dark", "Lit", {{"trigger", ConditionMode::IsSet, 0}}});
  return c;
}

// Lays out the row of icons, one for each entry of `looks`, and connects each icon's colour to the
// "Lit" curve of its own Animator. The icons take their names from PartsName, as the templates do.
void PartIcons(Engine& e, SceneObject* panelGame, const std::vector<PartLook>& looks) {
  SceneObject* row = e.CreateObject("PanelParts", panelGame);
  scene::Rect(*row, {1040, 230}, {0, -820});
  scene::AddImage(e, row, "Background", {1040, 230}, {0, 0}, Color{0.22f, 0.12f, 0.05f, 0.7f});
  const auto controller = IconController();
  for (int i = 0; i < static_cast<int>(looks.size()); ++i) {
    // Spacing fits six icons: x runs from -430 to 430, and with a half width of 65 the outer ones
    // end at 495, inside the row's 520. A seventh would fall outside.
    const float x = -430.0f + 172.0f * static_cast<float>(i);
    // This starting colour must equal the lit = 0 end of the Lerp below, or the icon would change
    // shade when the animator first writes to it.
    Image* icon = scene::AddImage(e, row, PartController::PartsName(i), {130, 130}, {x, 22}, Color{0.35f, 0.35f, 0.35f, 0.9f});
    scene::IconPainter painter(96);
    looks[static_cast<std::size_t>(i)].icon(painter);
    icon->sprite = painter.picture();
    // The icon must not catch the pointer, so that a press on it can still reach the touch area.
    icon->raycastTarget = false;
    auto* animator = icon->gameObject().AddComponent<Animator>();
    // The graph is shared, but each icon has its own Animator and so its own state; one can light
    // up while the others stay dark.
    animator->controller = controller;
    // The callback keeps a Ref instead of a bare pointer and checks it on each call, because it
    // may run after the image is gone.
    const Ref<Image> shown(icon);
    animator->BindProperty("Lit", *icon, [shown](float lit) {
      if (Image* image = shown.Get())
        image->color = Lerp(Color{0.35f, 0.35f, 0.35f, 0.9f}, Color{1.0f, 0.82f, 0.3f, 1}, lit);
    });
    scene::AddText(e, row, "Name", looks[static_cast<std::size_t>(i)].name, 32, {160, 50}, {x, -78});
  }
}

}  // namespace

// Builds the whole scene in dependency order: the rig first, since the win particles hang on its
// camera; then the manager with its templates; then the canvas, whose panels take the icons and
// buttons. The pointer events are joined to the manager last.
void BuildPartScene(Engine& e) {
  const scene::ARRig rig = scene::BuildARRig(e, scene::kWorldTracking);
  scene::AddSoundPlayer(e, {scene::PopSound(), scene::ChimeSound()});  // PartManager::kCollectSound, kWinSound

  SceneObject* templates = e.CreateObject("PartTemplates");
  templates->SetActive(false);  // templates stay asleep; their copies live
  SceneObject* layer = e.CreateObject("PartLayer");
  auto* manager = layer->AddComponent<PartManager>();
  const std::vector<PartLook> looks = PagodaParts();
  // Templates are added in kind order, so the list index equals the part's kind.
  for (int k = 0; k < static_cast<int>(looks.size()); ++k)
    manager->listPartsResources.emplace_back(PartTemplate(e, templates, k, looks[static_cast<std::size_t>(k)]));

  // A child of the camera, two units in front of it, so the win effect stays in view however the
  // visitor turns.
  SceneObject* winNode = e.CreateObject("WinParticle", rig.mainCamera);
  winNode->transform().SetLocalPosition({0, 0, 2});
  auto* winParticle = winNode->AddComponent<ParticleSystem>();
  winParticle->playOnAwake = false;
  winParticle->emissionRate = 80;
  winParticle->startSize = 0.05f;
  winParticle->startLifetime = 1.5f;
  winParticle->startColor = kGilt;
  winParticle->shapeRadius = 0.5f;
  scene::RoundParticles(*winNode);
  // Both inactive and not set to play on awake: the node has to be activated and the system
  // started before anything shows.
  winNode->SetActive(false);

  SceneObject* canvas = scene::MiniGameCanvasObject(e);
  auto* ui = canvas->AddComponent<PartUIManager>();
  // The manager and the UI hold Refs to each other, so both must exist before either link is set.
  ui->partManager = Ref<PartManager>(manager);
  ui->winParticle = Ref<ParticleSystem>(winParticle);
  manager->partUIManager = Ref<PartUIManager>(ui);
  // The UI component has to be on the canvas before this call, which takes it as an argument; the
  // frame it returns supplies the panels and touch area used below.
  const scene::MiniGameCanvas frame = scene::BuildMiniGameFrame(
      e, *canvas, *ui,
      {.title = "集寶塔",
       .rules = "寶塔的六個部件在你身邊轉動\n點一下部件把它收集起來\n30 秒內集齊六種即可過關",
       .endTitle = "時間到！"},
      true);
  PartIcons(e, frame.panelGame, looks);
  scene::AddButton(e, frame.panelEnd, "RetryButton", "再玩一次", {520, 150}, {0, -200}, Color{0.93f, 0.55f, 0.12f, 1},
                   ui, "OnClickRetryBtn");
  scene::AddImage(e, frame.panelWin, "Banner", {1080, 300}, {0, 240}, Color{0.22f, 0.12f, 0.05f, 0.75f});
  scene::AddText(e, frame.panelWin, "Title", "集齊了！", 120, {960, 200}, {0, 240}, Color{1.0f, 0.86f, 0.45f, 1});
  scene::AddButton(e, frame.panelWin, "WinButton", "完成", {520, 150}, {0, -200}, Color{0.93f, 0.55f, 0.12f, 1}, ui,
                   "OnClickWinBtn");

  // The touch area must already carry an EventTrigger from the frame builder, as the pointer is
  // used straight away. Press and release both go to the manager with the screen position, and it
  // decides what they mean.
  auto* trigger = frame.touchArea->GetComponent<EventTrigger>();
  Ref<PartManager> m(manager);
  trigger->On(EventTriggerType::PointerDown).Add(*manager, [m](PointerEventData& d) {
    if (PartManager* p = m.Get()) p->OnPointerDown(d.position);
  });
  trigger->On(EventTriggerType::PointerUp).Add(*manager, [m](PointerEventData& d) {
    if (PartManager* p = m.Get()) p->OnPointerUp(d.position);
  });
}

}  // namespace lotus
