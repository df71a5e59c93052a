#include "platform/render/CameraClear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/device/ARCameraBackground.h"
#include "platform/device/ARService.h"
#include "platform/device/WebCamDevices.h"
#include "platform/engine/SceneObject.h"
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
  // Through int: the value is within [0.5, kSkySteps + 0.5], where both truncate alike, and a float's
  // conversion to a 64-bit unsigned costs several instructions per pixel.
  return static_cast<std::size_t>(static_cast<int>((e + 1.0f) * 0.5f * kSkySteps + 0.5f));
}

// The elevation is exact every kSkyStride pixels along a row and interpolated between: it changes
// slowly enough that the difference is below one step of the table.
constexpr int kSkyStride = 8;

// The elevation at each stride point of a row: (slope + lift + forward) / sqrt(square + vy² + 1), four
// points at a time where SSE has them; its square root and quotient round as the scalar ones do, so
// the values are the same.
void Elevations(const float* slopes, const float* squares, std::size_t n, float lift, float forward, float vy2,
                float* out) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128 lifts = _mm_set1_ps(lift), forwards = _mm_set1_ps(forward), vy2s = _mm_set1_ps(vy2),
               ones = _mm_set1_ps(1.0f);
  for (; k + 4 <= n; k += 4) {
    const __m128 top = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(slopes + k), lifts), forwards);
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_loadu_ps(squares + k), vy2s), ones));
    _mm_storeu_ps(out + k, _mm_div_ps(top, length));
  }
#endif
  for (; k < n; ++k) out[k] = (slopes[k] + lift + forward) / std::sqrt(squares[k] + vy2 + 1.0f);
}

// One stride of a row: pixel j of it takes the entry of left + (right − left) · (j / kSkyStride), the
// division by a power of two being a scaling by its inverse exactly. Where SSE is there the stride's
// indices are worked out at once in SkyIndex's own operations (its clamps are max and min, which take
// NaN to the bottom as its comparisons do); every pixel is then a lookup, without a branch to
// mispredict where a tilted view's strides change from one to several entries.
#if defined(__SSE2__)
// SkyIndex of left + rise · (step / kSkyStride), lane by lane.
[[gnu::always_inline]] inline __m128i StrideIndices(__m128 lefts, __m128 rises, __m128 steps) {
  const __m128 e = _mm_add_ps(lefts, _mm_mul_ps(rises, _mm_mul_ps(steps, _mm_set1_ps(1.0f / kSkyStride))));
  const __m128 clamped = _mm_min_ps(_mm_max_ps(e, _mm_set1_ps(-1.0f)), _mm_set1_ps(1.0f));
  const __m128 scaled = _mm_mul_ps(_mm_mul_ps(_mm_add_ps(clamped, _mm_set1_ps(1.0f)), _mm_set1_ps(0.5f)),
                                   _mm_set1_ps(static_cast<float>(kSkySteps)));
  return _mm_cvttps_epi32(_mm_add_ps(scaled, _mm_set1_ps(0.5f)));
}

inline void StoreOne(const Color32* table, int index, Color32* out) {
  int w;
  std::memcpy(&w, &table[index], sizeof w);
  const __m128i all = _mm_set1_epi32(w);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), all);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + 1, all);
}
#endif

Color32* FillStride(const Color32* table, float left, float right, Color32* out, int count) {
  constexpr float kInverse = 1.0f / kSkyStride;
  const float rise = right - left;
#if defined(__SSE2__)
  static_assert(kSkyStride == 8, "two lanes of four indices a stride");
  if (count == kSkyStride) {
    const __m128 lefts = _mm_set1_ps(left), rises = _mm_set1_ps(rise);
    const __m128i low = StrideIndices(lefts, rises, _mm_setr_ps(0, 1, 2, 3)),
                  high = StrideIndices(lefts, rises, _mm_setr_ps(4, 5, 6, 7));
    alignas(16) std::int32_t at[kSkyStride];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 4), high);
    auto word = [&](int j) {
      int w;
      std::memcpy(&w, &table[at[j]], sizeof w);
      return w;
    };
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_setr_epi32(word(0), word(1), word(2), word(3)));
    _mm_storeu_si128(to + 1, _mm_setr_epi32(word(4), word(5), word(6), word(7)));
    return out + kSkyStride;
  }
#endif
  for (int j = 0; j < count; ++j) *out++ = table[SkyIndex(left + rise * (static_cast<float>(j) * kInverse))];
  return out;
}

