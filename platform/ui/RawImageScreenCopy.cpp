#include "platform/ui/RawImageScreenCopy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/TextureSampler.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace lotus {
namespace {

// The screen-to-texture map of a rect that lies flat in the screen's plane: texture coordinate
// (u, v) = origin + sx * dx + sy * dy for screen point (sx, sy).
struct FlatMap {
  double u0, v0, uPerX, vPerX, uPerY, vPerY;
  double U(double sx, double sy) const { return u0 + sx * uPerX + sy * uPerY; }
  double V(double sx, double sy) const { return v0 + sx * vPerX + sy * vPerY; }
};

// The canvas that draws the object: its own or its nearest ancestor's, found by the objects themselves
// rather than the rects' cached parents.
const Canvas* NearestCanvas(const SceneObject& object) {
  for (const SceneObject* o = &object; o != nullptr; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

constexpr double kFlatTolerance = 0.25;  // screen pixels the fourth corner may miss a parallelogram by

bool MapOf(RawImage& image, const Camera& camera, FlatMap& map) {
  RectTransform* rect = image.rectTransform();
  const Canvas* canvas = NearestCanvas(image.gameObject());
  // An overlay is painted over the finished picture, not by the camera.
  if (rect == nullptr || canvas == nullptr || canvas->effectiveMode() == RenderMode::ScreenSpaceOverlay) return false;
  Vector3 c[4];  // bottom-left, top-left, top-right, bottom-right
  rect->GetWorldCorners(c);
  for (Vector3& corner : c) {
    corner = camera.WorldToScreenPoint(corner);
    if (!(corner.z > 0)) return false;
  }
  // A rect turned out of the screen's plane is drawn in perspective, which one linear map cannot follow.
  if (std::fabs(c[0].x + c[2].x - c[1].x - c[3].x) > kFlatTolerance ||
      std::fabs(c[0].y + c[2].y - c[1].y - c[3].y) > kFlatTolerance)
    return false;
  // Screen = c0 + a * (c3 - c0) + b * (c1 - c0) for a, b in 0..1 across the rect; invert that.
  const double ax = c[3].x - c[0].x, ay = c[3].y - c[0].y, bx = c[1].x - c[0].x, by = c[1].y - c[0].y;
  const double det = ax * by - ay * bx;
  if (!(std::fabs(det) > 1e-9)) return false;
  const Rect uv = image.uvRect;
  // a = ( by * dx - bx * dy) / det, b = (-ay * dx + ax * dy) / det, with d = screen - c0.
  const double aPerX = by / det, aPerY = -bx / det, bPerX = -ay / det, bPerY = ax / det;
  const double a0 = -(aPerX * c[0].x + aPerY * c[0].y), b0 = -(bPerX * c[0].x + bPerY * c[0].y);
  map = {uv.x + uv.width * a0, uv.y + uv.height * b0, uv.width * aPerX, uv.height * bPerX,
         uv.width * aPerY, uv.height * bPerY};
  // The rect must cover the whole area; the caller checks the corners in texture space against uvRect.
  return true;
}

bool Inside(const FlatMap& m, const Rect& uv, double sx, double sy) {
  const double a = (m.U(sx, sy) - uv.x) / uv.width, b = (m.V(sx, sy) - uv.y) / uv.height;
  return a >= 0 && a <= 1 && b >= 0 && b <= 1;
}

// Texture columns (or rows) under a run of pixel centres along one screen axis.
std::vector<int> Texels(double start, double step, int count, int size) {
  std::vector<int> t(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    t[static_cast<std::size_t>(i)] = detail::NearestTexel(static_cast<float>(start + (i + 0.5) * step), size, TextureWrap::Clamp);
  return t;
}

// The common cases, a rect upright on the screen or turned a quarter: every row of the copy reads one
// texture row (or column) through one table of texture columns (or rows); a picture shown at its own
// size is copied row by row.
void CopyUpright(const FlatMap& m, const detail::TexelGrid& tex, int x0, int y0, Picture& out) {
  const std::vector<int> column = Texels(m.U(x0, 0), m.uPerX, out.width, tex.width);
  const std::vector<int> row = Texels(m.V(0, y0), m.vPerY, out.height, tex.height);
  const bool straight = column.back() - column.front() == out.width - 1 && m.uPerX > 0 &&
                        std::adjacent_find(column.begin(), column.end(), [](int a, int b) { return b != a + 1; }) == column.end();
  for (int y = 0; y < out.height; ++y) {
    const Color32* src = &tex.at(0, row[static_cast<std::size_t>(y)]);
    Color32* dst = &out.at(0, y);
    if (straight) std::copy(src + column.front(), src + column.front() + out.width, dst);
    else for (int x = 0; x < out.width; ++x) dst[x] = src[column[static_cast<std::size_t>(x)]];
  }
}

void CopyQuarterTurned(const FlatMap& m, const detail::TexelGrid& tex, int x0, int y0, Picture& out) {
  const std::vector<int> row = Texels(m.V(x0, 0), m.vPerX, out.width, tex.height);
  const std::vector<int> column = Texels(m.U(0, y0), m.uPerY, out.height, tex.width);
  for (int y = 0; y < out.height; ++y) {
    const Color32* src = tex.texels + column[static_cast<std::size_t>(y)];
    Color32* dst = &out.at(0, y);
    for (int x = 0; x < out.width; ++x)
      dst[x] = src[static_cast<std::size_t>(row[static_cast<std::size_t>(x)]) * static_cast<std::size_t>(tex.width)];
  }
}

void CopyTurned(const FlatMap& m, const detail::TexelGrid& tex, int x0, int y0, Picture& out) {
  for (int y = 0; y < out.height; ++y) {
    Color32* dst = &out.at(0, y);
    const double sy = y0 + y + 0.5;
    for (int x = 0; x < out.width; ++x) {
      const double sx = x0 + x + 0.5;
      dst[x] = tex.at(detail::NearestTexel(static_cast<float>(m.U(sx, sy)), tex.width, TextureWrap::Clamp),
                      detail::NearestTexel(static_cast<float>(m.V(sx, sy)), tex.height, TextureWrap::Clamp));
    }
  }
}

}  // namespace

bool CopyRawImageOnScreen(RawImage& image, const Camera& camera, int x0, int y0, Picture& out) {
  if (!image.isActiveAndEnabled() || out.empty()) return false;
  const Picture* texture = image.texture.get();
  if (texture == nullptr || !detail::Sampleable(*texture)) return false;
  const Color c = image.drawnColor();
  if (c.r != 1 || c.g != 1 || c.b != 1 || c.a != 1) return false;
  const Rect uv = image.uvRect;
  if (!(uv.width > 0) || !(uv.height > 0)) return false;
  FlatMap m;
  if (!MapOf(image, camera, m)) return false;
  const double x1 = x0 + out.width, y1 = y0 + out.height;
  if (!Inside(m, uv, x0, y0) || !Inside(m, uv, x1, y0) || !Inside(m, uv, x0, y1) || !Inside(m, uv, x1, y1)) return false;
  const detail::TexelGrid tex{texture->pixels.data(), texture->width, texture->height};
  // A texture coordinate that drifts by less than this many texels across the whole copy is taken as
  // constant along that axis: a turn by a float quarter is never exactly square.
  constexpr double kDrift = 1e-3;
  const auto still = [](double perPixel, int pixels, int texels) { return std::fabs(perPixel) * pixels * texels < kDrift; };
  if (still(m.uPerY, out.height, tex.width) && still(m.vPerX, out.width, tex.height)) CopyUpright(m, tex, x0, y0, out);
  else if (still(m.uPerX, out.width, tex.width) && still(m.vPerY, out.height, tex.height)) CopyQuarterTurned(m, tex, x0, y0, out);
  else CopyTurned(m, tex, x0, y0, out);
  return true;
}

}  // namespace lotus
