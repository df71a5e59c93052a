// The photo scene: the camera picture, the intro card with its start button, and the photo step in
// which the monk (drawn by his own camera into the photo panel, so he is in the photo) stands in the
// lower part of the view and the switch button changes his pose.
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"
#include "scenes/ShamiModel.h"
#include "scenes/TrackedSceneParts.h"
#include "tracked/AnimatedAlpha.h"
#include "tracked/PhotoSceneManager.h"
#include "tracked/ShamiCamera.h"

namespace lotus {

namespace {

using scene::kShamiLayer;

constexpr Color kDeepRed{0.55f, 0.12f, 0.1f, 0.92f};

// The monk's stage, far below the AR world, and his camera: set to clear only depth, which ShamiCamera
// turns into a clear colour once.
Camera* Stage(Engine& e, PhotoSceneManager& manager) {
  SceneObject* stage = e.CreateObject("ShamiStage");
  stage->transform().SetLocalPosition({0, -50, 0});
  // Poses and names are parallel arrays paired by index. A new pose needs an entry in both and a
  // higher loop limit; its place here is also its place in shamiAnimations.
  const scene::ShamiPose poses[] = {scene::ShamiPose::Wave, scene::ShamiPose::Pray, scene::ShamiPose::Cheer,
                                    scene::ShamiPose::Bow};
  const char* names[] = {"ShamiWave", "ShamiPray", "ShamiCheer", "ShamiBow"};
  for (int i = 0; i < 4; ++i) {
    SceneObject* monk = scene::BuildShami(e, stage, names[i], {.layer = kShamiLayer, .pose = poses[i]});
    // The four monks share one stage, so just the first starts active; showing two at once would
    // draw one over the other.
    monk->SetActive(i == 0);
    manager.shamiAnimations.emplace_back(monk);
  }
  // The mask holds the monk's layer alone, so nothing from the AR world gets into his picture.
  Camera* camera = scene::CanvasCamera(e, "ShamiCamera", stage, 1 << kShamiLayer);
  camera->transform().SetLocalPosition({0, 1.05f, -4.2f});
  camera->fieldOfView = 40;
  camera->clearFlags = CameraClearFlags::Depth;
  camera->gameObject().AddComponent<ShamiCamera>();
  return camera;
}

// Puts the monk's picture on a canvas drawn by the main camera, which is how he gets into the
// photo. His camera must already have its target texture, so Stage has to run first.
void PhotoPanel(Engine& e, Camera& mainCamera, Camera& shamiCamera) {
  SceneObject* canvas = scene::CameraCanvas(e, "CanvasCamera", mainCamera, 0.5f);
  SceneObject* panel = e.CreateObject("Panel", canvas);
  scene::Stretch(*panel);
  RawImage* monk = scene::AddRawImage(e, panel, "Shami", {640, 1136}, {0, 0}, scene::TargetPicture(shamiCamera.targetTexture));
  // The picture is as large as the whole 640 by 1136 layout and would otherwise take presses meant
  // for what lies behind it.
  monk->raycastTarget = false;
  panel->SetActive(false);
}

// Makes a full-size group whose opacity is driven by the animator. `property` must be spelled
// exactly like a float curve in the clips, since the name is the link between them.
SceneObject* FadingGroup(Engine& e, SceneObject* parent, const char* name, const char* property) {
  SceneObject* o = e.CreateObject(name, parent);
  scene::Stretch(*o);
  o->AddComponent<CanvasGroup>();
  o->AddComponent<AnimatedAlpha>()->property = property;
  return o;
}

// Builds the two step groups, their fade controller and the switch button. The buttons call the
// manager by method name, so renaming one of those methods means changing the string here too.
void Overlay(Engine& e, PhotoSceneManager& manager) {
  SceneObject* canvas = scene::OverlayCanvas(e, "CanvasOverlay", {640, 1136}, 5);
  // "step1" shows the intro, "step2" the photo step: two fades keyed in one clip each.
  auto controller = std::make_shared<AnimatorController>();
  // The arguments are the opacities at the end of the clip, and each curve starts from the
  // opposite value. Photo is step(0, 1): the intro goes from 1 to 0 and the photo step from 0 to
  // 1, which carries on from where Intro ended.
  auto step = [](float intro, float photo) {
    AnimationClip clip;
    clip.duration = 0.3f;
    clip.floats.push_back({"introAlpha", {}});
    clip.floats.back().curve.AddKey(0, 1 - intro);
    clip.floats.back().curve.AddKey(0.3f, intro);
    clip.floats.push_back({"photoAlpha", {}});
    clip.floats.back().curve.AddKey(0, 1 - photo);
    clip.floats.back().curve.AddKey(0.3f, photo);
    return clip;
  };
  controller->AddTrigger("step1");
  controller->AddTrigger("step2");
  controller->AddState("Idle", step(0, 0));
  controller->AddState("Intro", step(1, 0));
  controller->AddState("Photo", step(0, 1));
  // Starting from any state lets a trigger work whichever step is showing, so no transition is
  // needed for each pair of states.
  controller->AddTransition({std::string(AnimatorController::kAnyState), "Intro", {{"step1", ConditionMode::IsSet, 0}}});
  controller->AddTransition({std::string(AnimatorController::kAnyState), "Photo", {{"step2", ConditionMode::IsSet, 0}}});
  canvas->AddComponent<Animator>()->controller = controller;

  SceneObject* intro = FadingGroup(e, canvas, "Intro", "introAlpha");
  scene::AddImage(e, intro, "Shade", {640, 1400}, {0, 0}, Color{0.1f, 0.05f, 0.03f, 0.55f});
  scene::AddImage(e, intro, "Card", {520, 520}, {0, 40}, Color{0.99f, 0.95f, 0.86f, 0.96f});
  scene::AddRawImage(e, intro, "Lotus", {150, 150}, {0, 200}, scene::LotusPicture(128))->raycastTarget = false;
  scene::AddText(e, intro, "Title", "與小沙彌合照", 44, {480, 70}, {0, 90}, Color{0.45f, 0.12f, 0.08f, 1});
  scene::AddParagraph(e, intro, "Body", "按下開始，小沙彌會站到你的身邊。換個姿勢，再請主人按下拍照。", 28, {440, 130},
                      {0, -20}, Color{0.3f, 0.2f, 0.15f, 1});
  scene::AddButton(e, intro, "StartButton", "開始", {240, 80}, {0, -150}, kDeepRed, &manager, "OnClickStartBtn");

  SceneObject* photo = FadingGroup(e, canvas, "PhotoStep", "photoAlpha");
  scene::AddText(e, photo, "Hint", "與小沙彌一起入鏡吧", 32, {560, 60}, {0, 500}, Color::White());
  // The button hangs on the canvas and not in PhotoStep, so the fade does not touch it. It starts
  // inactive and is shown through the Ref given to the manager.
  Button* pose = scene::AddButton(e, canvas, "SwitchButton", "換個姿勢", {220, 76}, {0, -500}, kDeepRed, &manager,
                                  "ToggleShamiAnimation");
  pose->gameObject().GetComponentInChildren<Text>()->fontSize = 32;
  pose->gameObject().SetActive(false);
  manager.switchButton = Ref<SceneObject>(&pose->gameObject());
}

}  // namespace

// The steps depend on each other: the manager must exist before Stage fills its list of monks, and
// Stage must return the monk's camera before PhotoPanel can show what it draws.
void BuildPhotoScene(Engine& e) {
  scene::ARRig rig = scene::BuildARRig(e, scene::kWorldTrackingWithPhotos);
  Camera* mainCamera = rig.mainCamera->GetComponent<Camera>();
  // Clears one bit and leaves the other layers as they were. The main camera then shows the monk
  // through the photo panel's picture and not as a model as well.
  mainCamera->cullingMask &= ~(1 << kShamiLayer);
  auto* manager = e.CreateObject("PhotoSceneManager")->AddComponent<PhotoSceneManager>();
  Camera* shamiCamera = Stage(e, *manager);
  PhotoPanel(e, *mainCamera, *shamiCamera);
  Overlay(e, *manager);
}

}  // namespace lotus
