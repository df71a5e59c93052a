// The main scene: the AR rig with image tracking, the tracker object that carries the AR object (the
// scroll with the monk) onto the printed picture, the node in front of the camera it glides to when
// the picture is lost, "RenderCamera" drawing the AR object into the picture panel, and the controls
// that move the panel between its tracker and sticker layouts.
#include <cmath>

#include "ar/CustomImageTracker.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextBlit.h"
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"
#include "scenes/ShamiModel.h"
#include "scenes/TrackedSceneParts.h"
#include "tracked/ARObjectController.h"
#include "tracked/ARObjectGenerator.h"
#include "tracked/Gesture.h"
#include "tracked/MainSceneManager.h"

namespace lotus {

namespace {

using scene::kARContentLayer;

// The printed picture's size in metres, and the scroll that stands on it.
constexpr float kPictureWidth = 0.2f, kPictureHeight = 0.28f;
constexpr float kScrollWidth = 0.12f, kScrollHeight = 0.16f;

SceneObject* Quad(Engine& e, SceneObject* parent, const char* name, float w, float h, Color color, int layer) {
  SceneObject* o = e.CreateObject(name, parent);
  o->SetLayer(layer);
  o->AddComponent<MeshFilter>()->mesh = Mesh::Quad(w, h);
  auto* renderer = o->AddComponent<MeshRenderer>();
  renderer->material = std::make_shared<Material>();
  renderer->material->color = color;
  return o;
}

// Parchment with a lotus pond at dusk and the site's name.
std::shared_ptr<const Picture> ScrollPicture() {
  constexpr int kW = 240, kH = 320;
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float fy = static_cast<float>(y) / kH;
      Color c = Lerp(Color{0.93f, 0.86f, 0.70f, 1}, Color{0.98f, 0.93f, 0.80f, 1}, fy);
      // Hills behind the pond.
      const float hill = 0.42f + 0.06f * std::sin(static_cast<float>(x) * 0.035f) + 0.04f * std::sin(static_cast<float>(x) * 0.09f + 1);
      if (fy < hill && fy > 0.3f) c = Lerp(c, Color{0.45f, 0.6f, 0.55f, 1}, 0.55f);
      if (fy <= 0.3f) c = Lerp(c, Color{0.5f, 0.68f, 0.75f, 1}, 0.6f);  // water
      // The lotus: petals as overlapping ellipses above the water.
      for (int k = -2; k <= 2; ++k) {
        const float cx = 120 + static_cast<float>(k) * 16, cy = 118 - static_cast<float>(std::abs(k)) * 6;
        const float dx = (static_cast<float>(x) - cx) / 11, dy = (static_cast<float>(y) - cy) / 26;
        if (dx * dx + dy * dy < 1) c = Lerp(Color{0.96f, 0.55f, 0.65f, 1}, Color{0.99f, 0.85f, 0.88f, 1}, dy * 0.5f + 0.5f);
      }
      const float lx = (static_cast<float>(x) - 120) / 70, ly = (static_cast<float>(y) - 82) / 10;
      if (lx * lx + ly * ly < 1) c = Color{0.25f, 0.55f, 0.3f, 1};  // the pad
      const bool frame = x < 8 || x >= kW - 8 || y < 8 || y >= kH - 8;
      if (frame) c = Color{0.55f, 0.12f, 0.1f, 1};
      p.pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)] = ToColor32(c);
    }
  BlitText(p, "翠嵐淨苑", {38, 250}, 40, Color{0.35f, 0.1f, 0.08f, 1});
  return std::make_shared<const Picture>(std::move(p));
}

// "anim" unrolls the scroll from its middle each time the monk starts an animation.
SharedAnimatorController ScrollAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("anim");
  AnimationClip open;
  open.duration = 0.8f;
  open.localScale.AddKey(0, {1, 0.08f, 1});
  open.localScale.AddKey(0.8f, {1, 1, 1});
  c->AddState("open", open);
  AnimatorTransition again{std::string(AnimatorController::kAnyState), "open", {{"anim", ConditionMode::IsSet, 0}}};
  again.canTransitionToSelf = true;
  c->AddTransition(again);
  return c;
}

