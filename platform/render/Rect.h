#pragma once
// An axis-aligned rectangle: position of its minimum corner (bottom left, y up) and its size. Used for
// texture coordinates (0..1 across the picture, (0, 0) at its bottom-left pixel) and for screen areas.
#include "platform/core/Vector.h"

namespace lotus {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  // The whole of a picture.
  static constexpr Rect Unit() { return {0, 0, 1, 1}; }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

inline bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace lotus
