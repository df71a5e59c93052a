/*
 * Sets up cameras that render into a texture and canvases drawn through a camera, and supplies a
 * few interface parts: a painted lotus, a fade animation and wrapped text. CanvasCamera owns the
 * texture it renders into, and TargetPicture exposes its colour image as a Picture, which a
 * RawImage can then show.
 */
#include "scenes/TrackedSceneParts.h"

#include <algorithm>

#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace lotus::scene {

Camera* CanvasCamera(Engine& e, const std::string& name, SceneObject* parent, int mask) {
  SceneObject* o = e.CreateObject(name, parent);
  auto* camera = o->AddComponent<Camera>();
  camera->nearClipPlane = 0.05f;
  camera->farClipPlane = 100;
  camera->cullingMask = mask;
  camera->clearFlags = CameraClearFlags::SolidColor;
  // Cleared to full transparency, so where the camera draws nothing, whatever lies behind the
  // picture can show through.
  camera->backgroundColor = Color{0, 0, 0, 0};
  camera->rendersForCanvas = true;
  const Device& device = Device::Current();
  camera->targetTexture =
      std::make_shared<RenderTarget>(std::max(device.screenWidth() / 2, 1), std::max(device.screenHeight() / 2, 1));
  return camera;
}

std::shared_ptr<Picture> TargetPicture(const std::shared_ptr<RenderTarget>& target) {
  // The result points at the colour image inside the target but shares ownership of the whole
  // target, so the picture stays valid even if the camera lets go of it. A null target gives null.
  return target ? std::shared_ptr<Picture>(target, &target->color) : nullptr;
}

SceneObject* CameraCanvas(Engine& e, const std::string& name, Camera& camera, float distance, int sortingOrder) {
  SceneObject* o = e.CreateObject(name);
  o->AddComponent<RectTransform>();
  auto* canvas = o->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = Ref<Camera>(&camera);
  canvas->planeDistance = distance;
  canvas->sortingOrder = sortingOrder;
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 1136};
  // Scales by width alone: a screen 1080 wide gives 1080 / 640 = 1.6875, and the height in canvas
  // units varies with the screen's shape.
  scaler->matchWidthOrHeight = 0;
  return o;
}

}  // namespace lotus::scene

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ui/Text.h"
#include "scenes/SceneParts.h"

namespace lotus::scene {

std::shared_ptr<Picture> LotusPicture(int size) {
  auto p = std::make_shared<Picture>(size, size, Color32{255, 255, 255, 0});
  // Lengths below are in hundredths of the picture's side, so the flower keeps its shape at any
  // size.
  const float c = static_cast<float>(size) / 2, unit = static_cast<float>(size) / 100;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) - c) / unit, dy = (static_cast<float>(y) - c * 0.7f) / unit;
      float best = 0;
      for (int petal = 0; petal < 5; ++petal) {
        // Five petals fan out from one point at -1, -0.5, 0, 0.5 and 1 radians; the next line
        // turns the pixel into the petal's own axes.
        const float a = static_cast<float>(petal - 2) * 0.5f;
        const float u = dx * std::cos(a) - dy * std::sin(a), v = dx * std::sin(a) + dy * std::cos(a);
        // A petal is an ellipse 13 units to each side and 30 to each end, centred 30 along its
        // axis so that its tip touches the shared point. d is 1 on the outline.
        const float d = std::hypot(u / 13, (v - 30) / 30);
        // The edge fades over the outer eighth: d = 1 gives 0, 0.95 gives 0.4 and 0.875 or less
        // gives 1. Taking the largest value merges overlapping petals.
        best = std::max(best, std::clamp((1 - d) * 8, 0.0f, 1.0f));
      }
      if (best <= 0) continue;
      // The pink grows paler away from the shared point: 0.3 of the way at dy 0, fully pale from
      // dy 49.
      const float shade = std::clamp(dy / 70 + 0.3f, 0.0f, 1.0f);
      const Color color = Lerp(Color{0.93f, 0.42f, 0.55f, 1}, Color{1, 0.86f, 0.9f, 1}, shade);
      Color32 out = ToColor32(color);
      out.a = static_cast<std::uint8_t>(best * 255);
      p->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] = out;
    }
  return p;
}

// Each pair is a trigger and the state it leads to, which must be "Hidden" or "Shown", the two
// states made here. Several triggers may lead to the same state.
void AddFadeAnimator(SceneObject& object, const std::vector<std::pair<std::string, std::string>>& triggers,
                     const std::string& property, bool shown) {
  auto c = std::make_shared<AnimatorController>();
  auto fade = [&](float from, float to) {
    AnimationClip clip;
    clip.duration = 0.25f;
    clip.floats.push_back({property, {}});
    clip.floats.back().curve.AddKey(0, from);
    clip.floats.back().curve.AddKey(0.25f, to);
    return clip;
  };
  // Hiding is at once, so hiding a hidden card never flashes it.
  c->AddState("Hidden", fade(0, 0));
  c->AddState("Shown", fade(0, 1));
  // An object that starts shown still plays the fade, rising from 0 to 1 in its first quarter of a
  // second.
  c->SetDefaultState(shown ? "Shown" : "Hidden");
  for (const auto& [trigger, state] : triggers) {
    c->AddTrigger(trigger);
    c->AddTransition({std::string(AnimatorController::kAnyState), state, {{trigger, ConditionMode::IsSet, 0}}});
  }
  object.AddComponent<Animator>()->controller = c;
}

Text* AddParagraph(Engine& e, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
                   Vector2 size, Vector2 position, Color color) {
  Text* t = AddText(e, parent, name, text, fontSize, size, position, color);
  // Replaces the centring that AddText sets, so lines start at the upper left and wrap at the
  // width of the rect.
  t->alignment = TextAnchor::UpperLeft;
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  return t;
}

}  // namespace lotus::scene
