#include "platform/render/CameraClear.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Camera.h"

namespace lotus {

namespace {

constexpr Color kZenith{0.30f, 0.50f, 0.85f, 1.0f};
constexpr Color kHorizon{0.78f, 0.86f, 0.95f, 1.0f};
constexpr Color kGround{0.38f, 0.38f, 0.40f, 1.0f};
constexpr int kSkySteps = 1024;

const std::array<Color32, kSkySteps + 1>& SkyTable() {
  static const std::array<Color32, kSkySteps + 1> table = [] {
    std::array<Color32, kSkySteps + 1> t{};
    for (int i = 0; i <= kSkySteps; ++i) {
      const float e = static_cast<float>(i) / kSkySteps * 2.0f - 1.0f;
      // Below the horizon the ground comes in quickly, as it does in a real view.
      const Color c = e >= 0 ? LerpUnclamped(kHorizon, kZenith, e) : LerpUnclamped(kHorizon, kGround, std::min(1.0f, -e * 4));
      t[static_cast<std::size_t>(i)] = ToColor32(c);
    }
    return t;
  }();
  return table;
}

// Index into the sky table for an elevation; NaN fails the first test and takes the bottom entry.
std::size_t SkyIndex(float elevation) {
  float e = elevation > -1.0f ? elevation : -1.0f;
  e = e < 1.0f ? e : 1.0f;
  return static_cast<std::size_t>((e + 1.0f) * 0.5f * kSkySteps + 0.5f);
}

// The elevation is exact every kSkyStride pixels along a row and interpolated between: it changes
// slowly enough that the difference is below one step of the table.
constexpr int kSkyStride = 8;

void FillSky(const Projection& p, RenderTarget& target) {
  const int w = target.width(), h = target.height();
  Color32* out = target.color.pixels.data();
  if (p.orthographic) {
    std::fill(out, out + static_cast<std::size_t>(w) * static_cast<std::size_t>(h), SkyColor(p.forward.y));
    return;
  }
  const auto& table = SkyTable();
  auto viewX = [&](int x) { return ((static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f) * p.halfWidth; };
  for (int y = 0; y < h; ++y) {
    const float vy = ((static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f) * p.halfHeight;
    auto elevation = [&](int x) {
      const float vx = viewX(x);
      return (p.right.y * vx + p.up.y * vy + p.forward.y) / std::sqrt(vx * vx + vy * vy + 1.0f);
    };
    float left = elevation(0);
    for (int x0 = 0; x0 < w; x0 += kSkyStride) {
      const int x1 = std::min(x0 + kSkyStride, w - 1);
      const float right = elevation(x1);
      const int n = std::max(x1 - x0, 1);
      const int end = std::min(x0 + kSkyStride, w);
      for (int x = x0; x < end; ++x)
        *out++ = table[SkyIndex(left + (right - left) * (static_cast<float>(x - x0) / static_cast<float>(n)))];
      left = right;
    }
  }
}

}  // namespace

Color32 SkyColor(float elevation) { return SkyTable()[SkyIndex(std::isfinite(elevation) ? elevation : 0.0f)]; }

void ClearForCamera(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) {
  const CameraClearFlags flags = camera.clearFlags;
  if (flags == CameraClearFlags::Nothing || !target.consistent()) return;
  std::fill(target.depth.begin(), target.depth.end(), 1.0f);
  if (flags == CameraClearFlags::Depth) return;
  if (flags == CameraClearFlags::Skybox && projection) {
    FillSky(*projection, target);
    return;
  }
  std::fill(target.color.pixels.begin(), target.color.pixels.end(), ToColor32(camera.backgroundColor));
}

}  // namespace lotus