// The AR object: x right, z up and y towards the viewer, as on the picture and on the screen node.
SceneObject* ARObjectTemplate(Engine& e, SceneObject* templates) {
  SceneObject* root = e.CreateObject("ARObject", templates);
  root->SetLayer(kARContentLayer);
  root->AddComponent<ARObjectController>();
  auto* collider = root->AddComponent<BoxCollider>();
  collider->size = {kScrollWidth + 0.02f, 0.06f, kScrollHeight + 0.03f};
  SceneObject* tracker = e.CreateObject("Tracker", root);
  tracker->SetLayer(kARContentLayer);
  tracker->transform().SetLocalEulerAngles({90, 0, 0});  // its y up the picture, its -z towards the viewer

  SceneObject* scroll = e.CreateObject("scroll", tracker);
  scroll->SetLayer(kARContentLayer);
  scroll->transform().SetLocalPosition({0, 0.01f, 0.002f});
  scroll->AddComponent<Animator>()->controller = ScrollAnimation();
  SceneObject* paper = Quad(e, scroll, "Paper", kScrollWidth, kScrollHeight, Color::White(), kARContentLayer);
  paper->GetComponent<MeshRenderer>()->material->texture = ScrollPicture();
  for (float y : {kScrollHeight / 2, -kScrollHeight / 2}) {
    SceneObject* rod = Quad(e, scroll, "Rod", kScrollWidth + 0.016f, 0.01f, Color{0.45f, 0.25f, 0.12f, 1}, kARContentLayer);
    rod->transform().SetLocalPosition({0, y, -0.001f});
  }
  SceneObject* monk = scene::BuildShami(e, tracker, "shami", {.height = 0.085f, .layer = kARContentLayer});
  monk->transform().SetLocalPosition({0.025f, -kScrollHeight / 2 + 0.005f, -0.03f});
  return root;
}

SceneObject* TrackerTemplate(Engine& e, SceneObject* templates, SceneObject* arObject) {
  // Named as the detector's anchor has always been, so scripts find it as "PictureMarker(Clone)".
  SceneObject* tracker = e.CreateObject("PictureMarker", templates);
  // The marker surface: the picture's own rectangle, drawn clear; whether a camera sees it is the
  // tracking signal.
  SceneObject* surface = Quad(e, tracker, "MarkerSurface", kPictureWidth, kPictureHeight, Color{1, 1, 1, 0}, 0);
  surface->transform().SetLocalEulerAngles({90, 0, 0});
  surface->GetComponent<MeshRenderer>()->material->transparent = true;
  auto* generator = tracker->AddComponent<ARObjectGenerator>();
  generator->arObjectPrefab = Ref<SceneObject>(arObject);
  return tracker;
}

// Where the object stays on the screen: a metre ahead, one local unit the screen's height there, its
// x-z plane facing the viewer (x right, z up), as the drag offsets expect.
void OnScreenNode(Engine& e, SceneObject* camera) {
  SceneObject* node = e.CreateObject(ARObjectGenerator::kOnScreenNodeName, camera);
  node->transform().SetLocalPosition({0, 0, 1});
  node->transform().SetLocalEulerAngles({-90, 0, 0});
  const float screenHeightAtOneMetre = 2 * std::tan(30 * kDeg2Rad);
  node->transform().SetLocalScale({screenHeightAtOneMetre, screenHeightAtOneMetre, screenHeightAtOneMetre});
  e.CreateObject("OnScreenSubNode", node);
}

Gesture::DefaultTransform SameEverywhere(Vector2 position, Vector2 size) {
  return {position, position, position, position, size, size, size, size};
}

