#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <bit>
#include <cmath>
#include <new>
#include <optional>
#include <type_traits>
#include <span>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/render/Camera.h"
#include "platform/render/FirstLayer.h"
#include "platform/render/PixelBlend.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpanRecording.h"
#include "platform/render/TextureSampler.h"

namespace lotus {

namespace {

constexpr std::int64_t kSubpixels = 256;  // vertex snapping: 1/256 pixel
constexpr std::int64_t kHalf = kSubpixels / 2;
// Longer sides would let the exact edge products leave 64 bits.
constexpr int kMaxSide = 1 << 20;

// Interpolated per pixel: depth, 1/w, and u, v, r, g, b, a each divided by w.
enum Attribute { kDepth, kInvW, kU, kV, kR, kG, kB, kA, kAttributes };

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

using detail::Blend;
using detail::ToByte;
inline const std::array<float, 256>& Unit() { return detail::UnitBytes(); }

Color Multiply(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

// One edge a → b of a counter-clockwise triangle: inside where E(P) = dx (Py − ay) − dy (Px − ax) ≥ 0,
// with the top-left rule folded in as a bias of −1 on edges that are neither top nor left.
struct Edge {
  std::int64_t dx, dy, ax, ay, bias;

  // Narrows [lo, hi] to the pixel columns of row `py` (a pixel centre, in subpixels) on the inside.
  void Constrain(std::int64_t py, std::int64_t& lo, std::int64_t& hi) const {
    // E at the centre of column k: c + d·k.
    const std::int64_t c = dx * (py - ay) - dy * (kHalf - ax) + bias;
    const std::int64_t d = -dy * kSubpixels;
    if (d > 0) lo = std::max(lo, CeilDiv(-c, d));
    else if (d < 0) hi = std::min(hi, FloorDiv(c, -d));
    else if (c < 0) hi = lo - 1;
  }
};

// One row's run of covered pixels, with every attribute at its first pixel and its step per pixel.
struct Span {
  Color32* pixels;
  float* depth;
  int count;
  float base[kAttributes];
  float step[kAttributes];
};

// The per-pixel work, specialised so each triangle runs a loop without the cases it does not need.
// What it reads is copied into locals first, so the byte-sized pixel stores (which may alias any
// memory) cannot oblige the compiler to reload the span and the state after every pixel.
// kAffine: 1/w does not change along the span (screen-space and orthographic quads), so w is the same
// for every pixel and is worked out once; each pixel's arithmetic is otherwise unchanged, so the
// pixels are the same.
// A blended source into one pixel; whether it wrote.
[[gnu::always_inline]] inline bool PutBlended(Color32& dst, const Color& src) {
  if (!(src.a > 0.0f)) return false;
  if (src.a >= 1.0f) dst = {ToByte(src.r), ToByte(src.g), ToByte(src.b), 255};
  else Blend(dst, src);
  return true;
}

// Pixels `from` on of the span (each still at its own index from the span's first pixel).
template <bool kTextured, bool kVarying, bool kBlend, bool kAffine>
std::uint64_t ShadePixels(const Span& span, const DrawState& state, const Color& flatColor, int from) {
  float base[kAttributes], step[kAttributes];
  for (int k = 0; k < kAttributes; ++k) {
    base[k] = span.base[k];
    step[k] = span.step[k];
  }
  Color32* const pixels = span.pixels;
  float* const depth = span.depth;
  const int count = span.count;
  const bool depthTest = state.depthTest, depthWrite = state.depthWrite;
  const Color tint = state.tint, flat = flatColor;
  const TextureFilter filter = state.filter;
  const TextureWrap wrap = state.wrap;
  const detail::TexelGrid texture =
      kTextured ? detail::TexelGrid{state.texture->pixels.data(), state.texture->width, state.texture->height}
                : detail::TexelGrid{nullptr, 0, 0};
  const float* const unit = Unit().data();

  const float affineW = kAffine ? 1.0f / (base[kInvW] + step[kInvW] * 0.0f) : 0.0f;
  // A screen-aligned quad's row keeps one v: its texel row is found once.
  const bool oneRow = kTextured && kAffine && step[kV] == 0.0f;
  detail::TexelRow row{};
  if (kTextured && oneRow) row = detail::RowOf(texture, (base[kV] + step[kV] * 0.0f) * affineW, filter, wrap);

  std::uint64_t written = 0;
  for (int i = from; i < count; ++i) {
    const float f = static_cast<float>(i);
    const float z = base[kDepth] + step[kDepth] * f;
    if (depthTest && !(z < depth[i])) continue;
    Color src = flat;
    if constexpr (kTextured || kVarying) {
      const float w = kAffine ? affineW : 1.0f / (base[kInvW] + step[kInvW] * f);
      if constexpr (kVarying)
        src = Multiply({(base[kR] + step[kR] * f) * w, (base[kG] + step[kG] * f) * w, (base[kB] + step[kB] * f) * w,
                        (base[kA] + step[kA] * f) * w},
                       tint);
      if constexpr (kTextured) {
        const float u = (base[kU] + step[kU] * f) * w;
        const Color32 t = oneRow ? detail::SampleTexelInRow(texture, u, row, filter, wrap)
                         : kBlend ? detail::SampleTexelForBlend(texture, u, (base[kV] + step[kV] * f) * w, filter, wrap)
                                  : detail::SampleTexel(texture, u, (base[kV] + step[kV] * f) * w, filter, wrap);
        src = {src.r * unit[t.r], src.g * unit[t.g], src.b * unit[t.b], src.a * unit[t.a]};
      }
    }
    Color32& dst = pixels[i];
    if constexpr (kBlend) {
      if (!PutBlended(dst, src)) continue;
    } else {
      dst = {ToByte(src.r), ToByte(src.g), ToByte(src.b), 255};
    }
    if (depthWrite) depth[i] = z;
    ++written;
  }
  return written;
}

template <bool kTextured, bool kVarying, bool kBlend, bool kAffine>
std::uint64_t ShadeSpan(const Span& span, const DrawState& state, const Color& flatColor) {
  return ShadePixels<kTextured, kVarying, kBlend, kAffine>(span, state, flatColor, 0);
}

// A picture of one flat colour blended in perspective (a world-space label's glyphs and icons).
// Where SSE is there and the picture is clamped and bilinear, four pixels' depth, 1/w, u, v and
// texel spans are worked out at once, each in the per-pixel work's own float operations (SpansAlong's
// for the spans), so the samples, and the bytes, are the same; each pixel is then sampled, tinted and
// blended as one at a time.
std::uint64_t ShadeTexelsInPerspective(const Span& span, const DrawState& state, const Color& flat) {
  int i = 0;
  std::uint64_t written = 0;
#if defined(__SSE2__)
  if (state.filter != TextureFilter::Nearest && state.wrap == TextureWrap::Clamp) {
    const detail::TexelGrid texture{state.texture->pixels.data(), state.texture->width, state.texture->height};
    Color32* const pixels = span.pixels;
    float* const depth = span.depth;
    const int count = span.count;
    const bool depthTest = state.depthTest, depthWrite = state.depthWrite;
    const float* const unit = Unit().data();
    auto along = [&](int k) { return std::pair{_mm_set1_ps(span.base[k]), _mm_set1_ps(span.step[k])}; };
    const auto [z0, dz] = along(kDepth);
    const auto [q0, dq] = along(kInvW);
    const auto [u0, du] = along(kU);
    const auto [v0, dv] = along(kV);
    __m128i index = _mm_setr_epi32(0, 1, 2, 3);
    for (; i + 4 <= count; i += 4, index = _mm_add_epi32(index, _mm_set1_epi32(4))) {
      const __m128 f = _mm_cvtepi32_ps(index);
      const __m128 z = _mm_add_ps(z0, _mm_mul_ps(dz, f));
      const int pass = depthTest ? _mm_movemask_ps(_mm_cmplt_ps(z, _mm_loadu_ps(depth + i))) : 15;
      if (pass == 0) continue;
      const __m128 w = _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(q0, _mm_mul_ps(dq, f)));
      detail::TexelSpansFour x, y;
      detail::BilinearSpansFour(_mm_mul_ps(_mm_add_ps(u0, _mm_mul_ps(du, f)), w), texture.width, x);
      detail::BilinearSpansFour(_mm_mul_ps(_mm_add_ps(v0, _mm_mul_ps(dv, f)), w), texture.height, y);
      alignas(16) float zs[4];
      _mm_store_ps(zs, z);
      for (int j = 0; j < 4; ++j) {
        if (!(pass & (1 << j))) continue;
        const Color32 t = detail::MixForBlend(texture, x.first[j], x.second[j], x.weight[j], y.first[j],
                                              y.second[j], y.weight[j]);
        if (!PutBlended(pixels[i + j],
                        {flat.r * unit[t.r], flat.g * unit[t.g], flat.b * unit[t.b], flat.a * unit[t.a]}))
          continue;
        if (depthWrite) depth[i + j] = zs[j];
        ++written;
      }
    }
  }
#endif
  return written + ShadePixels<true, false, true, false>(span, state, flat, i);
}

using SpanShader = std::uint64_t (*)(const Span&, const DrawState&, const Color&);

// `fourAtOnce`: the shaders that work out four pixels' coordinates at once may take the span.
SpanShader ShaderFor(bool textured, bool varying, bool blend, bool affine, bool fourAtOnce) {
  static constexpr SpanShader table[16] = {
      ShadeSpan<false, false, false, false>, ShadeSpan<false, false, true, false>,
      ShadeSpan<false, true, false, false>,  ShadeSpan<false, true, true, false>,
      ShadeSpan<true, false, false, false>,  ShadeSpan<true, false, true, false>,
      ShadeSpan<true, true, false, false>,   ShadeSpan<true, true, true, false>,
      ShadeSpan<false, false, false, true>,  ShadeSpan<false, false, true, true>,
      ShadeSpan<false, true, false, true>,   ShadeSpan<false, true, true, true>,
      ShadeSpan<true, false, false, true>,   ShadeSpan<true, false, true, true>,
      ShadeSpan<true, true, false, true>,    ShadeSpan<true, true, true, true>,
  };
  if (fourAtOnce && textured && !varying && blend && !affine) return ShadeTexelsInPerspective;
  return table[(affine ? 8 : 0) + (textured ? 4 : 0) + (varying ? 2 : 0) + (blend ? 1 : 0)];
}

// One flat colour over a span, without texture or varying colour: every pixel gets the same source,
// so the blend of each channel depends only on the byte already there, and a table of 256 results per
// channel, made once per triangle with the blend's own arithmetic, gives the same bytes as blending
// each pixel. Opaque, it is a plain fill.
class FlatFill {
 public:
  explicit FlatFill(const Color& src) : opaque_(src.a >= 1.0f), visible_(src.a > 0.0f) {
    const Color32 o{ToByte(src.r), ToByte(src.g), ToByte(src.b), 255};
    std::memcpy(&opaque_color_, &o, sizeof opaque_color_);
    if (opaque_ || !visible_) return;
    std::uint8_t channels[4][256];
    for (std::uint32_t d = 0; d < 256; ++d) {
      const auto v = static_cast<std::uint8_t>(d);
      Color32 out{v, v, v, v};
      Blend(out, src);
      // Each channel's result already in its place in the pixel's word, so a pixel is four lookups
      // and three ors whatever the byte order.
      r_[d] = Word({out.r, 0, 0, 0});
      g_[d] = Word({0, out.g, 0, 0});
      b_[d] = Word({0, 0, out.b, 0});
      a_[d] = Word({0, 0, 0, out.a});
      channels[0][d] = out.r;
      channels[1][d] = out.g;
      channels[2][d] = out.b;
      channels[3][d] = out.a;
    }
#if defined(__SSE2__)
    FitLines(channels, 1.0f - src.a);
#endif
  }