// The first `strides` whole strides of a row, whose ends are elevations[k] and elevations[k + 1].
// Where SSE is there, four strides' first and last indices are worked out at once: the index never
// falls along a stride (each operation rounds monotonically), so where they are equal the stride is
// one colour, stored as it is; the others are filled index by index.
Color32* FillStrides(const Color32* table, const float* elevations, std::size_t strides, Color32* out) {
  std::size_t k = 0;
#if defined(__SSE2__)
  for (; k + 4 <= strides; k += 4) {
    const __m128 lefts = _mm_loadu_ps(elevations + k);
    const __m128 rises = _mm_sub_ps(_mm_loadu_ps(elevations + k + 1), lefts);
    const __m128i first = StrideIndices(lefts, rises, _mm_setzero_ps());
    const int same = _mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(first, StrideIndices(lefts, rises, _mm_set1_ps(kSkyStride - 1.0f)))));
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), first);
    for (std::size_t j = 0; j < 4; ++j, out += kSkyStride) {
      if (same & (1 << j)) StoreOne(table, at[j], out);
      else FillStride(table, elevations[k + j], elevations[k + j + 1], out, kSkyStride);
    }
  }
#endif
  for (; k < strides; ++k) out = FillStride(table, elevations[k], elevations[k + 1], out, kSkyStride);
  return out;
}

void FillSky(const Projection& p, RenderTarget& target) {
  const int w = target.width(), h = target.height();
  Color32* out = target.color.pixels.data();
  if (p.orthographic) {
    std::fill(out, out + static_cast<std::size_t>(w) * static_cast<std::size_t>(h), SkyColor(p.forward.y));
    return;
  }
  const auto& table = SkyTable();
  // The elevation is worked out at the stride points of a row (0, kSkyStride, 2 kSkyStride, ... and the
  // last pixel), whose view x and its square are the same on every row: taken once, in the very
  // arithmetic the per-pixel sky uses, so that each row is only its sums, roots and quotients.
  std::vector<int> points;
  for (int x = 0; x < w; x += kSkyStride) points.push_back(x);
  if (points.back() != w - 1) points.push_back(w - 1);
  std::vector<float> vxs(points.size()), squares(points.size()), slopes(points.size()), elevations(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    vxs[k] = ((static_cast<float>(points[k]) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f) * p.halfWidth;
    squares[k] = vxs[k] * vxs[k];
    slopes[k] = p.right.y * vxs[k];
  }
  for (int y = 0; y < h; ++y) {
    const float vy = ((static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f) * p.halfHeight;
    const float lift = p.up.y * vy, vy2 = vy * vy;
    Elevations(slopes.data(), squares.data(), points.size(), lift, p.forward.y, vy2, elevations.data());
    // Whole strides end at a stride point before the last pixel: x0 + kSkyStride <= w - 1.
    const std::size_t whole = w > kSkyStride ? static_cast<std::size_t>((w - 1 - kSkyStride) / kSkyStride + 1) : 0;
    out = FillStrides(table.data(), elevations.data(), whole, out);
    std::size_t k = whole;
    float left = elevations[k];
    for (int x0 = static_cast<int>(whole) * kSkyStride; x0 < w; x0 += kSkyStride) {
      const int x1 = std::min(x0 + kSkyStride, w - 1);
      // x1 is the next stride point, or the last pixel (the last point).
      const float right = elevations[x1 == w - 1 ? points.size() - 1 : k + 1];
      const int n = std::max(x1 - x0, 1);
      const int end = std::min(x0 + kSkyStride, w);
      if (n == kSkyStride) {
        out = FillStride(table.data(), left, right, out, end - x0);
      } else {
        for (int x = x0; x < end; ++x)
          *out++ = table[SkyIndex(left + (right - left) * (static_cast<float>(x - x0) / static_cast<float>(n)))];
      }
      left = right;
      ++k;
    }
  }
}

// The AR session's camera image fills the view as the phone shows it: scaled to cover the target
// and centred, the overflow cut off.
void FillCameraImage(const Picture& image, RenderTarget& target) {
  const int w = target.width(), h = target.height();
  const float scale = std::max(static_cast<float>(w) / static_cast<float>(image.width),
                               static_cast<float>(h) / static_cast<float>(image.height));
  const float x0 = (static_cast<float>(image.width) - static_cast<float>(w) / scale) / 2;
  const float y0 = (static_cast<float>(image.height) - static_cast<float>(h) / scale) / 2;
  std::vector<int> column(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x)
    column[static_cast<std::size_t>(x)] =
        std::clamp(static_cast<int>(x0 + (static_cast<float>(x) + 0.5f) / scale), 0, image.width - 1);
  // Columns reading texels side by side are copied as runs, and a row reading the source row of the
  // one before it is that row again: the same pixels as one texel at a time.
  struct Run {
    int x, count;
  };
  std::vector<Run> runs;
  for (int x = 0; x < w; ++x) {
    if (!runs.empty() && column[static_cast<std::size_t>(x)] == column[static_cast<std::size_t>(x) - 1] + 1) ++runs.back().count;
    else runs.push_back({x, 1});
  }
  Color32* out = target.color.pixels.data();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Color32);
  int last = -1;
  for (int y = 0; y < h; ++y, out += w) {
    const int sy = std::clamp(static_cast<int>(y0 + (static_cast<float>(y) + 0.5f) / scale), 0, image.height - 1);
    if (sy == last) {
      std::memcpy(static_cast<void*>(out), out - w, rowBytes);
      continue;
    }
    last = sy;
    const Color32* row = image.pixels.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width);
    if (runs.size() * 4 > static_cast<std::size_t>(w)) {  // short runs (scaled up): a texel at a time
      for (int x = 0; x < w; ++x) out[x] = row[column[static_cast<std::size_t>(x)]];
      continue;
    }
    for (const Run& r : runs)
      std::memcpy(static_cast<void*>(out + r.x), row + column[static_cast<std::size_t>(r.x)],
                  static_cast<std::size_t>(r.count) * sizeof(Color32));
  }
}

