/*
 * Makes white icons on a transparent ground by testing each pixel centre against a shape function,
 * with the four direction icons sharing one arrow whose coordinates are swapped or negated to turn
 * it.
 */
#include "scenes/NaviIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace lotus::scene {

namespace {

// White where `inside` holds for the pixel centre, in coordinates from -1 to 1 (y up).
std::shared_ptr<Picture> Draw(int size, const std::function<bool(float, float)>& inside) {
  auto p = std::make_shared<Picture>(size, size, Color32{255, 255, 255, 0});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling at the centre keeps shapes symmetric: with size 4, x = 0 gives -0.75 and x = 3
      // gives 0.75.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      if (inside(u, v)) p->at(x, y).a = 255;
    }
  return p;
}

// An arrow pointing up: a head above a stem.
bool UpArrow(float u, float v) {
  // The head narrows from a half width of 0.72 at its base to nothing at v = 0.85; the stem runs
  // up to 0.1, past the base, so no gap shows.
  const bool head = v > 0.05f && v < 0.85f && std::fabs(u) < (0.85f - v) * 0.9f;
  const bool stem = v >= -0.85f && v <= 0.1f && std::fabs(u) < 0.18f;
  return head || stem;
}

}  // namespace

std::array<std::shared_ptr<Picture>, 6> NaviIcons(int size) {
  std::array<std::shared_ptr<Picture>, 6> icons{};
  icons[1] = Draw(size, UpArrow);
  icons[2] = Draw(size, [](float u, float v) { return UpArrow(v, -u); });  // head towards -u
  icons[3] = Draw(size, [](float u, float v) { return UpArrow(-v, u); });
  icons[4] = Draw(size, [](float u, float v) { return UpArrow(u, -v); });
  icons[5] = Draw(size, [](float u, float v) {
    const float r = std::hypot(u, v);
    // A ring from 0.6 to 0.85 around a disc of radius 0.3.
    return r > 0.6f && r < 0.85f ? true : r < 0.3f;
  });
  return icons;
}

std::shared_ptr<Picture> GuideIcon(int size) {
  return Draw(size, [](float u, float v) {
    const bool head = std::hypot(u, v - 0.38f) < 0.3f;
    const bool robe = v > -0.85f && v < 0.0f && std::fabs(u) < 0.3f + (0.0f - v) * 0.45f;
    return head || robe;
  });
}

}  // namespace lotus::scene