  // Whether the blend goes through each channel's integer line (four pixels at a time) rather than
  // the tables; both give the same bytes.
  bool lines() const { return lines_; }

  std::uint64_t Fill(const Span& span, const DrawState& state) const {
    if (!visible_) return 0;
    Color32* const pixels = span.pixels;
    const int count = span.count;
    const bool depthTest = state.depthTest, depthWrite = state.depthWrite;
    if (!depthTest && !depthWrite) {
      int i = 0;
#if defined(__SSE2__)
      if (lines_) {
        const __m128i weights = Weights(), offsets = Offsets();
        for (; i + 4 <= count; i += 4) {
          auto* at = reinterpret_cast<__m128i*>(pixels + i);
          _mm_storeu_si128(at, detail::ByteLinesFour(_mm_loadu_si128(at), weights, offsets));
        }
      }
#endif
      for (; i < count; ++i) Store(pixels + i, opaque_ ? opaque_color_ : Mixed(Load(pixels + i)));
      return static_cast<std::uint64_t>(count);
    }
    return FillTested(span, depthTest, depthWrite);
  }

 private:
  void FitLines(const std::uint8_t (&channels)[4][256], float keep) {
    detail::ByteLine line[4];
    for (int k = 0; k < 4; ++k)
      if (!detail::ByteLine::Fit(channels[k], keep, line[k])) return;
    for (int k = 0; k < 4; ++k) {
      weights_[2 * k] = static_cast<std::int16_t>(line[k].m >> 7);
      weights_[2 * k + 1] = static_cast<std::int16_t>(line[k].m & 127);
      offsets_[k] = line[k].c;
    }
    lines_ = true;
  }
#if defined(__SSE2__)
  __m128i Weights() const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights_)); }
  __m128i Offsets() const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets_)); }