void PicturePanel(Engine& e, SceneObject* mainCamera, Camera& renderCamera) {
  SceneObject* canvas = scene::CameraCanvas(e, "CanvasSticker", *mainCamera->GetComponent<Camera>(), 0.5f);
  SceneObject* panel = e.CreateObject("ARPanel", canvas);
  auto* rect = panel->AddComponent<RectTransform>();
  rect->SetAnchors({0, 1}, {0, 1});
  rect->SetSizeDelta(MainSceneManager::kTrackerImageSize);
  rect->SetAnchoredPosition(MainSceneManager::kPanelPosition);
  panel->AddComponent<Image>()->color = Color{1, 1, 1, 0};  // takes the fingers, shows nothing
  RawImage* image = scene::AddRawImage(e, panel, "RawImage", MainSceneManager::kTrackerImageSize, {0, 0},
                                       scene::TargetPicture(renderCamera.targetTexture));
  image->raycastTarget = false;
  panel->AddComponent<Gesture>();
}

void Controls(Engine& e, MainSceneManager& manager) {
  SceneObject* canvas = scene::OverlayCanvas(e, "CanvasUI", {640, 1136}, 5);
  scene::AddButton(e, canvas, "StickerButton", "貼紙", {150, 64}, {-90, -500}, Color{0.55f, 0.12f, 0.1f, 0.9f}, &manager,
                   "TransferingToStick")
      ->gameObject().GetComponentInChildren<Text>()->fontSize = 30;
  scene::AddButton(e, canvas, "TrackerButton", "畫作", {150, 64}, {90, -500}, Color{0.55f, 0.12f, 0.1f, 0.9f}, &manager,
                   "TransferingToTracker")
      ->gameObject().GetComponentInChildren<Text>()->fontSize = 30;
  // Shown until a tracker object starts: a frame and a hint to point the camera at the picture.
  SceneObject* border = e.CreateObject("CameraBorder", canvas);
  scene::Stretch(*border);
  const Color gold{0.95f, 0.75f, 0.3f, 0.9f};
  scene::AddImage(e, border, "Top", {560, 6}, {0, 380}, gold);
  scene::AddImage(e, border, "Bottom", {560, 6}, {0, -380}, gold);
  scene::AddImage(e, border, "Left", {6, 760}, {-280, 0}, gold);
  scene::AddImage(e, border, "Right", {6, 760}, {280, 0}, gold);
  scene::AddText(e, border, "Hint", "請將鏡頭對準畫作", 34, {560, 60}, {0, 420}, Color::White());
  manager.uiCameraBorder = Ref<SceneObject>(border);
}

}  // namespace

void BuildMainScene(Engine& e) {
  scene::ARRig rig = scene::BuildARRig(e, {.isSlam = true, .isUseCompass = false, .isUseImageTracker = true, .takesPhotos = true});
  Camera* mainCamera = rig.mainCamera->GetComponent<Camera>();
  mainCamera->cullingMask &= ~(1 << kARContentLayer);  // RenderCamera draws the AR object, into the panel

  Camera* renderCamera = scene::CanvasCamera(e, "RenderCamera", rig.mainCamera, 1 << kARContentLayer);
  OnScreenNode(e, rig.mainCamera);

  SceneObject* templates = e.CreateObject("MainTemplates");
  templates->SetActive(false);
  SceneObject* tracker = TrackerTemplate(e, templates, ARObjectTemplate(e, templates));
  if (ARTrackedImageManager* images = rig.engine->trackedImageManager.Get()) images->trackedImagePrefab = Ref<SceneObject>(tracker);
  if (SceneObject* detector = rig.engine->imageTrackerPrefab.Get())
    if (auto* custom = detector->GetComponent<CustomImageTracker>()) custom->prefabToGenerate = Ref<SceneObject>(tracker);

  PicturePanel(e, rig.mainCamera, *renderCamera);
  SceneObject* managerObject = e.CreateObject("MainSceneManager");
  auto* manager = managerObject->AddComponent<MainSceneManager>();
  manager->trackerDefaultTransform = SameEverywhere(MainSceneManager::kPanelPosition, MainSceneManager::kTrackerImageSize);
  manager->stickedDefaultTransform = SameEverywhere(MainSceneManager::kPanelPosition, MainSceneManager::kStickerImageSize);
  Controls(e, *manager);
}

}  // namespace lotus