// What the phone's AR camera shows behind this camera, if it draws the session's background now.
const std::shared_ptr<const Picture>* ARCameraFrame(const Camera& camera) {
  const auto* background = camera.gameObject().GetComponent<ARCameraBackground>();
  if (background == nullptr || !background->isActiveAndEnabled()) return nullptr;
  if (ARService::Current().state() != ARSessionState::SessionTracking) return nullptr;
  const auto& frame = WebCamDevices::Current().frame();
  return frame && !frame->empty() ? &frame : nullptr;
}

const Picture* ARCameraImage(const Camera& camera) {
  const auto* frame = ARCameraFrame(camera);
  return frame != nullptr ? frame->get() : nullptr;
}

// Depth to the far plane. After a picture most of it is still there (only what drew with depth
// moved), so a block of a cache line that holds it already is read and left, not written: a clean line
// costs no writing back, and the clear of a mostly far buffer is a read of it.
void FillFar(std::vector<float>& depth) {
  constexpr std::size_t kBlock = 16;  // floats in 64 bytes
  float* d = depth.data();
  const std::size_t n = depth.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128 far = _mm_set1_ps(1.0f);
  for (; i + kBlock <= n; i += kBlock) {
    const __m128 same = _mm_and_ps(
        _mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(d + i), far), _mm_cmpeq_ps(_mm_loadu_ps(d + i + 4), far)),
        _mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(d + i + 8), far), _mm_cmpeq_ps(_mm_loadu_ps(d + i + 12), far)));
    if (_mm_movemask_ps(same) == 15) continue;
    for (std::size_t k = 0; k < kBlock; k += 4) _mm_storeu_ps(d + i + k, far);
  }
#else
  for (; i + kBlock <= n; i += kBlock)
    if (!std::all_of(d + i, d + i + kBlock, [](float z) { return z == 1.0f; })) std::fill(d + i, d + i + kBlock, 1.0f);
#endif
  std::fill(d + i, d + n, 1.0f);
}

}  // namespace

Color32 SkyColor(float elevation) { return SkyTable()[SkyIndex(std::isfinite(elevation) ? elevation : 0.0f)]; }

ColorClear ColorClearFor(const Camera& camera, const std::optional<Projection>& projection) {
  ColorClear clear;
  const CameraClearFlags flags = camera.clearFlags;
  if (flags == CameraClearFlags::Nothing || flags == CameraClearFlags::Depth) return clear;
  if (flags == CameraClearFlags::Skybox && projection) {
    if (const auto* frame = ARCameraFrame(camera)) {
      clear.kind = ColorClear::Kind::CameraImage;
      clear.cameraImage = *frame;
    } else {
      clear.kind = ColorClear::Kind::Sky;
      clear.projection = projection;
    }
    return clear;
  }
  clear.kind = ColorClear::Kind::Solid;
  clear.solid = ToColor32(camera.backgroundColor);
  return clear;
}

void FillColor(const ColorClear& clear, RenderTarget& target) {
  if (!target.consistent()) return;
  switch (clear.kind) {
    case ColorClear::Kind::None: return;
    case ColorClear::Kind::Solid: std::fill(target.color.pixels.begin(), target.color.pixels.end(), clear.solid); return;
    case ColorClear::Kind::Sky: FillSky(*clear.projection, target); return;
    case ColorClear::Kind::CameraImage: FillCameraImage(*clear.cameraImage, target); return;
  }
}

void ClearDepthForCamera(const Camera& camera, RenderTarget& target) {
  if (camera.clearFlags == CameraClearFlags::Nothing || !target.consistent() || target.depthFar()) return;
  if (target.depthColumns.size() != static_cast<std::size_t>(target.height())) {
    FillFar(target.depth);  // no boxes kept for its rows: all of it, leaving what is far already
  } else {
    for (int y = target.depthFrom; y < target.depthTo; ++y) {
      RenderTarget::Columns& c = target.depthColumns[static_cast<std::size_t>(y)];
      if (c.from >= c.to) continue;
      const auto row = target.depth.begin() + static_cast<std::ptrdiff_t>(y) * target.width();
      std::fill(row + c.from, row + c.to, 1.0f);
      c = {};
    }
  }
  target.depthFrom = target.depthTo = 0;
}

void ClearForCamera(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) {
  ClearDepthForCamera(camera, target);
  FillColor(ColorClearFor(camera, projection), target);
}

const Picture* CameraBackgroundImage(const Camera& camera) { return ARCameraImage(camera); }

}  // namespace lotus