#endif
  static std::uint32_t Word(const Color32& c) {
    std::uint32_t w;
    std::memcpy(&w, &c, sizeof w);
    return w;
  }
  static std::uint32_t Load(const Color32* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static void Store(Color32* p, std::uint32_t w) { std::memcpy(static_cast<void*>(p), &w, sizeof w); }
  // Channel k is byte k of the pixel in memory, at this shift of the word read from it.
  static constexpr unsigned Shift(unsigned channel) {
    return std::endian::native == std::endian::little ? 8 * channel : 24 - 8 * channel;
  }
  std::uint32_t Mixed(std::uint32_t d) const {
    return r_[(d >> Shift(0)) & 255u] | g_[(d >> Shift(1)) & 255u] | b_[(d >> Shift(2)) & 255u] |
           a_[(d >> Shift(3)) & 255u];
  }

  // With the depth test, four pixels at a time where SSE has them: each pixel's depth is
  // z0 + dz · i in the same float operations as one at a time, and the test, the colour and the
  // depth written are chosen per pixel by the comparison's mask.
  std::uint64_t FillTested(const Span& span, bool depthTest, bool depthWrite) const {
    Color32* const pixels = span.pixels;
    float* const depth = span.depth;
    const int count = span.count;
    const float z0 = span.base[kDepth], dz = span.step[kDepth];
    std::uint64_t written = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128 z0s = _mm_set1_ps(z0), dzs = _mm_set1_ps(dz);
    const __m128i fours = _mm_set1_epi32(4);
    const __m128i weights = Weights(), offsets = Offsets();
    __m128i index = _mm_setr_epi32(0, 1, 2, 3);
    for (; i + 4 <= count; i += 4, index = _mm_add_epi32(index, fours)) {
      const __m128 z = _mm_add_ps(z0s, _mm_mul_ps(dzs, _mm_cvtepi32_ps(index)));
      const __m128 old = _mm_loadu_ps(depth + i);
      const __m128 pass = depthTest ? _mm_cmplt_ps(z, old) : _mm_castsi128_ps(_mm_set1_epi32(-1));
      const int bits = _mm_movemask_ps(pass);
      if (bits == 0) continue;
      const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
      __m128i now;
      if (opaque_) {
        now = _mm_set1_epi32(static_cast<int>(opaque_color_));
      } else if (lines_) {
        now = detail::ByteLinesFour(was, weights, offsets);
      } else {
        alignas(16) std::uint32_t words[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), was);
        for (std::uint32_t& w : words) w = Mixed(w);
        now = _mm_load_si128(reinterpret_cast<const __m128i*>(words));
      }
      const __m128i mask = _mm_castps_si128(pass);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i),
                       _mm_or_si128(_mm_and_si128(mask, now), _mm_andnot_si128(mask, was)));
      if (depthWrite) _mm_storeu_ps(depth + i, _mm_or_ps(_mm_and_ps(pass, z), _mm_andnot_ps(pass, old)));
      written += static_cast<std::uint64_t>((bits & 1) + ((bits >> 1) & 1) + ((bits >> 2) & 1) + (bits >> 3));
    }
#endif
    for (; i < count; ++i) {
      const float z = z0 + dz * static_cast<float>(i);
      if (depthTest && !(z < depth[i])) continue;
      Store(pixels + i, opaque_ ? opaque_color_ : Mixed(Load(pixels + i)));
      if (depthWrite) depth[i] = z;
      ++written;
    }
    return written;
  }

  bool opaque_, visible_;
  bool lines_ = false;
  std::uint32_t opaque_color_;
  std::int16_t weights_[8] = {};  // each channel's line as (m >> 7, m & 127), in byte order
  std::int32_t offsets_[4] = {};
  std::uint32_t r_[256], g_[256], b_[256], a_[256];
};

// Whether a byte read as a unit colour and written back is that byte again, for every byte: then an
// untinted texel is stored as it was sampled, which is what the blit below relies on.
bool BytesRoundTrip() {
  static const bool ok = [] {
    for (int v = 0; v < 256; ++v)
      if (ToByte(Unit()[static_cast<std::size_t>(v)]) != v) return false;
    return true;
  }();
  return ok;
}

}  // namespace

namespace {
// Below these a triangle's rows are worked out every time rather than recorded.
constexpr std::size_t kRecordMinColumns = 64;
constexpr std::int64_t kRecordMinRows = 32;
}  // namespace

// A picture of one flat colour on a screen-aligned quad without depth (the camera picture behind the
// view, a raw image, a sprite, a glyph). Each row's texel spans are its own, stepped from its first
// pixel as the per-pixel work steps them; but rows starting at the same column have the same spans,
// and rows starting elsewhere mostly so, so the spans are kept per column of the triangle, and with
// them the step across of the two texel rows last read: a column whose span is unchanged keeps its
// mixes, which is what spares most of the sampling. A clear texel is skipped, and the rest tinted,
// stored or blended, each exactly as the per-pixel work does it.
struct detail::BlitColumns {
  std::int64_t origin = 0;  // the triangle's first column
  std::size_t from = 0;     // columns from here on (from the origin) hold the spans of a row starting here
  bool made = false;
  std::vector<TexelSpan> spans;
  std::vector<TexelSpan> fresh;  // scratch: the spans of the row at hand
  std::vector<int> nearest;
  struct Across {
    int texelRow = -1;
    std::size_t from = 0;  // columns from here on hold its mix
    std::vector<std::uint64_t> mixed;  // per column, MixAcross of that texel row
  };
  Across across[2];

