// The navigation scene: the camera rig, the location source, the POI world with its four label
// templates, the no-permission panel and the touch layer that turns taps into label presses.
#include "bridge/WWWController.h"
#include "navigation/ARBrowserController.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/GPSManager.h"
#include "navigation/NavigationSettings.h"
#include "navigation/PathCalculator.h"
#include "navigation/WorldManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ARNaviPanels.h"
#include "scenes/ARRig.h"
#include "scenes/GuideCharacter.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"

namespace lotus {

namespace {

enum class LabelKind { Poi, Area, Condensed, Target };

// The labels' idle animation; "start" plays a short appearance once.
SharedAnimatorController LabelAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("start");
  AnimationClip idle;
  idle.duration = 2;
  idle.loop = true;
  idle.localPosition.AddKey(0, {0, 0, 0});
  idle.localPosition.AddKey(1, {0, 12, 0});
  idle.localPosition.AddKey(2, {0, 0, 0});
  c->AddState("idle", idle);
  AnimationClip appear;
  appear.duration = 0.6f;
  appear.localScale.AddKey(0, {0.6f, 0.6f, 0.6f});
  appear.localScale.AddKey(0.6f, {1, 1, 1});
  c->AddState("appear", appear);
  c->AddTransition({"idle", "appear", {{"start", ConditionMode::IsTrue, 0}}});
  c->AddTransition({"appear", "idle", {}, true, 1.0f});
  return c;
}

constexpr Vector2 kLabelSize{640, 220};

SceneObject* LabelTemplate(Engine& e, SceneObject* parent, const std::string& name, LabelKind kind,
                           const SharedAnimatorController& animation, const std::shared_ptr<Picture>& mask) {
  SceneObject* root = e.CreateObject(name, parent);
  auto* label = root->AddComponent<ARBrowserController>();
  auto* collider = root->AddComponent<BoxCollider>();
  collider->size = {kLabelSize.x, kLabelSize.y, 10};
  // An invisible card: it only answers whether a camera sees the label.
  root->AddComponent<MeshFilter>()->mesh = Mesh::Quad(kLabelSize.x, kLabelSize.y);
  auto* card = root->AddComponent<MeshRenderer>();
  card->material = std::make_shared<Material>();
  card->material->color = Color{1, 1, 1, 0};
  card->material->transparent = true;

  SceneObject* canvasObject = e.CreateObject("ARBrowserCanvas", root);
  scene::Rect(*canvasObject, kLabelSize);
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  // The monk leads the way towards the target: he must not hide the name of the place he leads to.
  canvas->drawOverScene = kind == LabelKind::Target;
  label->canvasGroup = Ref<CanvasGroup>(canvasObject->AddComponent<CanvasGroup>());
  scene::AddImage(e, canvasObject, "Panel", kLabelSize, {0, 0}, Color{0.18f, 0.12f, 0.08f, 0.72f})->raycastTarget = false;
  const bool grouped = kind == LabelKind::Area || kind == LabelKind::Condensed;
  RawImage* background = scene::AddRawImage(e, canvasObject, "Background", {180, 180}, {-220, 0});
  // Only area and condensed labels show their category's icon behind the count.
  if (!grouped) background->color = Color{1, 1, 1, 0};
  label->bgImage = Ref<RawImage>(background);
  RawImage* icon =
      scene::AddRawImage(e, canvasObject, "Icon", {160, 160}, {-220, 0}, grouped ? nullptr : std::make_shared<Picture>(*mask));
  // Area and condensed labels show their category's icon and the count instead: an icon without a
  // picture would paint a white box over both.
  if (grouped) icon->SetEnabled(false);
  label->image_icon = Ref<RawImage>(icon);
  label->title_text = Ref<Text>(scene::AddText(e, canvasObject, "Title", "", 56, {420, 90}, {90, 40}));
  label->distance_text = Ref<Text>(
      scene::AddText(e, canvasObject, "Distance", "", 40, {420, 70}, {90, -50}, Color{0.95f, 0.85f, 0.6f, 1}));
  if (grouped)
    label->condensed_text = Ref<Text>(scene::AddText(e, canvasObject, "Count", "", 64, {160, 160}, {-220, 0}));
  if (kind == LabelKind::Area) {
    SceneObject* lineNode = e.CreateObject("LineNode", canvasObject);
    auto* line = lineNode->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
  }
  SceneObject* model = e.CreateObject("Model", root);
  auto* animator = model->AddComponent<Animator>();
  animator->controller = animation;
  label->animator = Ref<Animator>(animator);
  label->boxCollider = Ref<BoxCollider>(collider);
  label->meshRenderer = Ref<MeshRenderer>(card);
  label->isStartAnim = kind == LabelKind::Poi;
  return root;
}

void BuildLabelTemplates(Engine& e, WorldManager& world) {
  SceneObject* templates = e.CreateObject("LabelTemplates");
  templates->SetActive(false);  // templates stay asleep; their copies live
  auto animation = LabelAnimation();
  auto mask = scene::RoundMask(128);
  world.arBrowserPrefab_standard = Ref<SceneObject>(LabelTemplate(e, templates, "ARBrowser", LabelKind::Poi, animation, mask));
  world.arBrowserPrefab_category =
      Ref<SceneObject>(LabelTemplate(e, templates, "ARBrowserCategory", LabelKind::Area, animation, mask));
  world.arBrowserPrefab_condensed =
      Ref<SceneObject>(LabelTemplate(e, templates, "ARBrowserCondensed", LabelKind::Condensed, animation, mask));
  world.arBrowserPrefab_target =
      Ref<SceneObject>(LabelTemplate(e, templates, "ARBrowserTarget", LabelKind::Target, animation, mask));
}

SceneObject* BuildInterface(Engine& e, WorldManager& world) {
  SceneObject* canvas = scene::OverlayCanvas(e, "Canvas", {1080, 1920});
  // Taps anywhere on the view reach the POI world, which casts its own ray into the scene.
  SceneObject* touch = e.CreateObject("TouchLayer", canvas);
  scene::Stretch(*touch);
  touch->AddComponent<Image>()->color = Color{0, 0, 0, 0};
  auto* trigger = touch->AddComponent<EventTrigger>();
  Ref<WorldManager> w(&world);
  trigger->On(EventTriggerType::PointerDown).Add(world, [w](PointerEventData& d) {
    if (WorldManager* m = w.Get()) m->OnPointerDown3DWorld(d.position);
  });
  trigger->On(EventTriggerType::PointerUp).Add(world, [w](PointerEventData& d) {
    if (WorldManager* m = w.Get()) m->OnPointerUp3DWorld(d.position);
  });

  scene::BuildSearchBar(e, canvas, world);
  scene::BuildNaviPanel(e, canvas, world);
  scene::BuildDetailPanel(e, canvas, world);
  scene::BuildDebugPanel(e, canvas);
  // The guide's button goes here once the guide exists: above the panels, under the no-permission cover.
  SceneObject* guideLayer = e.CreateObject("GuideLayer", canvas);
  scene::Stretch(*guideLayer);

  SceneObject* panel = e.CreateObject("NoPermissionPanel", canvas);
  scene::Stretch(*panel);
  panel->AddComponent<Image>()->color = Color{0.08f, 0.06f, 0.05f, 0.85f};
  scene::AddText(e, panel, "Message", "請開啟定位服務，以使用AR導覽", 54, {900, 200}, {0, 80});
  scene::AddText(e, panel, "Hint", "正在取得您的位置…", 40, {900, 120}, {0, -80}, Color{0.9f, 0.8f, 0.55f, 1});
  panel->SetActive(false);
  world.noPermissionPanel = Ref<SceneObject>(panel);
  return guideLayer;
}

// The route's lines: drawn in the POI world's space, under the visitor's eye.
void BuildPathFollower(Engine& e, SceneObject* worldObject, WorldManager& world) {
  SceneObject* line = e.CreateObject("LineTemplate");
  line->AddComponent<LineRenderer>()->useWorldSpace = false;
  line->SetActive(false);  // copies are made active
  auto* path = worldObject->AddComponent<PathCalculator>();
  path->linePrefab = Ref<SceneObject>(line);
  path->world = Ref<WorldManager>(&world);
}

}  // namespace

