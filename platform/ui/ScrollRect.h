#pragma once
// A viewport onto a larger content rect that a drag moves, never past its ends: content smaller than
// the viewport stays where its pivot puts it, larger content keeps the viewport covered. The
// normalized positions run from 0 (the bottom or left end shown) to 1 (the top or right end).
// The content is expected to be a child of the viewport (or of this object) without rotation.
#include "platform/core/Vector.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace lotus {

class RectTransform;

class ScrollRect : public Behaviour<ScrollRect>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rect
  bool horizontal = false;
  bool vertical = true;
  // Raised with normalizedPosition whenever a drag or a setter moves the content.
  Event<Vector2> onValueChanged;

  float verticalNormalizedPosition() const;
  float horizontalNormalizedPosition() const;
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  // Values outside 0..1 are clamped; values that are not finite are refused with a log line.
  void SetVerticalNormalizedPosition(float value);
  void SetHorizontalNormalizedPosition(float value);

  bool isDragging() const { return dragPointer_ != kNoPointer; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  // Content that shrank or grew while nobody dragged is brought back within bounds.
  void LateUpdate() override;
  void OnDisable() override { dragPointer_ = kNoPointer; }

  static void DeclareOperations(OperationTable& ops);

 private:
  static constexpr int kNoPointer = -1000000;
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  RectTransform* ViewRect() const;
  bool Ready() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  float NormalizedOn(int axis) const;
  void SetNormalizedOn(int axis, float value);
  Vector2 ClampOffset(const Vector2& delta) const;
  void MoveContentTo(Vector2 position);
  bool LocalCursor(const Vector2& screen, Vector2& local) const;

  int dragPointer_ = kNoPointer;
  Vector2 pointerStart_;
  Vector2 contentStart_;
};

}  // namespace lotus