  SpanRecordings recordings;  // what the rows of recent large triangles did, to do again

  // A triangle's columns; its rows, the picture's width and how it is sampled decide whether what
  // its rows do is worth recording (bilinear only: the nearest texels are not recorded).
  void Begin(const std::array<std::int64_t, 6>& corners, std::int64_t firstColumn, std::int64_t lastColumn,
             std::int64_t rows, const TexelGrid& grid, TextureWrap wrap, bool bilinear) {
    origin = firstColumn;
    const std::size_t size = static_cast<std::size_t>(lastColumn - firstColumn + 1);
    recordings.Begin({corners, firstColumn, size, grid.width, static_cast<int>(wrap)},
                     bilinear && size >= kRecordMinColumns && rows >= kRecordMinRows);
    from = size;
    made = false;
    spans.resize(size);
    fresh.resize(size);
    nearest.resize(size);
    for (Across& a : across) {
      a.texelRow = -1;
      a.mixed.resize(size);
    }
  }

  // The spans of a row starting at column `lo` to the triangle's last, `u` its coordinate (divided by
  // w) at its first pixel; a mix kept for a column whose span changes is made again.
  void Columns(const TexelGrid& grid, std::int64_t lo, float u, float stepU, float w, TextureWrap wrap) {
    const std::size_t start = static_cast<std::size_t>(lo - origin);
    std::span<const SpanChange> changes;
    if (recordings.Next({lo, std::bit_cast<std::uint32_t>(u), std::bit_cast<std::uint32_t>(stepU),
                         std::bit_cast<std::uint32_t>(w)},
                        changes)) {
      for (const SpanChange& c : changes) Take(grid, c.column, c.span);
      from = start;
      made = true;
      return;
    }
    if (start == from && made) return;  // the last row started here too: the same spans
    made = true;
    SpansAlong(u, stepU, w, grid.width, wrap, spans.size() - start, fresh.data() + start, nearest.data() + start);
    const std::size_t kept = std::max(start, std::min(from, spans.size()));
    Remake(grid, start, kept);
    // Where the kept spans hold: mostly the same, so compared a run at a time as bytes.
    constexpr std::size_t kRun = 16;
    static_assert(sizeof(TexelSpan) == 3 * sizeof(int), "no padding bytes to compare");
    for (std::size_t i = kept; i < spans.size(); i += kRun) {
      const std::size_t end = std::min(i + kRun, spans.size());
      if (std::memcmp(fresh.data() + i, spans.data() + i, (end - i) * sizeof(TexelSpan)) == 0) continue;
      for (std::size_t j = i; j < end; ++j) {
        const TexelSpan& s = fresh[j];
        const TexelSpan& k = spans[j];
        if (k.first != s.first || k.second != s.second || k.weight != s.weight) Remake(grid, j, j + 1);
      }
    }
    from = start;
  }

  // Columns [begin, end) take the fresh spans, and the mixes kept for them are made again.
  void Remake(const TexelGrid& grid, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      Take(grid, i, fresh[i]);
      recordings.Changed(i, fresh[i]);
    }
  }
  void Take(const TexelGrid& grid, std::size_t i, const TexelSpan s) {
    spans[i] = s;
    for (Across& a : across)
      if (a.texelRow >= 0 && i >= a.from) {
        const Color32* row = &grid.at(0, a.texelRow);
        a.mixed[i] = MixAcross(row[s.first], row[s.second], s.weight);
      }
  }

  // The step across of texel row `y` at every column from `start`, made where it is not kept; `keep`
  // is the other row this span needs, which is not overwritten.
  const std::uint64_t* Row(const TexelGrid& grid, int y, int keep, std::size_t start) {
    Across* slot = nullptr;
    for (Across& a : across)
      if (a.texelRow == y) slot = &a;
    if (slot == nullptr) {
      slot = across[0].texelRow == keep ? &across[1] : &across[0];
      slot->texelRow = y;
      slot->from = spans.size();
    }
    if (start < slot->from) {
      const Color32* row = &grid.at(0, y);
      std::size_t i = start;
#if defined(__SSE2__)
      for (; i + 2 <= slot->from; i += 2) {
        const TexelSpan& s0 = spans[i];
        const TexelSpan& s1 = spans[i + 1];
        MixAcrossTwo(row[s0.first], row[s0.second], s0.weight, row[s1.first], row[s1.second], s1.weight,
                     slot->mixed.data() + i);
      }
#endif
      for (; i < slot->from; ++i) slot->mixed[i] = MixAcross(row[spans[i].first], row[spans[i].second], spans[i].weight);
      slot->from = start;
    }
    return slot->mixed.data() + start;
  }
};

void detail::BlitColumnsDeleter::operator()(BlitColumns* columns) const { delete columns; }

std::size_t Rasterizer::keptSpanBytes() const { return blit_ ? blit_->recordings.bytes() : 0; }

