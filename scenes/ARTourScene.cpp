// The AR tour scene: the camera picture, the monk (drawn by his own camera into a picture beside the
// card) and the speech-bubble card that the host fills, with its button; and the lotus pop-up that the
// host prepares in advance, which takes its content once as the scene starts.
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"
#include "scenes/ShamiModel.h"
#include "scenes/TrackedSceneParts.h"
#include "tracked/ARTourManager.h"
#include "tracked/AnimatedAlpha.h"
#include "tracked/LotusPopUpController.h"

namespace lotus {

namespace {

using scene::kShamiLayer;

constexpr Color kInk{0.3f, 0.16f, 0.1f, 1};
constexpr Color kDeepRed{0.55f, 0.12f, 0.1f, 0.95f};

// The monk stands 50 units below the tour's origin, out of the way of the scene, on a layer of his
// own. His camera is his child, so it moves with him, and its mask 1 << kShamiLayer lets it draw
// that layer alone. The returned camera's target texture is what the canvas later shows.
Camera* Monk(Engine& e, SceneObject* tour) {
  SceneObject* monk = scene::BuildShami(e, tour, "Shami", {.layer = kShamiLayer});
  monk->transform().SetLocalPosition({0, -50, 0});
  Camera* camera = scene::CanvasCamera(e, "ShamiCamera", monk, 1 << kShamiLayer);
  camera->transform().SetLocalPosition({0, 0.6f, -2.6f});
  camera->fieldOfView = 40;
  return camera;
}

// The layout is drawn up for 640 by 1136 units; a screen of 1280 by 2272 doubles everything. The
// fade animator drives the property "cardAlpha", and the speech bubble listens under that same
// name, so the two strings must stay equal.
SceneObject* TourCanvas(Engine& e, SceneObject* tour) {
  SceneObject* o = e.CreateObject("Canvas", tour);
  o->AddComponent<RectTransform>();
  o->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 1136};
  scaler->matchWidthOrHeight = 0.5f;
  scene::AddFadeAnimator(*o, {{"Show", "Shown"}, {"Hide", "Hidden"}}, "cardAlpha");
  return o;
}

// Takes the manager because the button calls its OnCallbackBtnClick by name; renaming that method
// means changing the string here too. The label and paragraph start out empty.
void Bubble(Engine& e, SceneObject* canvas, ARTourManager& manager) {
  SceneObject* bubble = e.CreateObject("Bubble", canvas);
  scene::Rect(*bubble, {560, 440}, {20, 250});
  bubble->AddComponent<CanvasGroup>();
  bubble->AddComponent<AnimatedAlpha>()->property = "cardAlpha";
  scene::AddImage(e, bubble, "Background", {560, 440}, {0, 0}, Color{0.99f, 0.96f, 0.88f, 0.95f});
  // The background reaches 220 below the bubble's centre and the tail, centred at -235 and 40
  // high, starts at -215, so they overlap by 5 units and show no gap. Across, 20 - 170 = -150 puts
  // the tail at the same x as the monk's picture.
  scene::AddImage(e, bubble, "Tail", {40, 40}, {-170, -235}, Color{0.99f, 0.96f, 0.88f, 0.95f});
  scene::AddText(e, bubble, "Label", "", 40, {500, 64}, {0, 165}, Color{0.5f, 0.12f, 0.08f, 1});
  SceneObject* scroll = e.CreateObject("Scroll View", bubble);
  scene::Rect(*scroll, {500, 220}, {0, 20});
  SceneObject* viewport = e.CreateObject("Viewport", scroll);
  scene::Stretch(*viewport);
  scene::AddParagraph(e, viewport, "Content", "", 28, {500, 220}, {0, 0}, kInk);
  Button* button = scene::AddButton(e, bubble, "Button", " ", {260, 72}, {0, -165}, kDeepRed, &manager, "OnCallbackBtnClick");
  button->gameObject().GetComponentInChildren<Text>()->fontSize = 32;
}

void LotusPopUp(Engine& e) {
  SceneObject* canvas = scene::OverlayCanvas(e, "LotusPopUpCanvas", {640, 1136}, 8);
  SceneObject* popUp = e.CreateObject("LotusPopUp", canvas);
  scene::Rect(*popUp, {560, 150}, {0, -470});
  scene::AddImage(e, popUp, "Background", {560, 150}, {0, 0}, Color{0.98f, 0.9f, 0.92f, 0.95f});
  scene::AddRawImage(e, popUp, "Lotus", {110, 110}, {-215, 0}, scene::LotusPicture(96))->raycastTarget = false;
  auto* controller = popUp->AddComponent<LotusPopUpController>();
  Text* title = scene::AddText(e, popUp, "Title", "蓮花小語", 30, {380, 44}, {50, 40}, Color{0.5f, 0.12f, 0.2f, 1});
  title->alignment = TextAnchor::MiddleLeft;
  controller->text_title = Ref<Text>(title);
  controller->text_content =
      Ref<Text>(scene::AddParagraph(e, popUp, "Content", "一花一世界。", 22, {380, 60}, {50, -12}, kInk));
  Button* close = scene::AddButton(e, popUp, "Button", "知道了", {120, 44}, {200, -45}, kDeepRed);
  close->gameObject().GetComponentInChildren<Text>()->fontSize = 22;
  auto* group = popUp->AddComponent<CanvasGroup>();
  // Closing only hides the pop-up: the object stays alive with its texts. Both bindings are
  // needed, since a group at alpha 0 that still blocks raycasts would go on swallowing touches in
  // its area.
  close->onClick.AddBinding(*group, "SetAlpha", "0");
  close->onClick.AddBinding(*group, "SetBlocksRaycasts", "false");
  controller->text_button = Ref<Text>(close->gameObject().GetComponentInChildren<Text>());
}

}  // namespace

void BuildARTourScene(Engine& e) {
  scene::ARRig rig = scene::BuildARRig(e, scene::kWorldTracking);
  // The main camera stops drawing the monk's layer, so he appears only through his own camera's
  // picture.
  rig.mainCamera->GetComponent<Camera>()->cullingMask &= ~(1 << kShamiLayer);
  SceneObject* tour = e.CreateObject("ARTour");
  auto* manager = tour->AddComponent<ARTourManager>();
  Camera* shamiCamera = Monk(e, tour);
  SceneObject* canvas = TourCanvas(e, tour);
  RawImage* monk = scene::AddRawImage(e, canvas, "ShamiImage", {640, 1136}, {-150, -215},
                                      scene::TargetPicture(shamiCamera->targetTexture));
  monk->raycastTarget = false;
  // Half scale turns the 640 by 1136 picture into 320 by 568 on the canvas. Centred at x = -150 it
  // spans -310 to 10, just inside the left edge at -320.
  monk->transform().SetLocalScale({0.5f, 0.5f, 1});
  Bubble(e, canvas, *manager);
  LotusPopUp(e);
}

}  // namespace lotus
