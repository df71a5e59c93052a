/*
 * Drags and resizes a rect by polling the touch screen in Update. Nothing moves until touch 0
 * begins inside the rect, which sets isMouseDown_ and puts the pivot under the finger. From then
 * on DragTo only has to place the rect's position at the finger and clamp it to bounds derived
 * from the canvas size in Start. A second finger switches to Scale, which works on the change
 * since the previous call.
 */
#include "tracked/TouchDetectRT.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/TouchScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {
// Margins of the drag bounds, in canvas units at scale 1: the rect may hang this far past the sides
// and the top, and must keep clear of the bottom.
constexpr float kSideMargin = 50;
constexpr float kTopMargin = 140;
constexpr float kBottomMargin = 130;
constexpr float kVerticalInset = 100;

Vector2 Size(const RectTransform& r) {
  const Rect box = r.rect();
  return {box.width, box.height};
}
}  // namespace

void TouchDetectRT::SetPivot(RectTransform* rect, const Vector2& pivot) {
  if (rect == nullptr) return;
  const Vector2 size = Size(*rect);
  const Vector2 old = rect->pivot();
  Transform& t = rect->transform();
  // The rect hangs from its pivot, so moving the pivot alone would shift it on the screen. For a
  // width of 200 at scale 1, going from 0.5 to 0.25 gives an offset of 50, which is taken off the
  // position below.
  const Vector3 offset{size.x * (old.x - pivot.x) * t.localScale().x, size.y * (old.y - pivot.y) * t.localScale().y, 0};
  rect->SetPivot(pivot);
  rect->Refresh();
  t.SetLocalPosition(t.localPosition() - offset);
}

void TouchDetectRT::Start() {
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
  if (rect == nullptr) Log::Warning(Cat("touch-detect-rt: ", Engine::Describe(this), " has no rect; it stays still"));
  rt_ = Ref<RectTransform>(rect);
  const Canvas* canvas = Engine::Current().FindObjectOfType<Canvas>();
  if (canvas == nullptr || canvas->rectTransform() == nullptr) {
    Log::Warning(Cat("touch-detect-rt: ", Engine::Describe(this), " found no canvas; drags are bounded at the origin"));
    return;
  }
  const Vector2 size = Size(*canvas->rectTransform());
  // The bounds lie evenly around zero: a 640 by 1136 canvas gives 320 and 568 here, and their
  // negatives in minPos_.
  maxPos_ = size * 0.5f;
  minPos_ = size * -0.5f;
}

void TouchDetectRT::PivotAtFinger(RectTransform& rect, const Vector2& screen) {
  // Centring first makes local points run from minus half to plus half the size. With a width of
  // 200, a local x of 50 then becomes (50 + 100) / 200 = 0.75. If the point cannot be mapped, the
  // pivot stays in the centre.
  SetPivot(&rect, {0.5f, 0.5f});
  const Canvas* canvas = rect.canvas();
  Vector2 local;
  if (!ScreenToLocalPointInRectangle(rect, screen, canvas ? canvas->eventCamera() : nullptr, local)) return;
  const Vector2 size = Size(rect);
  // Written as a negated comparison so that NaN is turned away along with zero, before the
  // division.
  if (!(size.x > 0) || !(size.y > 0)) return;
  SetPivot(&rect, {(local.x + size.x / 2) / size.x, (local.y + size.y / 2) / size.y});
}

void TouchDetectRT::DragTo(RectTransform& rect, const Vector2& screen) {
  Transform& t = rect.transform();
  const Vector3 s = t.localScale();
  const Vector2 size = Size(rect);
  const Vector2 p = rect.pivot();
  // The bound applies to the pivot, so the part of the rect beyond it is subtracted. With a half
  // width of 320, a rect 400 wide, pivot 0.5 and scale 1, x may reach 320 + 50 - 200 = 170, which
  // puts the right edge at 370.
  const Vector2 upper = maxPos_ + Vector2{s.x * kSideMargin, s.y * kTopMargin} - Vector2{0, kVerticalInset} -
                        Vector2{size.x * (1 - p.x) * s.x, size.y * (1 - p.y) * s.y};
  const Vector2 lower = minPos_ + Vector2{s.x * -kSideMargin, s.y * -kBottomMargin} + Vector2{0, kVerticalInset} +
                        Vector2{size.x * p.x * s.x, size.y * p.y * s.y};
  // The screen point is set as the world position and read back as a local one, because the bounds
  // are in local units.
  t.SetPosition({screen.x, screen.y, t.position().z});
  Vector3 local = t.localPosition();
  // Each clamp also flattens z, as the rect belongs on the canvas plane.
  if (local.x > upper.x) local = {upper.x, local.y, 0};
  if (local.y > upper.y) local = {local.x, upper.y, 0};
  // The lower bounds come last, so they win when a large rect makes the lower bound exceed the
  // upper.
  if (local.x < lower.x) local = {lower.x, local.y, 0};
  if (local.y < lower.y) local = {local.x, lower.y, 0};
  t.SetLocalPosition(local);
}

void TouchDetectRT::Scale(RectTransform& rect, const Vector2& first, const Vector2& second) {
  const float height = static_cast<float>(Device::Current().screenHeight());
  // Fingers moving from 300 to 400 pixels apart on a screen 1000 high give 0.1, which adds 0.3 to
  // each axis after kScaleSpeed.
  const float change = ((first - second).Magnitude() - (previousTouch0_ - previousTouch1_).Magnitude()) / height;
  Transform& t = rect.transform();
  const float scale = t.localScale().x;
  // The limit is tested for the direction of the change, so a scale beyond one limit can still
  // come back.
  if ((change > 0 && scale < kMaxScale) || (change < 0 && scale > kMinScale)) {
    const float step = change * kScaleSpeed;
    t.SetLocalScale(t.localScale() + Vector3{step, step, step});
  }
  previousTouch0_ = first;
  previousTouch1_ = second;
}

void TouchDetectRT::Update() {
  RectTransform* rect = rt_.Get();
  if (rect == nullptr) return;
  const TouchScreen& screen = TouchScreen::Current();
  const int count = screen.touchCount();
  if (count > 0 && screen.GetTouch(0).phase == TouchPhase::Began) {
    const Vector2 at = screen.GetTouch(0).position;
    previousTouch0_ = at;
    if (RectangleContainsScreenPoint(*rect, at)) {
      isMouseDown_ = true;
      PivotAtFinger(*rect, at);
    }
  }
  if (!isMouseDown_) return;
  if (count == 1 && screen.GetTouch(0).phase == TouchPhase::Moved) {
    const Vector2 at = screen.GetTouch(0).position;
    if (isScaling_) {
      isScaling_ = false;
      // Dragging at once would make the rect jump, since its pivot still belongs to the place
      // touched before the pinch.
      previousTouch0_ = at;
      if (RectangleContainsScreenPoint(*rect, at)) PivotAtFinger(*rect, at);
    } else {
      DragTo(*rect, at);
    }
  } else if (count >= 2) {
    const Touch second = screen.GetTouch(1);
    // Starts the second finger's history where it lands; otherwise the first change would be
    // measured from a point left by an earlier pinch.
    if (second.phase == TouchPhase::Began) previousTouch1_ = second.position;
    isScaling_ = true;
    Scale(*rect, screen.GetTouch(0).position, second.position);
  }
  // Lifting touch 0 ends the hold even if another finger stays down; touch 0 must begin on the
  // rect again before it moves.
  if (count > 0 && screen.GetTouch(0).phase == TouchPhase::Ended) isMouseDown_ = false;
}

}  // namespace lotus