namespace {

// kTinted: the texel times a flat colour other than white; untinted, an opaque texel is stored as
// sampled (see BytesRoundTrip).
template <bool kTinted>
std::uint64_t BlitSpan(const Span& span, const Color& flat, const detail::TexelSpan& y, const std::uint64_t* top,
                       const std::uint64_t* bottom, const Color32* nearestRow, const int* nearestCols) {
  Color32* const pixels = span.pixels;
  const int count = span.count;
  const float* const unit = Unit().data();
  const Color tint = flat;
  // One sampled texel into pixel i; whether it wrote.
  auto put = [&](int i, const Color32 t) -> std::uint64_t {
    if (t.a == 0) return 0;  // whatever the tint, its alpha times 0 is not above 0
    if constexpr (kTinted) {
      const Color src{tint.r * unit[t.r], tint.g * unit[t.g], tint.b * unit[t.b], tint.a * unit[t.a]};
      if (!(src.a > 0.0f)) return 0;
      if (src.a >= 1.0f) pixels[i] = {ToByte(src.r), ToByte(src.g), ToByte(src.b), 255};
      else Blend(pixels[i], src);
    } else {
      if (t.a == 255) pixels[i] = {t.r, t.g, t.b, 255};
      else Blend(pixels[i], Color{unit[t.r], unit[t.g], unit[t.b], unit[t.a]});
    }
    return 1;
  };
  std::uint64_t written = 0;
  int i = 0;
#if defined(__SSE2__)
  // Four texels mixed up at once; untinted and all opaque, they are the four pixels as they stand,
  // and untinted otherwise they are put four at a time too.
  if (top != nullptr)
    for (; i + 4 <= count; i += 4) {
      const __m128i texels = detail::MixUpFour(top + i, bottom + i, y.weight);
      if (!kTinted && (_mm_movemask_epi8(_mm_cmpeq_epi8(texels, _mm_set1_epi8(-1))) & 0x8888) == 0x8888) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), texels);
        written += 4;
        continue;
      }
      if constexpr (!kTinted) {
        __m128i* const at = reinterpret_cast<__m128i*>(pixels + i);
        int clear = 0;
        _mm_storeu_si128(at, detail::BlendTexelsSse(texels, _mm_loadu_si128(at), clear));
        written += static_cast<std::uint64_t>(4 - clear);
        continue;
      }
      alignas(16) Color32 four[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(four), texels);
      for (int j = 0; j < 4; ++j) written += put(i + j, four[j]);
    }
#endif
  for (; i < count; ++i)
    written += put(i, top != nullptr ? detail::MixUp(top[i], bottom[i], y.weight) : nearestRow[nearestCols[i]]);
  return written;
}

std::uint64_t Blit(detail::BlitColumns& c, const Span& span, const DrawState& state, const Color& flat,
                   const detail::TexelGrid& grid, std::int64_t lo) {
  const float w = 1.0f / (span.base[kInvW] + span.step[kInvW] * 0.0f);
  c.Columns(grid, lo, span.base[kU], span.step[kU], w, state.wrap);
  const std::size_t start = static_cast<std::size_t>(lo - c.origin);
  const detail::TexelRow row = detail::RowOf(grid, (span.base[kV] + span.step[kV] * 0.0f) * w, state.filter, state.wrap);
  const bool bilinear = state.filter != TextureFilter::Nearest;
  const std::uint64_t *top = nullptr, *bottom = nullptr;
  const Color32* nearestRow = bilinear ? nullptr : &grid.at(0, row.nearest);
  if (bilinear) {
    top = c.Row(grid, row.y.first, row.y.second, start);
    bottom = c.Row(grid, row.y.second, row.y.first, start);
  }
  const int* nearestCols = c.nearest.data() + start;
  const bool white = flat.r == 1.0f && flat.g == 1.0f && flat.b == 1.0f && flat.a == 1.0f && BytesRoundTrip();
  return white ? BlitSpan<false>(span, flat, row.y, top, bottom, nearestRow, nearestCols)
               : BlitSpan<true>(span, flat, row.y, top, bottom, nearestRow, nearestCols);
}

// Below this many pixels a triangle's table costs more than blending each pixel.
constexpr std::int64_t kFlatTableMinPixels = 512;
// Below this many pixels a triangle is drawn without asking whether its picture is all clear.
constexpr std::int64_t kClearScanMinPixels = 4096;

}  // namespace

namespace {

// Over the whole triangle, how far 1/w may drift (relative to it), and a texture coordinate (in texels),
// for the drift to count as none.
constexpr double kFacingDrift = 1e-6;
constexpr double kTexelDrift = 1.0 / 1024;

}  // namespace

// Every member is set for each corner drawn (DrawPolygon), so a polygon's array of them is left
// unset when made: zeroing it cost more than many small triangles' own setup.
struct Rasterizer::Corner {
  std::int64_t X, Y;  // subpixels
  double x, y;        // pixels, the snapped position
  float attr[kAttributes];
};

// A quad facing the camera (a camera-space canvas: the camera picture behind the view, a panel) has
// one w at every corner but for the last bits of the float arithmetic that placed it, and one texture
// row per screen row and column per screen column but for the same bits; then it would miss the
// shortcuts of a constant 1/w and of a screen-aligned picture. Drifts too small to move a texel
// coordinate by a thousandth of a texel across the whole triangle are taken as none.
void Rasterizer::SnapFacing(const Corner& origin, std::int64_t rows, std::int64_t cols, const Picture* texture,
                            double gx[], double gy[]) {
  const double invW = origin.attr[kInvW];
  if (gx[kInvW] == 0 && gy[kInvW] == 0) return;
  const double limit = kFacingDrift * std::fabs(invW);
  if (!(std::fabs(gx[kInvW]) * static_cast<double>(cols) <= limit) ||
      !(std::fabs(gy[kInvW]) * static_cast<double>(rows) <= limit))
    return;
  gx[kInvW] = gy[kInvW] = 0;
  if (texture == nullptr || !(invW != 0)) return;
  const double w = 1.0 / invW;
  if (std::fabs(gy[kU] * w) * static_cast<double>(rows) * texture->width <= kTexelDrift) gy[kU] = 0;
  if (std::fabs(gx[kV] * w) * static_cast<double>(cols) * texture->height <= kTexelDrift) gx[kV] = 0;
}

DrawState DrawState::For(const Material& material) {
  DrawState s;
  s.texture = material.texture.get();
  s.filter = material.filter;
  s.wrap = material.wrap;
  s.tint = material.color;
  s.blend = material.transparent;
  s.depthWrite = !material.transparent;
  return s;
}

bool Rasterizer::Usable(const RenderTarget& target) {
  if (target.width() <= 0 || target.height() <= 0) return false;
  if (target.width() > kMaxSide || target.height() > kMaxSide) {
    warn_("side", Cat("render target ", target.width(), " x ", target.height(), " is larger than ", kMaxSide,
                      " pixels a side; nothing is drawn into it"));
    return false;
  }
  if (!target.consistent()) {
    warn_("sizes", Cat("render target ", target.width(), " x ", target.height(),
                       ": its colour and depth buffers do not hold that many entries; nothing is drawn into it"));
    return false;
  }
  return true;
}

void Rasterizer::DrawTriangle(RenderTarget& target, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                              const DrawState& state) {
  // Into a kept polygon: making one sets all its corners.
  triangle_.vertices[0] = a;
  triangle_.vertices[1] = b;
  triangle_.vertices[2] = c;
  triangle_.count = 3;
  DrawPolygon(target, triangle_, state);
}

