#pragma once
// The layout rectangle of a UI object: anchors (fractions of the parent's rect), a pivot (fraction of
// its own), an anchored position and a size delta, from which its rect and the x/y of its object's
// Transform localPosition follow. The z of localPosition, the rotation and the scale stay the
// Transform's own.
//
// Every read first brings this rect up to date with its parent chain, recomputing only where an input
// (its own fields, or the parent rect it was computed from) changed, so any sequence of changes in a
// frame reads correctly. A change of a rect is also pushed down at once to the children whose rects
// it changes, so their plain Transforms follow; what the layout cannot see happen (a screen resize,
// a reparenting) is caught up at the next read, or at the next Render phase (CanvasRegistry.h).
// When something else moved the Transform (a tween, SetParent that keeps the world position), the
// move is taken into anchoredPosition, so both stay linked.
//
// A root (its parent object has no RectTransform) takes its rect from its Canvas: a screen-space
// canvas has the screen's size in canvas units, pivot centre, and its Transform is placed by the
// canvas; any other root is sized by its own sizeDelta and leaves its Transform alone.
#include <cstdint>

#include "platform/core/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Rect.h"

namespace lotus {

class Canvas;
class SceneObject;

class RectTransform : public Behaviour<RectTransform> {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  const Vector2& anchorMin() const { return anchorMin_; }
  const Vector2& anchorMax() const { return anchorMax_; }
  const Vector2& pivot() const { return pivot_; }
  const Vector2& anchoredPosition() const;
  const Vector2& sizeDelta() const;
  // Setters refuse values that are not finite, with a log line, and keep the old value.
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetSizeDelta(const Vector2& v);

  // Corners relative to the anchors: lower left and upper right.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);

  // In its own space, relative to the pivot.
  Rect rect() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors both ends of the axis to that parent edge, `inset` in from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;

  // The RectTransform of the parent object, if it has one.
  RectTransform* parentRect() const;
  // The canvas this rect is laid out in: the one on the root of its RectTransform chain.
  Canvas* canvas() const;
  // Brings rect and Transform up to date now; reads do this themselves.
  void Refresh() const { Validate(); }

  void OnEnable() override;

 private:
  friend class CanvasRegistry;
  void Validate() const;
  void ValidateRoot() const;
  void ValidateChild(const RectTransform& parent) const;
  void WritePosition(const Vector2& local) const;
  void PushToChildren() const;
  bool Accept(const Vector2& v, const char* what) const;
  void Changed();
  const RectTransform* RootRect() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  mutable Vector2 pivot_{0.5f, 0.5f};  // a screen-space canvas root forces it to the centre
  mutable Vector2 anchoredPosition_{0, 0};
  mutable Vector2 sizeDelta_{100, 100};

  // What the layout was last computed from and gave.
  mutable bool dirty_ = true;
  mutable bool written_ = false;  // whether writtenPosition_ holds what this wrote to the Transform
  mutable Vector2 writtenPosition_;
  mutable Rect parentRectUsed_;
  mutable Rect rect_;
  mutable Ref<SceneObject> parentObject_;
  mutable Ref<RectTransform> parentRect_;
  mutable bool parentHadRect_ = false;
  mutable Ref<Canvas> ownCanvas_;
  // The handle id this rect had when the registry listed it as active (0: not listed). A clone has
  // another id, so it does not inherit the listing with the copied field.
  std::uint64_t listedActive_ = 0;
};

}  // namespace lotus
