/*
 * Turns anchors, pivot, anchored position and size delta into a rect and a Transform position.
 * Setters store their field and call Changed, which marks the rect dirty and validates; reads of
 * derived values validate first. Validation climbs to the root and works back down, so a rect is
 * computed from a parent that is already current, and a rect that changed is pushed on to its
 * children. The layout state is mutable because const reads bring it up to date too.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/RectPose.h"

namespace lotus {

namespace {
bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float& At(Vector2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }
float At(const Vector2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }
}  // namespace

void RectTransform::OnEnable() { CanvasRegistry::Current().Add(*this); }

// ---------------------------------------------------------------- fields

bool RectTransform::Accept(const Vector2& v, const char* what) const {
  // A NaN or infinity let in here would spread through the layout arithmetic to the Transform and
  // the children's rects.
  if (Finite(v)) return true;
  Log::Warning(Cat(what, " (", v.x, ", ", v.y, ") refused on ", Engine::Describe(this), ": not finite"));
  return false;
}

// Validates at once instead of waiting for a read, so this Transform and the children's have
// followed by the time a setter returns.
void RectTransform::Changed() {
  dirty_ = true;
  Validate();
}

const Vector2& RectTransform::anchoredPosition() const {
  Validate();
  return anchoredPosition_;
}

const Vector2& RectTransform::sizeDelta() const {
  Validate();
  return sizeDelta_;
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  if (!Accept(v, "anchorMin")) return;
  anchorMin_ = v;
  Changed();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
  if (!Accept(v, "anchorMax")) return;
  anchorMax_ = v;
  Changed();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  // Both are checked before either is stored, so a refused call leaves the pair as it was.
  if (!Accept(min, "anchorMin") || !Accept(max, "anchorMax")) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}

void RectTransform::SetPivot(const Vector2& v) {
  if (!Accept(v, "pivot")) return;
  pivot_ = v;
  Changed();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
  if (!Accept(v, "anchoredPosition")) return;
  Validate();  // a pending Transform move must not be added on top of the new value
  anchoredPosition_ = v;
  Changed();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
  if (!Accept(v, "sizeDelta")) return;
  sizeDelta_ = v;
  Changed();
}

Vector2 RectTransform::offsetMin() const {
  Validate();
  // Anchored position (10, 0), size delta (100, 50) and a centred pivot give a lower left of (-40,
  // -25) and, in offsetMax, an upper right of (60, 25).
  return anchoredPosition_ - Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
  Validate();
  return anchoredPosition_ + Scale(sizeDelta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& v) {
  if (!Accept(v, "offsetMin")) return;
  // Only the lower left corner moves. With x corners -40 and 60 and pivot 0.5, a new minimum of
  // -20 gives offset 20, size 80 and position 20, so the right end stays at 20 + 40 = 60.
  // offsetMin() also validates, which takes in a pending Transform move before the fields change.
  const Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Scale(offset, Vector2::One() - pivot_);
  Changed();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  if (!Accept(v, "offsetMax")) return;
  const Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Scale(offset, pivot_);
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  if (!std::isfinite(size)) {
    Log::Warning(Cat("size ", size, " refused on ", Engine::Describe(this), ": not finite"));
    return;
  }
  Validate();
  const RectTransform* parent = parentRect();
  const Vector2 parentSize = parent != nullptr ? Vector2{parent->rect_.width, parent->rect_.height} : Vector2::Zero();
  // The anchors already contribute their span of the parent: 400 wide with anchors 0.25 to 0.75 is
  // 200, so a size of 300 needs a delta of 100. Without a parent rect the delta is the size
  // itself.
  At(sizeDelta_, axis) = size - At(parentSize, axis) * (At(anchorMax_, axis) - At(anchorMin_, axis));
  Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  if (!std::isfinite(inset) || !std::isfinite(size)) {
    Log::Warning(Cat("inset ", inset, " and size ", size, " refused on ", Engine::Describe(this), ": not finite"));
    return;
  }
  // Takes in a pending Transform move now: the other axis has to keep it, and this one must not
  // have it added to the position set below.
  Validate();
  const Axis axis = edge == Edge::Top || edge == Edge::Bottom ? Axis::Vertical : Axis::Horizontal;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  At(anchorMin_, axis) = end ? 1.0f : 0.0f;
  At(anchorMax_, axis) = end ? 1.0f : 0.0f;
  At(sizeDelta_, axis) = size;
  const float p = At(pivot_, axis);
  // The pivot lies p of the size from the low end and 1 - p from the high end. Right edge, inset
  // 10, size 100, pivot 0.5: -10 - 50 = -60, so the rect runs from -110 to -10 relative to that
  // edge.
  At(anchoredPosition_, axis) = end ? -inset - size * (1.0f - p) : inset + size * p;
  Changed();
}

// ---------------------------------------------------------------- geometry

Rect RectTransform::rect() const {
  Validate();
  return rect_;
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  // Has to come before the pose: rect() validates, which may still write local positions along the
  // parent chain.
  GetLocalCorners(corners);
  const RectPose pose = RectPoseOf(transform());
  for (int i = 0; i < 4; ++i) corners[i] = pose.TransformPoint(corners[i]);
}

RectTransform* RectTransform::parentRect() const {
  SceneObject* parent = gameObject().parent();
  if (parent == nullptr) return nullptr;
  // A parent without a rect (a label's root under its world-space canvas) is remembered too, so the
  // per-frame layout pass does not search its components again and again.
  if (parentObject_ == Ref<SceneObject>(parent)) {  // same live object, without a registry look-up
    // If a rect was found before but is gone now, the search below runs again; a remembered
    // absence returns null at once.
    RectTransform* cached = parentRect_.Get();
    if (cached != nullptr || !parentHadRect_) return cached;
  }
  RectTransform* found = parent->GetComponent<RectTransform>();
  parentObject_ = Ref<SceneObject>(parent);
  parentRect_ = Ref<RectTransform>(found);
  parentHadRect_ = found != nullptr;
  return found;
}

const RectTransform* RectTransform::RootRect() const {
  const RectTransform* at = this;
  while (const RectTransform* up = at->parentRect()) at = up;
  return at;
}

// Null when the topmost rect's object has no Canvas; one on an object lower in the chain is not
// considered.
Canvas* RectTransform::canvas() const { return RootRect()->gameObject().GetComponent<Canvas>(); }

// ---------------------------------------------------------------- layout

void RectTransform::Validate() const {
  if (const RectTransform* parent = parentRect()) {
    // The parent's own change may already have been pushed into this rect; ValidateChild then
    // finds nothing left to do.
    parent->Validate();
    ValidateChild(*parent);
  } else {
    ValidateRoot();
  }
}

// A Transform that no longer holds what was written was moved by someone else (a tween, a SetParent
// that kept the world position): the anchored position is taken from where it now is.
void RectTransform::ValidateChild(const RectTransform& parent) const {
  // Read without validating: both callers have just brought the parent's rect up to date.
  const Rect& pr = parent.rect_;
  const Vector3& p = transform().localPosition();
  const Vector2 now{p.x, p.y};
  // Before the first write there is nothing to compare with, so the Transform's initial x and y
  // are not taken for a move and get overwritten.
  const bool moved = written_ && now != writtenPosition_ && Finite(now);
  if (!dirty_ && written_ && !moved && pr == parentRectUsed_) return;
  const Vector2 parentMin{pr.x, pr.y};
  const Vector2 parentSize{pr.width, pr.height};
  const Vector2 anchorLow = parentMin + Scale(anchorMin_, parentSize);
  const Vector2 span = Scale(anchorMax_ - anchorMin_, parentSize);
  // The point that anchoredPosition is measured from. Parent from -200, 400 wide, anchors 0.25 to
  // 0.75, pivot 0.5: low -100, span 200, reference 0. A size delta of 100 then gives a rect 300
  // wide that starts at -150.
  const Vector2 reference = anchorLow + Scale(span, pivot_);
  if (moved) anchoredPosition_ = now - reference;
  const Vector2 size = span + sizeDelta_;
  const Rect before = rect_;
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  parentRectUsed_ = pr;
  dirty_ = false;
  WritePosition(reference + anchoredPosition_);
  // A pure move leaves the rect equal, since it is relative to the pivot; the children then need
  // no new layout and follow through the Transform hierarchy.
  if (!(rect_ == before)) PushToChildren();
}

// Children are brought along as soon as this rect changes, so that their plain Transforms follow too.
// The walk stops wherever a child's own rect comes out unchanged (rows of a list that only grew).
void RectTransform::PushToChildren() const {
  // Goes one level down; a child whose rect changes carries on from its own ValidateChild. A child
  // object without a rect ends the walk on its branch.
  for (const SceneObject* child : gameObject().children())
    if (const RectTransform* r = child->GetComponent<RectTransform>()) r->ValidateChild(*this);
}

void RectTransform::ValidateRoot() const {
  written_ = false;  // a root's Transform is its own, or its canvas's
  Canvas* c = ownCanvas_.Get();
  if (c == nullptr) {
    c = gameObject().GetComponent<Canvas>();
    ownCanvas_ = Ref<Canvas>(c);
  }
  if (c != nullptr && c->drivesRootLayout()) {
    const Vector2 size = c->LayOutRoot();
    // The canvas's size and the centre pivot replace whatever setters stored. Only a difference
    // marks the rect dirty, so an unchanged screen causes no recomputation.
    if (size != sizeDelta_ || pivot_ != Vector2{0.5f, 0.5f}) {
      sizeDelta_ = size;
      pivot_ = {0.5f, 0.5f};
      dirty_ = true;
    }
  }
  if (!dirty_) return;
  const Rect before = rect_;
  rect_ = {-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y};
  parentRectUsed_ = {};
  dirty_ = false;
  if (!(rect_ == before)) PushToChildren();
}

void RectTransform::WritePosition(const Vector2& local) const {
  Transform& t = transform();
  const float z = t.localPosition().z;
  t.SetLocalPosition({local.x, local.y, z});
  // The next ValidateChild takes any other x or y in the Transform for a move from outside.
  writtenPosition_ = local;
  written_ = true;
}

}  // namespace lotus