namespace {

// Whether the polygon writes every pixel of a width × height target with alpha 1: a rectangle of the
// screen reaching past every edge, one w and one colour at every corner (so clipping keeps both
// exactly and no attribute varies), opaque in the colour the triangles recover from it times the tint
// and in every texel, and no depth test to turn a pixel away.
bool WritesEveryPixelOpaque(const ClipPolygon& polygon, const DrawState& state, int width, int height,
                            PictureAlpha& texels) {
  if (polygon.count != 4 || state.depthTest) return false;
  const ClipVertex& first = polygon.vertices[0];
  const float w = first.position.w;
  if (!(w > 1e-20f) || !std::isfinite(w)) return false;
  const float invW = 1.0f / w;
  double xs[4], ys[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const ClipVertex& v = polygon.vertices[i];
    if (v.position.w != w || !(v.position.z >= 0.0f && v.position.z <= w)) return false;
    if (v.color.r != first.color.r || v.color.g != first.color.g || v.color.b != first.color.b ||
        v.color.a != first.color.a)
      return false;
    xs[i] = (static_cast<double>(v.position.x) * invW * 0.5 + 0.5) * width;
    ys[i] = (static_cast<double>(v.position.y) * invW * 0.5 + 0.5) * height;
  }
  const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  if (!(x0 <= 0 && y0 <= 0 && x1 >= width && y1 >= height)) return false;
  int corners = 0;  // one bit per corner of the rectangle, so all four must be there
  for (std::size_t i = 0; i < 4; ++i) {
    if ((xs[i] != x0 && xs[i] != x1) || (ys[i] != y0 && ys[i] != y1)) return false;
    corners |= 1 << ((xs[i] == x1 ? 1 : 0) + (ys[i] == y1 ? 2 : 0));
  }
  if (corners != 15) return false;
  if (!state.blend) return true;
  // The alpha as FillTriangle recovers it from the corner (alpha / w, times w).
  const float alpha = (first.color.a * invW) * (1.0f / invW) * state.tint.a;
  if (!(alpha >= 1.0f)) return false;
  return state.texture == nullptr || !detail::Sampleable(*state.texture) || texels.AllOpaque(*state.texture);
}

}  // namespace

void Rasterizer::DeferClear(RenderTarget& target, ColorClear clear) {
  if (clearTarget_ != nullptr && clearTarget_ != &target) Flush();
  clearTarget_ = &target;
  clear_ = std::move(clear);
}

void Rasterizer::Flush() {
  if (clearTarget_ == nullptr) return;
  RenderTarget& target = *clearTarget_;
  clearTarget_ = nullptr;
  alpha_.Forget(target.color);
  layer_.Forget(target.color);
  FillColor(clear_, target);
  clear_ = {};
}

bool Rasterizer::SettleClear(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) {
  if (clearTarget_ == nullptr) return false;
  if (state.texture == &clearTarget_->color) Flush();  // a camera's picture drawn from: it must be there
  if (clearTarget_ != &target) return false;
  if (WritesEveryPixelOpaque(polygon, state, target.width(), target.height(), alpha_)) {
    clearTarget_ = nullptr;
    clear_ = {};
    ++clearsLeftOut_;
    return TakeAsClear(target, polygon, state) || TakeKeptLayer(target, polygon, state);
  }
  Flush();
  return false;
}

// A flat colour over every pixel, written opaquely, is itself a solid clear: it waits in the place of
// the one it left out, so a picture over the whole screen drawn next (a backdrop colour under a
// background picture) leaves it out in turn. Only where a clear was waiting, so inside a picture
// whose close fills it.
bool Rasterizer::TakeAsClear(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) {
  if (state.depthWrite || (state.texture != nullptr && detail::Sampleable(*state.texture))) return false;
  // The colour as FillTriangle recovers it from the first corner (colour / w, times w) and tints it;
  // clipping keeps a colour and a w that are the same at every corner exactly.
  const ClipVertex& v = polygon.vertices[0];
  const float invW = 1.0f / v.position.w, w = 1.0f / invW;
  auto channel = [&](float c, float tint) { return ToByte(c * invW * w * tint); };
  ColorClear solid;
  solid.kind = ColorClear::Kind::Solid;
  solid.solid = {channel(v.color.r, state.tint.r), channel(v.color.g, state.tint.g), channel(v.color.b, state.tint.b),
                 255};
  DeferClear(target, std::move(solid));
  pixelsWritten_ += static_cast<std::uint64_t>(target.width()) * static_cast<std::uint64_t>(target.height());
  return true;
}

// A picture over every pixel, drawn as the last frame drew it: its kept pixels (FirstLayer.h).
bool Rasterizer::TakeKeptLayer(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) {
  if (state.depthWrite || state.texture == nullptr || !detail::Sampleable(*state.texture)) return false;
  std::vector<std::uint8_t> key = FirstLayer::Key(polygon, state, target.width(), target.height());
  std::uint64_t written = 0;
  if (layer_.Take(key, target.color.pixels, written)) {
    pixelsWritten_ += written;
    ++layersCopied_;
    return true;
  }
  if (layer_.Worth(key)) capture_ = std::move(key);
  return false;
}

