// The rasteriser's shortcuts against its per-pixel work: a flat colour over a large area (a table per
// triangle, or a plain fill) and screen-aligned or camera-facing textured quads (one 1/w and one
// texel row per span) must give the very bytes that every pixel's own arithmetic gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "media/PictureTesting.h"
#include "platform/render/CameraClear.h"
#include "platform/render/PixelBlend.h"
#include "platform/render/Projection.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/SoftwareBackend.h"
#include "platform/render/TextureSampler.h"
#include "render/RenderFixture.h"

namespace lotus {
namespace {

// 256 columns: column i holds i in every channel, so each byte value meets the blend once per row.
RenderTarget EveryByte(int rows) {
  RenderTarget t(256, rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto v = static_cast<std::uint8_t>(x);
      t.color.at(x, y) = {v, v, v, v};
    }
  return t;
}

// A quad of target pixels at clip depth z and clip w (constant over the quad, as for a quad facing the
// camera), corners bottom left, top left, top right, bottom right.
ClipPolygon Quad(const RenderTarget& t, float x0, float y0, float x1, float y1, float z, float w) {
  const float W = static_cast<float>(t.width()), H = static_cast<float>(t.height());
  const Vector2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ClipPolygon poly;
  poly.count = 4;
  for (int i = 0; i < 4; ++i)
    poly.vertices[static_cast<std::size_t>(i)] = {
        Vector4{(corners[i].x / W * 2 - 1) * w, (corners[i].y / H * 2 - 1) * w, z * w, w}, uvs[i], Color::White()};
  return poly;
}

// Draws with and without the shortcuts into copies of `start`; both results and pixel counts.
struct Both {
  RenderTarget fast, slow;
  std::uint64_t fastWritten, slowWritten;
};
template <typename Draw>
Both DrawBoth(const RenderTarget& start, Draw draw) {
  Both b{start, start, 0, 0};
  Rasterizer fast, slow;
  slow.shortcuts = false;
  draw(fast, b.fast);
  draw(slow, b.slow);
  b.fastWritten = fast.pixelsWritten();
  b.slowWritten = slow.pixelsWritten();
  return b;
}

TEST(RasterizerShortcuts, AFlatColourGivesTheBytesOfBlendingEachPixel) {
  // With the ones whose blend is no line (beyond ToByte's clamp) and a colour of the cards.
  const Color colours[] = {{0.8f, 0.3f, 0.1f, 0.5f},   {1, 1, 1, 0.01f},           {0.2f, 0.9f, 0.6f, 0.999f},
                           {0.4f, 0.5f, 0.6f, 1.0f},   {0.4f, 0.5f, 0.6f, 0.0f},   {0.33f, 0.66f, 0.99f, 0.37f},
                           {1.5f, -0.5f, 0.5f, 0.6f},  {0.08f, 0.08f, 0.1f, 0.72f}};
  for (const Color& c : colours)
    for (bool blend : {true, false})
      for (bool depth : {false, true}) {
        RenderTarget start = EveryByte(8);
        // Nearer in the bottom row and, scattered, in the others: pixels that pass and fail the test
        // side by side.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 256; ++x)
            start.depth[static_cast<std::size_t>(y * 256 + x)] = y == 0 || (x * 7 + y) % 5 == 0 ? 0.2f : 1.0f;
        start.DepthWrittenAnywhere();
        DrawState state;
        state.tint = c;
        state.blend = blend;
        state.depthTest = depth;
        state.depthWrite = depth && !blend;
        const Both b = DrawBoth(start, [&](Rasterizer& r, RenderTarget& t) {
          r.DrawPolygon(t, Quad(t, 0, 0, 256, 8, 0.5f, 1.0f), state);
          r.DrawPolygon(t, Quad(t, 3, 1, 254, 7, 0.4f, 1.0f), state);  // spans of an odd length, over again
        });
        EXPECT_EQ(b.fast.color.pixels, b.slow.color.pixels) << "alpha " << c.a << " blend " << blend << " depth " << depth;
        EXPECT_EQ(b.fast.depth, b.slow.depth);
        EXPECT_EQ(b.fastWritten, b.slowWritten);
      }
}

// Rows where nothing wrote depth take a translucent depth-tested draw without the test; rows beside
// and through a depth-writing draw's box keep it, and a draw at the far plane itself keeps it too.
TEST(RasterizerShortcuts, RowsWithoutDepthTakeTheTestedDrawAsTheTestWould) {
  for (float z : {0.5f, 0.9999999f}) {
    RenderTarget start(64, 48);
    start.color = test::RandomPicture(64, 48, 5, true);
    DrawState wall;
    wall.tint = {0.1f, 0.6f, 0.3f, 1.0f};
    DrawState card;
    card.tint = {0.8f, 0.2f, 0.4f, 0.6f};
    card.blend = true;
    card.depthWrite = false;
    const Both b = DrawBoth(start, [&](Rasterizer& r, RenderTarget& t) {
      r.DrawPolygon(t, Quad(t, 10, 12, 30, 20, 0.3f, 1.0f), wall);
      r.DrawPolygon(t, Quad(t, 0, 0, 64, 48, z, 1.0f), card);
    });
    EXPECT_EQ(b.fast.color.pixels, b.slow.color.pixels) << "z " << z;
    EXPECT_EQ(b.fast.depth, b.slow.depth) << "z " << z;
    EXPECT_EQ(b.fastWritten, b.slowWritten) << "z " << z;
  }
}

TEST(RasterizerShortcuts, TexturedQuadsFacingTheCameraSampleAsEachPixelDoes) {
  const Picture picture = test::RandomPicture(37, 23, 11, false);
  for (TextureFilter filter : {TextureFilter::Bilinear, TextureFilter::Nearest})
    for (TextureWrap wrap : {TextureWrap::Clamp, TextureWrap::Repeat})
      for (float w : {1.0f, 2.5f}) {
        DrawState state;
        state.texture = &picture;
        state.filter = filter;
        state.wrap = wrap;
        state.tint = {0.9f, 0.8f, 1.0f, 0.75f};
        state.depthTest = false;
        state.depthWrite = false;
        state.blend = true;
        RenderTarget start(120, 90);
        start.color = test::RandomPicture(120, 90, 3, true);
        const Both b = DrawBoth(start, [&](Rasterizer& r, RenderTarget& t) {
          r.DrawPolygon(t, Quad(t, 3.25f, 2.5f, 113.5f, 87.75f, 0.5f, w), state);
        });
        EXPECT_EQ(b.fast.color.pixels, b.slow.color.pixels)
            << "filter " << static_cast<int>(filter) << " wrap " << static_cast<int>(wrap) << " w " << w;
        EXPECT_GT(b.fastWritten, 9000u);
      }
}

// A quad that faces the camera, placed by float arithmetic, has corners whose w differ in the last bits:
// the shortcuts take it as facing, and it may then differ from the per-pixel work where a bilinear
// weight rounds to the next 1/256 on either axis (on this noise, where neighbouring texels differ by
// up to 255: two steps of a channel), never in which pixels it covers. A quad that
// is really turned away keeps the per-pixel work's bytes.
TEST(RasterizerShortcuts, AQuadFacingTheCameraBarTheLastBitsIsDrawnAsFacing) {
  const Picture picture = test::RandomPicture(64, 48, 5, false);
  struct Case {
    float drift;  // relative change of w from corner to corner
    int most;     // the largest difference of a channel allowed
  };
  for (const Case c : {Case{1e-7f, 2}, Case{3e-7f, 2}, Case{1e-3f, 0}}) {
    DrawState state;
    state.texture = &picture;
    state.depthTest = false;
    state.depthWrite = false;
    state.blend = true;
    RenderTarget start(160, 120);
    start.color = test::RandomPicture(160, 120, 9, true);
    const Both b = DrawBoth(start, [&](Rasterizer& r, RenderTarget& t) {
      ClipPolygon quad = Quad(t, 0, 0, 160, 120, 0.5f, 2.0f);
      for (int i = 0; i < quad.count; ++i) {
        Vector4& p = quad.vertices[static_cast<std::size_t>(i)].position;
        const float k = 1.0f + c.drift * static_cast<float>(i);
        p = {p.x * k, p.y * k, p.z * k, p.w * k};
      }
      r.DrawPolygon(t, quad, state);
    });
    int most = 0;
    for (std::size_t i = 0; i < b.fast.color.pixels.size(); ++i)
      for (auto channel : {&Color32::r, &Color32::g, &Color32::b, &Color32::a})
        most = std::max(most, std::abs(int{b.fast.color.pixels[i].*channel} - int{b.slow.color.pixels[i].*channel}));
    EXPECT_LE(most, c.most) << "drift " << c.drift;
    EXPECT_EQ(b.fastWritten, b.slowWritten) << "drift " << c.drift;
  }
}

// A label's glyphs on a card turned from the camera: each corner its own w, a picture with a clear
// margin (as the glyphs have) and clear texels among opaque ones, over depth that passes and fails
// the test side by side; four pixels' coordinates worked out at once give the per-pixel bytes.
TEST(RasterizerShortcuts, APictureInPerspectiveIsSampledAsEachPixelDoes) {
  Picture picture = test::RandomPicture(41, 29, 13, false);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (x < 4 || y < 3 || (x * 5 + y * 3) % 11 == 0) picture.at(x, y).a = 0;
      else if ((x + y) % 7 == 0) picture.at(x, y).a = 255;
  for (TextureFilter filter : {TextureFilter::Bilinear, TextureFilter::Nearest})
    for (TextureWrap wrap : {TextureWrap::Clamp, TextureWrap::Repeat})
      for (float alpha : {1.0f, 0.6f})
        for (bool depthWrite : {false, true}) {
          DrawState state;
          state.texture = &picture;
          state.filter = filter;
          state.wrap = wrap;
          state.tint = {0.9f, 0.7f, 1.0f, alpha};
          state.blend = true;
          state.depthTest = true;
          state.depthWrite = depthWrite;
          RenderTarget start(150, 110);
          start.color = test::RandomPicture(150, 110, 3, true);
          for (std::size_t i = 0; i < start.depth.size(); ++i) start.depth[i] = (i * 7) % 5 == 0 ? 0.3f : 1.0f;
          start.DepthWrittenAnywhere();
          const Both b = DrawBoth(start, [&](Rasterizer& r, RenderTarget& t) {
            ClipPolygon quad = Quad(t, 2.5f, 1.75f, 147.25f, 108.5f, 0.5f, 1.0f);
            const float ws[4] = {1.0f, 1.3f, 1.7f, 1.15f};
            for (int i = 0; i < quad.count; ++i) {
              Vector4& p = quad.vertices[static_cast<std::size_t>(i)].position;
              p = {p.x * ws[i], p.y * ws[i], p.z * ws[i] * 0.9f, ws[i]};
            }
            r.DrawPolygon(t, quad, state);
          });
          const auto label = testing::Message() << "filter " << static_cast<int>(filter) << " wrap "
                                                << static_cast<int>(wrap) << " alpha " << alpha << " depth write "
                                                << depthWrite;
          EXPECT_EQ(b.fast.color.pixels, b.slow.color.pixels) << label;
          EXPECT_EQ(b.fast.depth, b.slow.depth) << label;
          EXPECT_EQ(b.fastWritten, b.slowWritten) << label;
          EXPECT_GT(b.fastWritten, 4000u) << label;
        }
}

TEST(RasterizerShortcuts, FourChannelsMixedAtOnceAreMixedOneByOne) {
  // Every weight pair, with texels at the extremes and random ones between.
  Picture texels = test::RandomPicture(64, 4, 11, false);
  texels.pixels[0] = {255, 255, 255, 255};
  texels.pixels[1] = {255, 255, 255, 255};
  texels.pixels[2] = {255, 255, 255, 255};
  texels.pixels[3] = {255, 255, 255, 255};
  texels.pixels[4] = {0, 255, 0, 255};
  int wrong = 0;
  for (int wx = 0; wx <= 256; ++wx)
    for (int wy = 0; wy <= 256; ++wy) {
      const std::size_t k = static_cast<std::size_t>((wx * 7 + wy * 3) % 61);
      const Color32 a = texels.pixels[k], b = texels.pixels[k + 1], c = texels.pixels[k + 2], d = texels.pixels[k + 3];
      const Color32 m = detail::MixTexels(a, b, c, d, wx, wy);
      wrong += m.r != detail::Mix(a.r, b.r, c.r, d.r, wx, wy) || m.g != detail::Mix(a.g, b.g, c.g, d.g, wx, wy) ||
               m.b != detail::Mix(a.b, b.b, c.b, d.b, wx, wy) || m.a != detail::Mix(a.a, b.a, c.a, d.a, wx, wy);
#if defined(__SSE2__)
      // Two columns mixed across and four mixed up at once, each with its own weight, against one at a
      // time.
      std::uint64_t top[4], bottom[4];
      for (std::size_t j = 0; j < 4; ++j) {
        const int across = (wx + 61 * static_cast<int>(j)) % 257;
        top[j] = detail::MixAcross(texels.pixels[k + j], texels.pixels[k + j + 64], across);
        bottom[j] = detail::MixAcross(texels.pixels[k + j + 128], texels.pixels[k + j + 192], across);
      }
      std::uint64_t two[2];
      detail::MixAcrossTwo(texels.pixels[k], texels.pixels[k + 64], wx, texels.pixels[k + 1], texels.pixels[k + 65],
                           wy, two);
      wrong += two[0] != detail::MixAcross(texels.pixels[k], texels.pixels[k + 64], wx) ||
               two[1] != detail::MixAcross(texels.pixels[k + 1], texels.pixels[k + 65], wy);
      alignas(16) Color32 four[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(four), detail::MixUpFour(top, bottom, wy));
      for (std::size_t j = 0; j < 4; ++j) {
        const Color32 one = detail::MixUp(top[j], bottom[j], wy);
        wrong += four[j].r != one.r || four[j].g != one.g || four[j].b != one.b || four[j].a != one.a;
      }
#endif
    }
  EXPECT_EQ(wrong, 0);
}

TEST(RasterizerShortcuts, APixelBlendedFourChannelsAtOnceIsBlendedChannelByChannel) {
  // Every byte under sources across the range, with the ones that meet ToByte's clamps (below 0,
  // above 1, NaN) and alphas at the ends.
  std::vector<Color> sources = {{0.5f, 0.25f, 1.0f, 0.5f},   {1.2f, -0.3f, 0.7f, 0.999f},
                                {0.1f, 0.9f, 0.4f, 0.0039f}, {NAN, 0.5f, 0.5f, 0.3f},
                                {0.7f, 0.7f, 0.7f, 1.0f},    {0.3f, 0.6f, 0.9f, 0.0f}};
  std::srand(7);
  for (int k = 0; k < 200; ++k) {
    auto unit = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
    sources.push_back({unit(), unit(), unit(), unit()});
  }
  int wrong = 0;
  for (const Color& src : sources)
    for (int d = 0; d < 256; ++d) {
      const auto v = static_cast<std::uint8_t>(d);
      Color32 fast{v, static_cast<std::uint8_t>(255 - d), static_cast<std::uint8_t>(d * 7), v};
      Color32 slow = fast;
      detail::Blend(fast, src);
      detail::BlendScalar(slow, src);
      wrong += fast.r != slow.r || fast.g != slow.g || fast.b != slow.b || fast.a != slow.a;
    }
  EXPECT_EQ(wrong, 0);
}

// A flat source's blend of each channel as an integer line: where one is found it gives every byte's
// blend, one at a time and four pixels at once; and one is found for nearly every translucent source
// (else the flat fills fall back to their tables, which is slower, not wrong).
TEST(RasterizerShortcuts, AFlatSourceBlendedAsALineGivesTheBlendOfEveryByte) {
  std::vector<Color> sources = {{0.8f, 0.3f, 0.1f, 0.5f}, {1, 1, 1, 0.01f}, {0.2f, 0.9f, 0.6f, 0.999f},
                                {0.0f, 0.0f, 0.0f, 0.6f}, {1.2f, -0.3f, 0.7f, 0.4f}, {NAN, 0.5f, 0.5f, 0.3f}};
  std::srand(11);
  for (int k = 0; k < 300; ++k) {
    auto unit = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
    sources.push_back({unit(), unit(), unit(), unit()});
  }
  int fitted = 0, wrong = 0;
  for (const Color& src : sources) {
    std::uint8_t out[4][256];
    for (int d = 0; d < 256; ++d) {
      const auto v = static_cast<std::uint8_t>(d);
      Color32 c{v, v, v, v};
      detail::BlendScalar(c, src);
      out[0][d] = c.r, out[1][d] = c.g, out[2][d] = c.b, out[3][d] = c.a;
    }
    detail::ByteLine lines[4];
    bool all = true;
    for (int k = 0; k < 4; ++k) all = detail::ByteLine::Fit(out[k], 1.0f - src.a, lines[k]) && all;
    if (!all) continue;
    ++fitted;
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 256; ++d) wrong += lines[k].At(d) != out[k][d];
#if defined(__SSE2__)
    alignas(16) std::int16_t weights[8];
    alignas(16) std::int32_t offsets[4];
    for (int k = 0; k < 4; ++k) {
      weights[2 * k] = static_cast<std::int16_t>(lines[k].m >> 7);
      weights[2 * k + 1] = static_cast<std::int16_t>(lines[k].m & 127);
      offsets[k] = lines[k].c;
    }
    for (int d = 0; d < 256; d += 4) {
      alignas(16) std::uint8_t bytes[16], mixed[16];
      for (int j = 0; j < 16; ++j) bytes[j] = static_cast<std::uint8_t>((d + j * 17) & 255);  // each channel its own
      _mm_store_si128(reinterpret_cast<__m128i*>(mixed),
                      detail::ByteLinesFour(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)),
                                            _mm_load_si128(reinterpret_cast<const __m128i*>(weights)),
                                            _mm_load_si128(reinterpret_cast<const __m128i*>(offsets))));
      for (int j = 0; j < 16; ++j) wrong += mixed[j] != out[j % 4][bytes[j]];
    }
#endif
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(fitted, static_cast<int>(sources.size()) * 9 / 10) << "of " << sources.size();
}