void BuildARNaviScene(Engine& e) {
  NavigationSettings& settings = NavigationSettings::Current();
  // The session tracks the world and takes the compass for its heading; without it the webcam
  // picture and the gyroscope with the heading stand in.
  const scene::ARRig ar = scene::BuildARRig(e, {.isSlam = true, .isUseCompass = true});
  SceneObject* rig = ar.node;
  SceneObject* cameraObject = ar.mainCamera;
  // Other areas' labels hang 1.8 km away.
  cameraObject->GetComponent<Camera>()->farClipPlane = 5000;

  // Covers are shown at most on the card; the labels take a small round from them.
  auto* www = e.CreateObject("WWWController")->AddComponent<WWWController>();
  www->pictureShownWidth = scene::kCardCoverWidth;
  www->pictureShownHeight = scene::kCardCoverHeight;
  auto* gps = e.CreateObject("GPSManager")->AddComponent<GPSManager>();
  gps->lat = settings.testLat();
  gps->lon = settings.testLon();

  SceneObject* worldObject = e.CreateObject("POIWorld");
  auto* world = worldObject->AddComponent<WorldManager>();
  e.CreateObject("Plane", worldObject);
  world->cameraNode = Ref<SceneObject>(cameraObject);
  world->arNode = Ref<SceneObject>(rig);
  world->categories = settings.areas();
  world->googleMapApiKey = settings.directionsKey();
  BuildLabelTemplates(e, *world);
  BuildPathFollower(e, worldObject, *world);
  SceneObject* guideLayer = BuildInterface(e, *world);
  ARCharacterController* guide = scene::BuildGuideCharacter(e, rig, cameraObject, world->arNaviInterfaceController.Get());
  scene::BuildGuideToggle(e, guideLayer, *guide);
}

}  // namespace lotus