void Rasterizer::DrawPolygon(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) {
  if (!Usable(target)) return;
  if (SettleClear(target, polygon, state)) return;
  alpha_.Forget(target.color);
  layer_.Forget(target.color);
  // A layer SettleClear found worth keeping is kept once drawn (and dropped if the draw returns early).
  const std::vector<std::uint8_t> capture = std::move(capture_);
  capture_.clear();
  const std::uint64_t before = pixelsWritten_;
  const bool inside = InsideViewVolume(polygon);
  if (!inside) ClipConvex(polygon, clipped_, clipScratch_);
  const ClipPolygon& clipped = inside ? polygon : clipped_;
  if (clipped.count < 3) return;
  const double w = target.width();
  const double h = target.height();
  std::array<Corner, ClipPolygon::kCapacity> corners;
  for (int i = 0; i < clipped.count; ++i) {
    const ClipVertex& v = clipped.vertices[static_cast<std::size_t>(i)];
    // Inside the volume w >= z >= 0; w == 0 only for a polygon squeezed onto the eye.
    if (!(v.position.w > 1e-20f)) return;
    const float invW = 1.0f / v.position.w;
    const double sx = (static_cast<double>(v.position.x) * invW * 0.5 + 0.5) * w;
    const double sy = (static_cast<double>(v.position.y) * invW * 0.5 + 0.5) * h;
    Corner& k = corners[static_cast<std::size_t>(i)];
    k.X = static_cast<std::int64_t>(std::floor(sx * kSubpixels + 0.5));
    k.Y = static_cast<std::int64_t>(std::floor(sy * kSubpixels + 0.5));
    k.x = static_cast<double>(k.X) / kSubpixels;
    k.y = static_cast<double>(k.Y) / kSubpixels;
    k.attr[kDepth] = v.position.z * invW;
    k.attr[kInvW] = invW;
    k.attr[kU] = v.uv.x * invW;
    k.attr[kV] = v.uv.y * invW;
    k.attr[kR] = v.color.r * invW;
    k.attr[kG] = v.color.g * invW;
    k.attr[kB] = v.color.b * invW;
    k.attr[kA] = v.color.a * invW;
  }
  if (state.depthWrite) MarkDepthWritten(target, corners.data(), clipped.count);
  for (int i = 1; i + 1 < clipped.count; ++i)
    FillTriangle(target, corners[0], corners[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>(i) + 1],
                 state);
  if (!capture.empty()) layer_.Keep(capture, state.texture->stamp(), target.color.pixels, pixelsWritten_ - before);
}

// The box of pixel centres the polygon may cover, as FillTriangle finds it.
void Rasterizer::MarkDepthWritten(RenderTarget& target, const Corner* corners, int count) {
  std::int64_t minX = corners[0].X, maxX = corners[0].X, minY = corners[0].Y, maxY = corners[0].Y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, corners[i].X);
    maxX = std::max(maxX, corners[i].X);
    minY = std::min(minY, corners[i].Y);
    maxY = std::max(maxY, corners[i].Y);
  }
  auto first = [](std::int64_t lowest, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(CeilDiv(lowest - kHalf, kSubpixels), 0, size));
  };
  auto end = [](std::int64_t highest, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(FloorDiv(highest - kHalf, kSubpixels) + 1, 0, size));
  };
  target.DepthWritten(first(minY, target.height()), end(maxY, target.height()), first(minX, target.width()),
                      end(maxX, target.width()));
}

