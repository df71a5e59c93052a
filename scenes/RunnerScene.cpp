// The runner game: a plain camera, the sound player (hit, pickup), the manager with the music and the
// obstacle and pickup templates, and one canvas that holds the road, the cars and the player's car
// ("PanelMain") under the panels of the mini-game frame.
//
// The road is laid out in the game's own units, a 640 × 1136 portrait screen ("PanelCar", scaled up
// to the canvas): three lanes of 640 / 3, the car near the bottom, opponents leaving below -700. The
// canvas faces the camera on a plane in front of it, so that the hit effect's particles show over it.
#include <array>

#include "bridge/ParticleController.h"
#include "games/runner/RunnerManager.h"
#include "games/runner/RunnerOpponentController.h"
#include "games/runner/RunnerPlayerController.h"
#include "games/runner/RunnerUIManager.h"
#include "platform/animation/AnimatorController.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameModels.h"
#include "scenes/MiniGameCanvas.h"
#include "scenes/RunnerArt.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"

namespace lotus {

namespace {

constexpr Vector2 kRoadScreen{640, 1136};
constexpr float kSegmentHeight = 284;
constexpr int kSegments = 6;
constexpr float kPlayerY = -330;
constexpr Vector2 kCarSize{110, 190};
// The frame's canvas is 1080 × 1920 units; the road's screen fills its height.
constexpr float kRoadScale = 1920.0f / 1136.0f;
constexpr float kCanvasPlane = 10;
constexpr Color kGrass{0.3f, 0.5f, 0.25f, 1};

struct ThingLook {
  const char* name;
  std::shared_ptr<Picture> picture;
  Vector2 size;
  bool isItem;
  int score;
};

// Where the scene's opponent cars start: lane (-1, 0, 1), height above the car layer's centre, kind.
// A car keeps new obstacles out of its lane for as long as it is on the road, wherever it is, so the
// cars keep to the two outer lanes: the middle one always takes obstacles, and once the last car has
// gone by (about 20 s into the game) every lane does.
struct OpponentStart {
  int lane;
  float y;
  int kind;
};
constexpr std::array<OpponentStart, 3> kOpponents{{{1, 1900, 1}, {-1, 5200, 2}, {1, 9400, 1}}};

Image* Picture(Engine& e, SceneObject* parent, const std::string& name, std::shared_ptr<lotus::Picture> picture,
               Vector2 size, Vector2 at) {
  Image* image = scene::AddImage(e, parent, name, size, at, Color::White());
  image->sprite = std::move(picture);
  image->raycastTarget = false;
  return image;
}

void Collider(SceneObject& o, Vector2 size, bool trigger) {
  auto* box = o.AddComponent<BoxCollider2D>();
  box->size = size;
  box->isTrigger = trigger;
}

SceneObject* ThingTemplate(Engine& e, SceneObject* parent, const ThingLook& look) {
  Image* image = Picture(e, parent, look.name, look.picture, look.size, {0, 0});
  SceneObject& o = image->gameObject();
  Collider(o, look.size * 0.8f, false);
  auto* thing = o.AddComponent<RunnerObjectController>();
  thing->isItem = look.isItem;
  thing->score = look.score;
  return &o;
}

std::vector<ThingLook> Things() {
  return {{"Barrier", scene::BarrierPicture(96, 32), {190, 64}, false, 0},
          {"Cone", scene::ConePicture(48), {80, 80}, false, 0},
          {"Rock", scene::RockPicture(64), {120, 110}, false, 0},
          {"Lotus", scene::LotusPicture2D(64), {96, 96}, true, 10},
          {"Ingot", scene::IngotPicture(64), {90, 90}, true, 20}};
}

SharedAnimatorController GlowController() {
  auto c = std::make_shared<AnimatorController>();
  AnimationClip idle;
  idle.duration = 1.2f;
  idle.loop = true;
  idle.floats.push_back({"Glow", {{0, 0.25f}, {0.6f, 1.0f}, {1.2f, 0.25f}}});
  c->AddState("Idle", idle);
  return c;
}

// Headlights that glow while the car waits.
void Headlights(Engine& e, SceneObject& body) {
  auto* animator = body.AddComponent<Animator>();
  animator->controller = GlowController();
  for (float x : {-28.0f, 28.0f}) {
    Image* glow = Picture(e, &body, "Light", scene::GlowPicture(32), {70, 70}, {x, 95});
    glow->color = Color{1, 1, 1, 0.25f};
    const Ref<Image> light(glow);
    animator->BindProperty("Glow", *glow, [light](float alpha) {
      if (Image* image = light.Get()) image->color.a = alpha;
    });
  }
}

void OpponentCar(Engine& e, SceneObject* layer, const OpponentStart& start) {
  const Color body = start.kind == 1 ? Color{0.75f, 0.2f, 0.18f, 1} : Color{0.16f, 0.45f, 0.6f, 1};
  const Color roof = start.kind == 1 ? Color{0.6f, 0.14f, 0.12f, 1} : Color{0.12f, 0.35f, 0.48f, 1};
  Image* car = Picture(e, layer, "car" + std::to_string(start.kind), scene::CarPicture(56, 96, body, roof), kCarSize,
                       {static_cast<float>(start.lane) * kRoadScreen.x / 3, start.y});
  Collider(car->gameObject(), kCarSize * 0.85f, false);
  car->gameObject().AddComponent<RunnerOpponentController>();
}

ParticleController* HitEffect(Engine& e, SceneObject* parent) {
  SceneObject* node = e.CreateObject("HitEffect", parent);
  scene::Rect(*node, {10, 10});
  auto* controller = node->AddComponent<ParticleController>();
  auto* particles = node->AddComponent<ParticleSystem>();
  // World units: the canvas plane kCanvasPlane in front of the camera is about 11.5 units tall.
  particles->playOnAwake = false;
  particles->loop = false;
  particles->duration = 0.2f;
  particles->emissionRate = 0;
  particles->burstCount = 36;
  particles->startLifetime = 0.45f;
  particles->startSpeed = 3.2f;
  particles->startSize = 0.2f;
  particles->startColor = Color{1, 0.8f, 0.25f, 1};
  scene::RoundParticles(*node);
  controller->mParticleList.emplace_back(particles);
  return controller;
}

SceneObject* Player(Engine& e, SceneObject* panelCar) {
  SceneObject* player = e.CreateObject("Player", panelCar);
  scene::Rect(*player, kCarSize, {0, kPlayerY});
  SceneObject* body = e.CreateObject("Body", player);
  scene::Stretch(*body);
  Image* image = body->AddComponent<Image>();
  image->sprite = scene::CarPicture(56, 96, Color{0.95f, 0.6f, 0.1f, 1}, Color{0.85f, 0.45f, 0.05f, 1});
  image->raycastTarget = false;
  Headlights(e, *body);
  Collider(*body, kCarSize * 0.8f, true);
  auto* rigidbody = body->AddComponent<Rigidbody2D>();
  rigidbody->bodyType = RigidbodyType2D::Kinematic;
  rigidbody->gravityScale = 0;
  auto* controller = body->AddComponent<RunnerPlayerController>();
  controller->blinkColor = Color{1, 0.25f, 0.2f, 1};
  const std::pair<const char*, Vector2> anchors[] = {{"UpT", {0, 105}}, {"LeftT", {-60, 0}}, {"RightT", {60, 0}}};
  for (const auto& [name, at] : anchors) {
    SceneObject* anchor = e.CreateObject(name, player);
    scene::Rect(*anchor, {10, 10}, at);
  }
  controller->UpT = Ref<SceneObject>(player->FindChild("UpT"));
  controller->LeftT = Ref<SceneObject>(player->FindChild("LeftT"));
  controller->RightT = Ref<SceneObject>(player->FindChild("RightT"));
  controller->hitPC.emplace_back(HitEffect(e, player));
  return player;
}

std::vector<Ref<SceneObject>> Road(Engine& e, SceneObject* panelCar) {
  SceneObject* layer = e.CreateObject("RoadLayer", panelCar);
  scene::Stretch(*layer);
  const auto picture = scene::RoadPicture(320, 142, 3);
  std::vector<Ref<SceneObject>> segments;
  for (int i = 0; i < kSegments; ++i) {
    Image* segment = Picture(e, layer, "Road" + std::to_string(i), picture, {kRoadScreen.x, kSegmentHeight},
                             {0, kSegmentHeight / 2 + kSegmentHeight * static_cast<float>(i)});
    RectTransform* rect = segment->rectTransform();
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    segments.emplace_back(&segment->gameObject());
  }
  // Drawn over the first segment, just ahead of the car.
  Image* line = Picture(e, layer, RunnerManager::kStartLine, scene::StartLinePicture(128, 8), {kRoadScreen.x, 40},
                        {0, kRoadScreen.y / 2 + kPlayerY + kCarSize.y / 2 + 30});
  line->rectTransform()->SetAnchors({0.5f, 0}, {0.5f, 0});
  return segments;
}

void GamePanel(Engine& e, SceneObject* panelMain) {
  SceneObject* panel = e.CreateObject("PanelMainGame", panelMain);
  scene::Stretch(*panel);
  panel->AddComponent<CanvasGroup>();
  Image* band = scene::AddImage(e, panel, "HintBand", {1080, 90}, {0, -900}, Color{0.1f, 0.06f, 0.03f, 0.55f});
  band->raycastTarget = false;
  scene::AddText(e, panel, "Hint", "← 左右滑動換車道 →", 44, {1000, 80}, {0, -900}, Color{1.0f, 0.86f, 0.45f, 1});
}

std::vector<Ref<SceneObject>> PanelMain(Engine& e, SceneObject* canvas, RunnerManager& manager) {
  SceneObject* panelMain = e.CreateObject("PanelMain", canvas);
  scene::Stretch(*panelMain);
  scene::Stretch(scene::AddImage(e, panelMain, "Grass", {0, 0}, {0, 0}, kGrass)->gameObject());
  SceneObject* panelCar = e.CreateObject("PanelCar", panelMain);
  scene::Rect(*panelCar, kRoadScreen);
  panelCar->transform().SetLocalScale({kRoadScale, kRoadScale, 1});
  std::vector<Ref<SceneObject>> road = Road(e, panelCar);
  SceneObject* carLayer = e.CreateObject("CarLayer", panelCar);
  scene::Stretch(*carLayer);
  for (const OpponentStart& start : kOpponents) OpponentCar(e, carLayer, start);
  Player(e, panelCar);
  GamePanel(e, panelMain);
  return road;
}

Camera* PlainCamera(Engine& e) {
  SceneObject* o = e.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  auto* camera = o->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = kGrass;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 100;
  return camera;
}

}  // namespace

void BuildRunnerScene(Engine& e) {
  Camera* camera = PlainCamera(e);
  scene::AddSoundPlayer(e, {scene::ThudSound(), scene::ChimeSound()});  // RunnerPlayerController::kHitSound, kItemSound

  SceneObject* templates = e.CreateObject("RunnerTemplates");
  scene::Rect(*templates, kRoadScreen);
  templates->SetActive(false);  // templates stay asleep; their copies live

  SceneObject* canvas = scene::MiniGameCanvasObject(e);
  Canvas* c = canvas->GetComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->worldCamera = Ref<Camera>(camera);
  c->planeDistance = kCanvasPlane;
  auto* ui = canvas->AddComponent<RunnerUIManager>();

  SceneObject* managerObject = e.CreateObject("RunnerManager");
  auto* manager = managerObject->AddComponent<RunnerManager>();
  auto* music = managerObject->AddComponent<AudioSource>();
  music->SetClip(scene::RunnerMusic());
  music->loop = true;
  music->SetVolume(0.6f);
  for (const ThingLook& look : Things()) manager->listObstacleResources.emplace_back(ThingTemplate(e, templates, look));
  manager->listRoadTransform = PanelMain(e, canvas, *manager);
  ui->runnerManager = Ref<RunnerManager>(manager);
  manager->runnerUIManager = Ref<RunnerUIManager>(ui);

  scene::BuildMiniGameFrame(e, *canvas, *ui,
                            {.title = "蓮花賽車",
                             .rules = "左右滑動，在三條車道間換道\n收集蓮花 10 分 · 元寶 20 分\n撞到路障或別的車：時間少 5 秒",
                             .endTitle = "時間到！"},
                            false);
  for (const char* path : {MiniGameUIManager::kTimerText1, MiniGameUIManager::kTimerText2})
    canvas->FindChild(path)->GetComponent<Text>()->SetText(std::to_string(static_cast<int>(RunnerManager::GAME_TIME)));
}

}  // namespace lotus