#if defined(__SSE2__)
TEST(RasterizerShortcuts, FourTexelsPutAtOnceArePutOneByOne) {
  // Every texel alpha over every byte beneath, four pixels at a time, against the one-pixel rule: a
  // clear texel leaves the pixel, an opaque one is stored, the rest blended from the unit bytes.
  int wrong = 0, counted = 0;
  for (int a = 0; a < 256; ++a)
    for (int d = 0; d < 256; d += 4) {
      alignas(16) Color32 texels[4], under[4], out[4];
      int expectedClear = 0;
      for (int j = 0; j < 4; ++j) {
        const int alpha = j == 0 ? a : (a * 37 + j * 91) % 256;  // lanes of mixed kinds side by side
        texels[j] = {static_cast<std::uint8_t>((d + j) * 3), static_cast<std::uint8_t>(255 - d - j),
                     static_cast<std::uint8_t>(a ^ d), static_cast<std::uint8_t>(alpha)};
        under[j] = {static_cast<std::uint8_t>(d + j), static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(j * 60),
                    static_cast<std::uint8_t>(255 - d)};
        expectedClear += alpha == 0;
      }
      int clear = -1;
      const __m128i got = detail::BlendTexelsSse(_mm_load_si128(reinterpret_cast<const __m128i*>(texels)),
                                                 _mm_load_si128(reinterpret_cast<const __m128i*>(under)), clear);
      _mm_store_si128(reinterpret_cast<__m128i*>(out), got);
      counted += clear != expectedClear;
      const auto& unit = detail::UnitBytes();
      for (int j = 0; j < 4; ++j) {
        Color32 slow = under[j];
        const Color32 t = texels[j];
        if (t.a == 255) slow = t;
        else if (t.a != 0) detail::BlendScalar(slow, Color{unit[t.r], unit[t.g], unit[t.b], unit[t.a]});
        wrong += out[j].r != slow.r || out[j].g != slow.g || out[j].b != slow.b || out[j].a != slow.a;
      }
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(counted, 0) << "the clear texels counted";
}
#endif

TEST(RasterizerShortcuts, APictureOnTheScreenIsBlittedAsEachPixelWouldBeDrawn) {
  // The camera picture behind the view: a full-screen quad of a picture, scaled up; and the same with
  // clear and half-clear texels, which must be skipped and blended as before; untinted, and tinted
  // as a glyph or a faded sprite is.
  for (const Color tint : {Color::White(), Color{0.9f, 0.35f, 0.1f, 1.0f}, Color{1, 1, 1, 0.45f}})
  for (bool opaque : {true, false})
    for (TextureFilter filter : {TextureFilter::Bilinear, TextureFilter::Nearest})
      for (TextureWrap wrap : {TextureWrap::Clamp, TextureWrap::Repeat}) {
        Picture camera = test::RandomPicture(64, 48, 5, opaque);
        if (!opaque)
          for (std::size_t i = 0; i < camera.pixels.size(); i += 3) camera.pixels[i].a = i % 2 ? 0 : 255;
        DrawState state;
        state.texture = &camera;
        state.filter = filter;
        state.wrap = wrap;
        state.tint = tint;
        state.depthTest = false;
        state.depthWrite = false;
        state.blend = true;
        RenderTarget start(200, 300);
        start.color = test::RandomPicture(200, 300, 8, true);
        const Both b = DrawBoth(start, [&](Rasterizer& r, RenderTarget& t) {
          r.DrawPolygon(t, Quad(t, 0, 0, 200, 300, 0, 1), state);
          r.DrawPolygon(t, Quad(t, 20.5f, 30.25f, 150, 170, 0, 1), state);  // a second quad: other columns
        });
        EXPECT_EQ(b.fast.color.pixels, b.slow.color.pixels)
            << "opaque " << opaque << " filter " << static_cast<int>(filter) << " wrap " << static_cast<int>(wrap)
            << " tint alpha " << tint.a << " red " << tint.r;
        EXPECT_EQ(b.fastWritten, b.slowWritten);
        if (opaque) {
          EXPECT_EQ(b.fastWritten, 200u * 300u + 130u * 140u);
        }
      }
}

}  // namespace
}  // namespace lotus