void Rasterizer::FillTriangle(RenderTarget& target, const Corner& a, const Corner& b, const Corner& c,
                              const DrawState& state) {
  const Corner* v0 = &a;
  const Corner* v1 = &b;
  const Corner* v2 = &c;
  std::int64_t area = (v1->X - v0->X) * (v2->Y - v0->Y) - (v1->Y - v0->Y) * (v2->X - v0->X);
  if (area == 0) return;
  if (area < 0) std::swap(v1, v2);

  auto makeEdge = [](const Corner& p, const Corner& q) {
    const std::int64_t dx = q.X - p.X;
    const std::int64_t dy = q.Y - p.Y;
    const bool topLeft = dy < 0 || (dy == 0 && dx < 0);
    return Edge{dx, dy, p.X, p.Y, topLeft ? 0 : -1};
  };
  const Edge edges[3] = {makeEdge(*v0, *v1), makeEdge(*v1, *v2), makeEdge(*v2, *v0)};

  const int width = target.width();
  const int height = target.height();
  const std::int64_t minX = std::min({v0->X, v1->X, v2->X}), maxX = std::max({v0->X, v1->X, v2->X});
  const std::int64_t minY = std::min({v0->Y, v1->Y, v2->Y}), maxY = std::max({v0->Y, v1->Y, v2->Y});
  const std::int64_t rowLo = std::max<std::int64_t>(0, CeilDiv(minY - kHalf, kSubpixels));
  const std::int64_t rowHi = std::min<std::int64_t>(height - 1, FloorDiv(maxY - kHalf, kSubpixels));
  const std::int64_t colLo = std::max<std::int64_t>(0, CeilDiv(minX - kHalf, kSubpixels));
  const std::int64_t colHi = std::min<std::int64_t>(width - 1, FloorDiv(maxX - kHalf, kSubpixels));
  if (rowLo > rowHi || colLo > colHi) return;
  // A blended picture clear in every texel writes nothing, in colour or depth (a render target whose
  // camera saw nothing this frame, shown full screen); small ones are not worth the look.
  const std::int64_t box = (rowHi - rowLo + 1) * (colHi - colLo + 1);
  if (shortcuts && state.blend && box >= kClearScanMinPixels && state.texture != nullptr &&
      detail::Sampleable(*state.texture) && alpha_.AllClear(*state.texture)) {
    ++clearDrawsLeftOut_;
    return;
  }

  // Attribute planes A(x, y) = A0 + gx (x − x0) + gy (y − y0), from the snapped positions.
  const double ex1 = v1->x - v0->x, ey1 = v1->y - v0->y, ex2 = v2->x - v0->x, ey2 = v2->y - v0->y;
  const double det = ex1 * ey2 - ex2 * ey1;
  double gx[kAttributes], gy[kAttributes];
  for (int i = 0; i < kAttributes; ++i) {
    const double d1 = static_cast<double>(v1->attr[i]) - v0->attr[i];
    const double d2 = static_cast<double>(v2->attr[i]) - v0->attr[i];
    gx[i] = (d1 * ey2 - d2 * ey1) / det;
    gy[i] = (d2 * ex1 - d1 * ex2) / det;
  }
  const bool textured = state.texture != nullptr && detail::Sampleable(*state.texture);
  if (shortcuts) SnapFacing(*v0, rowHi - rowLo + 1, colHi - colLo + 1, textured ? state.texture : nullptr, gx, gy);
  bool varyingColor = false;
  for (int i = kR; i <= kA; ++i)
    if (gx[i] != 0 || gy[i] != 0) varyingColor = true;
  // Colours divided by w are not constant under perspective even for one colour, so compare the
  // recovered colours instead.
  auto colorOf = [](const Corner& k) {
    const float w = 1.0f / k.attr[kInvW];
    return Color{k.attr[kR] * w, k.attr[kG] * w, k.attr[kB] * w, k.attr[kA] * w};
  };
  const Color c0 = colorOf(*v0);
  if (varyingColor) {
    const Color c1 = colorOf(*v1), c2 = colorOf(*v2);
    varyingColor = std::fabs(c0.r - c1.r) + std::fabs(c0.g - c1.g) + std::fabs(c0.b - c1.b) + std::fabs(c0.a - c1.a) +
                       std::fabs(c0.r - c2.r) + std::fabs(c0.g - c2.g) + std::fabs(c0.b - c2.b) +
                       std::fabs(c0.a - c2.a) >
                   1e-6f;
  }
  const Color flat = Multiply(c0, state.tint);
  DrawState drawState = state;
  if (!textured) drawState.texture = nullptr;
  const bool affine = shortcuts && gx[kInvW] == 0 && gy[kInvW] == 0;
  const SpanShader shade = ShaderFor(textured, varyingColor, state.blend, affine, shortcuts);
  // Opaque drawing of a flat colour writes it whatever its alpha, as the blend does at alpha 1.
  const bool flatFill = shortcuts && !textured && !varyingColor &&
                        (!state.blend || box >= kFlatTableMinPixels);
  // Made only where it is used: an empty std::optional of it zeroed its 4 KiB of tables for every
  // triangle, more than a small triangle's own work.
  static_assert(std::is_trivially_destructible_v<FlatFill>);
  alignas(FlatFill) unsigned char fillSpace[sizeof(FlatFill)];
  const FlatFill* fill =
      flatFill ? new (fillSpace) FlatFill(state.blend ? flat : Color{flat.r, flat.g, flat.b, 1.0f}) : nullptr;
  const bool blit = shortcuts && textured && affine && !varyingColor && state.blend && !state.depthTest &&
                    !state.depthWrite && gx[kV] == 0 && gy[kU] == 0;
  detail::TexelGrid grid{nullptr, 0, 0};
  if (blit) {
    grid = {state.texture->pixels.data(), state.texture->width, state.texture->height};
    if (!blit_) blit_.reset(new detail::BlitColumns);
    blit_->Begin({v0->X, v0->Y, v1->X, v1->Y, v2->X, v2->Y}, colLo, colHi, rowHi - rowLo + 1, grid, state.wrap,
                 state.filter != TextureFilter::Nearest);
  }

  // A row whose depth nobody wrote holds the far plane, which every depth of a triangle whose corners
  // are all nearer passes: there the draw needs neither the test nor the depth buffer's memory. The
  // margin covers the rounding of a depth stepped along a span.
  const bool untestedRows = shortcuts && state.depthTest && !state.depthWrite &&
                            std::max({v0->attr[kDepth], v1->attr[kDepth], v2->attr[kDepth]}) + 1e-6f < 1.0f;
  DrawState untested = drawState;
  untested.depthTest = false;

  Color32* pixels = target.color.pixels.data();
  float* depth = target.depth.data();
  for (std::int64_t row = rowLo; row <= rowHi; ++row) {
    const std::int64_t py = row * kSubpixels + kHalf;
    std::int64_t lo = colLo, hi = colHi;
    for (const Edge& e : edges) e.Constrain(py, lo, hi);
    if (lo > hi) continue;
    // Attribute values at the centre of the span's first pixel; later pixels step from there, so no
    // error builds up along the row.
    Span span;
    const double ox = static_cast<double>(lo) + 0.5 - v0->x;
    const double oy = static_cast<double>(row) + 0.5 - v0->y;
    for (int i = 0; i < kAttributes; ++i) {
      span.base[i] = static_cast<float>(v0->attr[i] + gx[i] * ox + gy[i] * oy);
      span.step[i] = static_cast<float>(gx[i]);
    }
    const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(lo);
    span.pixels = pixels + first;
    span.depth = depth + first;
    span.count = static_cast<int>(hi - lo + 1);
    if (blit) {
      pixelsWritten_ += Blit(*blit_, span, drawState, flat, grid, lo);
      continue;
    }
    const DrawState& rowState =
        untestedRows && !target.DepthMayBeNear(static_cast<int>(row), static_cast<int>(lo), static_cast<int>(hi))
            ? untested
            : drawState;
    pixelsWritten_ += fill ? fill->Fill(span, rowState) : shade(span, rowState, flat);
  }
}


void Rasterizer::DrawQuad(const Camera& camera, RenderTarget& target, const Vector3 worldCorners[4], Color color,
                          const Picture* texture, Rect uv, bool depthTest) {
  if (!Usable(target)) return;
  std::string problem;
  const auto projection = Projection::Of(camera, target.width(), target.height(), &problem);
  if (!projection) {
    warn_(Cat("camera ", problem), Cat("DrawQuad: camera \"", camera.name(), "\" cannot render: ", problem));
    return;
  }
  DrawQuad(*projection, target, worldCorners, color, texture, uv, depthTest);
}

void Rasterizer::DrawQuad(const Projection& projection, RenderTarget& target, const Vector3 worldCorners[4],
                          Color color, const Picture* texture, Rect uv, bool depthTest) {
  for (int i = 0; i < 4; ++i) {
    const Vector3& p = worldCorners[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      warn_("quad corner", "DrawQuad: a corner is not finite; that quad (and any later such quad) is not drawn");
      return;
    }
  }
  Vector4 clip[4];
  for (int i = 0; i < 4; ++i) clip[i] = projection.ToClip(worldCorners[i]);
  DrawPolygon(target, QuadPolygon(clip, uv), QuadState(texture, color, depthTest));
}

void Rasterizer::DrawScreenQuad(RenderTarget& target, const Vector2 screenCorners[4], Color color,
                                const Picture* texture, Rect uv) {
  if (!Usable(target)) return;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(screenCorners[i].x) || !std::isfinite(screenCorners[i].y)) {
      warn_("screen corner",
            "DrawScreenQuad: a corner is not finite; that quad (and any later such quad) is not drawn");
      return;
    }
  const float w = static_cast<float>(target.width());
  const float h = static_cast<float>(target.height());
  Vector4 clip[4];
  for (int i = 0; i < 4; ++i)
    clip[i] = {screenCorners[i].x / w * 2.0f - 1.0f, screenCorners[i].y / h * 2.0f - 1.0f, 0.0f, 1.0f};
  DrawPolygon(target, QuadPolygon(clip, uv), QuadState(texture, color, false));
}

}  // namespace lotus
