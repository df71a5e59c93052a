/*
 * Scrolls by changing the content's anchored position, with view and content both measured in the
 * viewport's local space. Drags, the normalized setters and the LateUpdate correction all end in
 * MoveContentTo, which holds locked axes still, clamps, and raises the event only on a real
 * change. Bounds are measured anew at each use, so they follow the current layout. The measuring
 * helpers dereference content and viewport unchecked, so Ready must have returned true before they
 * run.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
// Offsets below this are rounding, not content out of place.
constexpr float kBoundsSlack = 0.001f;
}  // namespace

void ScrollRect::DeclareOperations(OperationTable& ops) {
  ops.Add("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
  ops.Add("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
}

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

bool ScrollRect::Ready() const { return content.Get() != nullptr && ViewRect() != nullptr; }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const Rect r = ViewRect()->rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

// The content's corners in the viewport's space; content smaller than the view is taken as the
// view's size, placed by its pivot, so that it rests where its pivot says.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform& c = *content.Get();
  const Transform& view = ViewRect()->transform();
  Vector3 corners[4];
  c.GetWorldCorners(corners);
  Bounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (const Vector3& w : corners) {
    const Vector3 p = view.InverseTransformPoint(w);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  const Bounds v = ViewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    // View 300 high, content 100 high, pivot y 1: the excess of 200 all goes to the low end, so
    // the top stays where it is.
    const float excess = At(v.size(), axis) - At(b.size(), axis);
    if (excess <= 0) continue;
    const float pivot = At(c.pivot(), axis);
    At(b.min, axis) -= excess * pivot;
    At(b.max, axis) += excess * (1 - pivot);
  }
  return b;
}

// The correction to add once the content has moved by `delta`; an axis that does not scroll gets
// none.
Vector2 ScrollRect::ClampOffset(const Vector2& delta) const {
  const Bounds v = ViewBounds();
  const Bounds c = ContentBounds();
  Vector2 offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    // View 0 to 300, content -50 to 450, delta 80: the low end would reach 30 and leave a gap, so
    // the correction is -30 and the content moves by 50. ContentBounds is at least the view's
    // size, so both ends cannot leave a gap together.
    const float minOffset = At(v.min, axis) - (At(c.min, axis) + At(delta, axis));
    const float maxOffset = At(v.max, axis) - (At(c.max, axis) + At(delta, axis));
    if (minOffset < -kBoundsSlack) At(offset, axis) = minOffset;
    else if (maxOffset > kBoundsSlack) At(offset, axis) = maxOffset;
  }
  return offset;
}

void ScrollRect::MoveContentTo(Vector2 position) {
  RectTransform& c = *content.Get();
  const Vector2 now = c.anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  position += ClampOffset(position - now);
  // Dragging on against an end stops here, without an event.
  if (position == now) return;
  c.SetAnchoredPosition(position);
  onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::NormalizedOn(int axis) const {
  if (!Ready()) return 0;
  const Bounds v = ViewBounds();
  const Bounds c = ContentBounds();
  const float hidden = At(c.size(), axis) - At(v.size(), axis);
  // With nothing hidden there is no range to divide by: the answer is 1 if the content reaches
  // below the view's low end, otherwise 0.
  if (hidden <= kBoundsSlack) return At(v.min, axis) > At(c.min, axis) + kBoundsSlack ? 1.0f : 0.0f;
  // View 0 to 300, content -150 to 450: 300 is hidden, 150 of it below, which gives 0.5.
  return (At(v.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
  if (!std::isfinite(value)) {
    Log::Warning(Cat("normalized position ", value, " refused on ", Engine::Describe(this), ": not finite"));
    return;
  }
  if (!Ready()) {
    Log::Warning(Cat(Engine::Describe(this), " has no content or viewport; nothing to scroll"));
    return;
  }
  value = Clamp01(value);
  const Bounds v = ViewBounds();
  const Bounds c = ContentBounds();
  const float hidden = At(c.size(), axis) - At(v.size(), axis);
  if (hidden <= 0) return;
  // The inverse of NormalizedOn: 0.5 with 300 hidden and a view from 0 wants the content's low end
  // at -150.
  const float wantedMin = At(v.min, axis) - value * hidden;
  Vector2 position = content.Get()->anchoredPosition();
  At(position, axis) += wantedMin - At(c.min, axis);
  MoveContentTo(position);
}

float ScrollRect::verticalNormalizedPosition() const { return NormalizedOn(1); }
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOn(0); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }

// Uses the viewport's space, not the content's, so the coordinates a drag is measured in do not
// shift as the content moves.
bool ScrollRect::LocalCursor(const Vector2& screen, Vector2& local) const {
  RectTransform& view = *ViewRect();
  const Canvas* canvas = view.canvas();
  return ScreenToLocalPointInRectangle(view, screen, canvas != nullptr ? canvas->eventCamera() : nullptr, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != InputButton::Left || !isActiveAndEnabled() || !Ready() || isDragging()) return;
  // From where the finger went down, so the content stays under it across the drag threshold.
  if (!LocalCursor(data.pressPosition, pointerStart_)) return;
  contentStart_ = content.Get()->anchoredPosition();
  // Set last, so a press point that cannot be mapped starts no drag. Until it is cleared, other
  // pointers are ignored.
  dragPointer_ = data.pointerId;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (data.pointerId != dragPointer_ || !isActiveAndEnabled() || !Ready()) return;
  Vector2 cursor;
  if (!LocalCursor(data.position, cursor)) return;
  // Measured from the start of the drag, not the last event, so movement clamped away at an end
  // does not add up and the content stays tied to the finger when it comes back.
  MoveContentTo(contentStart_ + (cursor - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.pointerId == dragPointer_) dragPointer_ = kNoPointer;
}

void ScrollRect::LateUpdate() {
  if (isDragging() || !Ready()) return;
  const Vector2 offset = ClampOffset(Vector2::Zero());
  // Zero for content at rest, so a quiet frame neither writes the position nor raises the event.
  if (offset != Vector2::Zero()) MoveContentTo(content.Get()->anchoredPosition() + offset);
}

}  // namespace lotus