namespace lotus::test {
namespace {

// The sky as its arithmetic defines it, pixel by pixel: the elevation exact every eight pixels of a
// row and interpolated between, each pixel's own division.
Picture SkyByEachPixel(const Projection& p, int w, int h) {
  Picture out(w, h);
  auto viewX = [&](int x) { return ((static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f) * p.halfWidth; };
  for (int y = 0; y < h; ++y) {
    const float vy = ((static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f) * p.halfHeight;
    auto elevation = [&](int x) {
      const float vx = viewX(x);
      return (p.right.y * vx + p.up.y * vy + p.forward.y) / std::sqrt(vx * vx + vy * vy + 1.0f);
    };
    float left = elevation(0);
    for (int x0 = 0; x0 < w; x0 += 8) {
      const int x1 = std::min(x0 + 8, w - 1);
      const float right = elevation(x1);
      const int n = std::max(x1 - x0, 1);
      for (int x = x0; x < std::min(x0 + 8, w); ++x)
        out.at(x, y) = SkyColor(left + (right - left) * (static_cast<float>(x - x0) / static_cast<float>(n)));
      left = right;
    }
  }
  return out;
}

using SkyClearTest = RenderFixture;

TEST_F(SkyClearTest, TheSkyFilledStrideByStrideIsTheSkyOfEachPixel) {
  camera->clearFlags = CameraClearFlags::Skybox;
  const struct {
    int w, h;
    Vector3 euler;
  } views[] = {{203, 157, {0, 0, 0}}, {96, 301, {-35, 20, 0}}, {130, 90, {50, 0, 17}}, {64, 64, {89, 0, 0}}};
  for (const auto& v : views) {
    target->Resize(v.w, v.h);
    camera->transform().SetRotation(Quaternion::Euler(v.euler.x, v.euler.y, v.euler.z));
    Render();
    const auto projection = Projection::Of(*camera, v.w, v.h);
    ASSERT_TRUE(projection);
    const Picture expected = SkyByEachPixel(*projection, v.w, v.h);
    EXPECT_EQ(target->color.pixels, expected.pixels) << v.w << " x " << v.h << " pitch " << v.euler.x;
  }
}

// The depth clear reads a block that is already far and leaves it: every other block, wherever in it
// the entry that is not far lies (and a NaN, or a last block shorter than the rest), is filled.
TEST_F(SkyClearTest, TheDepthClearPutsEveryEntryAtTheFarPlane) {
  camera->clearFlags = CameraClearFlags::SolidColor;
  target->Resize(37, 29);  // 1,073 entries: the last block is short
  std::vector<float>& depth = target->depth;
  for (std::size_t i = 0; i < depth.size(); i += 37) depth[i] = 0.25f + static_cast<float>(i % 7) * 0.1f;
  depth[17] = NAN;
  depth[18] = -0.0f;
  depth.back() = 0.5f;
  target->DepthWrittenAnywhere();
  ClearDepthForCamera(*camera, *target);
  EXPECT_EQ(std::count(depth.begin(), depth.end(), 1.0f), static_cast<std::ptrdiff_t>(depth.size()));
}

}  // namespace
}  // namespace lotus::test

namespace lotus::test {
namespace {

// The sky clear waits for the first draw: left out under a picture or colour that writes every pixel
// opaquely, filled first under anything else, so the picture is always that of clearing first.
using DeferredClearTest = RenderFixture;

TEST_F(DeferredClearTest, TheClearLeftOutOrFilledGivesThePictureOfClearingFirst) {
  camera->clearFlags = CameraClearFlags::Skybox;
  target->Resize(120, 90);
  const auto projection = Projection::Of(*camera, 120, 90);
  ASSERT_TRUE(projection);
  const Picture opaque = RandomPicture(40, 30, 3, true);
  Picture holed = opaque;
  holed.pixels[17].a = 128;
  const struct {
    const char* what;
    const Picture* texture;
    Color color;
    float x0, y0, x1, y1;  // target pixels
    float w;               // clip w at every corner
    bool depthTest;
    bool leftOut;
  } cases[] = {
      {"an opaque picture over the whole screen", &opaque, Color::White(), 0, 0, 120, 90, 1, false, true},
      {"the same on a camera canvas (w not 1), past the edges", &opaque, Color::White(), -30, -2, 150, 95, 990, false,
       true},
      {"an opaque colour over the whole screen", nullptr, Color(0.2f, 0.7f, 0.1f, 1), 0, 0, 120, 90, 10, false, true},
      {"a picture with one translucent texel", &holed, Color::White(), 0, 0, 120, 90, 1, false, false},
      {"an opaque picture faded by its tint", &opaque, Color(1, 1, 1, 0.99f), 0, 0, 120, 90, 1, false, false},
      {"an opaque picture short of the right edge", &opaque, Color::White(), 0, 0, 119.4f, 90, 1, false, false},
      {"an opaque picture behind the depth test", &opaque, Color::White(), 0, 0, 120, 90, 1, true, false},
  };
  for (const auto& c : cases) {
    DrawState state;
    state.texture = c.texture;
    state.tint = c.color;
    state.depthTest = c.depthTest;
    state.depthWrite = false;
    state.blend = true;
    RenderTarget first(120, 90), deferred(120, 90);
    first.color = RandomPicture(120, 90, 9, true);  // what a clear left out would leave showing
    deferred.color = first.color;
    Rasterizer direct, waiting;
    ClearForCamera(*camera, projection, first);
    direct.DrawPolygon(first, Quad(first, c.x0, c.y0, c.x1, c.y1, 0.5f, c.w), state);

    SoftwareBackend backend(waiting);
    backend.BeginPicture(deferred);
    backend.Clear(*camera, projection, deferred);
    waiting.DrawPolygon(deferred, Quad(deferred, c.x0, c.y0, c.x1, c.y1, 0.5f, c.w), state);
    backend.EndPicture(deferred);
    EXPECT_EQ(deferred.color.pixels, first.color.pixels) << c.what;
    EXPECT_EQ(deferred.depth, first.depth) << c.what;
    EXPECT_EQ(waiting.clearsLeftOut(), c.leftOut ? 1u : 0u) << c.what;
  }
}

}  // namespace
}  // namespace lotus::test
