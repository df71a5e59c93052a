// A phone's camera frame, in each of its layouts, becomes the same upright picture: turned clockwise
// by the reported rotation, rows bottom up as the engine keeps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/device/CameraImage.h"

namespace {

using lotus::CameraImage;
using lotus::CameraPixels;
using lotus::Color32;
using lotus::Picture;

// Rows carry padding, as camera buffers do; 72 columns are two whole strips of a quarter turn and a
// part of one.
constexpr int kW = 72, kH = 6, kPad = 3;

// Every pixel of its own luma, every 2 x 2 block of its own chroma.
struct Yuv {
  std::vector<uint8_t> y, u, v;
  Yuv(int W, int H) {
    for (int i = 0; i < W * H; ++i) y.push_back(static_cast<uint8_t>(20 + 7 * i % 211));
    for (int i = 0; i < W * H / 4; ++i) {
      u.push_back(static_cast<uint8_t>(60 + 11 * i % 131));
      v.push_back(static_cast<uint8_t>(190 - 9 * i % 127));
    }
  }
};

struct Planes {
  std::vector<uint8_t> y, c1, c2;
  CameraImage image;
};

// How the three-plane layout's chroma lies at a pixel stride of 2: one buffer seen through two planes,
// U first or V first (NV21 seen through three planes), or two buffers each with a gap.
enum class Pairs { UFirst, VFirst, Apart };

// `shift` moves the planes in memory (a quarter turn's strips follow the luma plane's cache lines).
Planes Make(CameraPixels layout, int pixelStride, int rotation, int W, int H, int shift = 0,
            Pairs pairs = Pairs::UFirst) {
  const bool vFirst = pairs == Pairs::VFirst;
  const Yuv src(W, H);
  Planes p;
  const int ys = W + kPad;
  p.y.assign(static_cast<std::size_t>(ys) * H + shift, 0);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) p.y[shift + r * ys + c] = src.y[r * W + c];
  const int cw = W / 2, ch = H / 2;
  const int cs = (layout == CameraPixels::Nv21 ? W : cw * pixelStride) + kPad;
  p.c1.assign(static_cast<std::size_t>(cs) * ch + 1, 0);
  p.c2.assign(static_cast<std::size_t>(cs) * ch + 1, 0);
  for (int r = 0; r < ch; ++r)
    for (int c = 0; c < cw; ++c) {
      const uint8_t u = src.u[r * cw + c], v = src.v[r * cw + c];
      if (layout == CameraPixels::Nv21) {
        p.c1[r * cs + 2 * c] = v;
        p.c1[r * cs + 2 * c + 1] = u;
      } else if (pixelStride == 2 && pairs == Pairs::Apart) {
        p.c1[r * cs + 2 * c] = u;
        p.c2[r * cs + 2 * c] = v;
      } else if (pixelStride == 2) {  // one interleaved buffer, seen through two planes
        p.c1[r * cs + 2 * c] = vFirst ? v : u;
        p.c1[r * cs + 2 * c + 1] = vFirst ? u : v;
      } else {
        p.c1[r * cs + c] = u;
        p.c2[r * cs + c] = v;
      }
    }
  p.image.pixels = layout;
  p.image.width = W;
  p.image.height = H;
  const bool interleaved = layout == CameraPixels::Yuv420 && pixelStride == 2 && pairs != Pairs::Apart;
  p.image.plane[0] = p.y.data() + shift;
  p.image.plane[1] = p.c1.data() + (interleaved && vFirst ? 1 : 0);
  p.image.plane[2] = interleaved ? p.c1.data() + (vFirst ? 0 : 1) : p.c2.data();
  p.image.rowStride[0] = ys;
  p.image.rowStride[1] = p.image.rowStride[2] = cs;
  p.image.uvPixelStride = pixelStride;
  p.image.rotationDegrees = rotation;
  return p;
}

Picture Convert(const CameraImage& image, lotus::CameraConversion how = lotus::CameraConversion::Fastest) {
  EXPECT_EQ(lotus::CheckCameraImage(image), "");
  Picture out;
  lotus::CameraScratch scratch;
  lotus::ConvertCameraImage(image, out, scratch, how);
  return out;
}

// The pixel at column x, row y counted from the top.
Color32 TopFirst(const Picture& p, int x, int y) { return p.at(x, p.height - 1 - y); }

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Where the sensor's pixel (sx, sy) stands in the upright picture.
void Upright(int rotation, int W, int H, int sx, int sy, int& ux, int& uy) {
  switch (rotation) {
    case 90: ux = H - 1 - sy, uy = sx; break;
    case 180: ux = W - 1 - sx, uy = H - 1 - sy; break;
    case 270: ux = sy, uy = W - 1 - sx; break;
    default: ux = sx, uy = sy;
  }
}

struct Size {
  int w, h;
};

// A frame's layout, and for the three-plane layout at a pixel stride of 2 how its chroma lies.
struct Layout {
  CameraPixels pixels;
  int pixelStride;
  Pairs pairs;
};

::std::ostream& operator<<(::std::ostream& os, const Layout& l) {
  return os << "layout " << static_cast<int>(l.pixels) << "/" << l.pixelStride << "/" << static_cast<int>(l.pairs);
}

// 72 x 6 turns in two whole strips and a part; 38 x 10 in one part strip, with an odd number of
// chroma columns and rows, so no conversion may count on whole blocks.
TEST(CameraImageTest, EveryLayoutTurnsIntoTheSameUprightPicture) {
  for (const Size size : {Size{kW, kH}, Size{38, 10}}) {
    const int W = size.w, H = size.h;
    const Picture reference = Convert(Make(CameraPixels::Nv21, 2, 0, W, H).image);
    ASSERT_EQ(reference.width, W);
    ASSERT_EQ(reference.height, H);
    for (const Layout layout : {Layout{CameraPixels::Nv21, 2, Pairs::VFirst}, Layout{CameraPixels::Yuv420, 1, Pairs::UFirst},
                                Layout{CameraPixels::Yuv420, 2, Pairs::UFirst}, Layout{CameraPixels::Yuv420, 2, Pairs::Apart}})
      for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(testing::Message() << W << " x " << H << ", " << layout << ", rotation " << rotation);
        const Picture got = Convert(Make(layout.pixels, layout.pixelStride, rotation, W, H, 0, layout.pairs).image);
        ASSERT_EQ(got.width, rotation % 180 == 0 ? W : H);
        for (int sy = 0; sy < H; ++sy)
          for (int sx = 0; sx < W; ++sx) {
            int ux = 0, uy = 0;
            Upright(rotation, W, H, sx, sy, ux, uy);
            ASSERT_TRUE(Same(TopFirst(got, ux, uy), TopFirst(reference, sx, sy))) << "sensor pixel " << sx << "," << sy;
          }
      }
  }
}

// The fast conversions (strips of transposed planes, rows read from the bottom, mirrored rows) give
// the bytes of libyuv's own turns then conversion, for every layout and turn; at sizes that leave part
// strips, part transpose blocks and odd chroma counts; wherever the planes lie against cache lines;
// and over every pixel of a picture that held other pixels.
TEST(CameraImageTest, FastConversionsGiveThePortableBytes) {
  const Layout layouts[] = {{CameraPixels::Nv21, 2, Pairs::VFirst},
                            {CameraPixels::Yuv420, 1, Pairs::UFirst},
                            {CameraPixels::Yuv420, 2, Pairs::UFirst},
                            {CameraPixels::Yuv420, 2, Pairs::VFirst},
                            {CameraPixels::Yuv420, 2, Pairs::Apart}};
  for (const Size size : {Size{kW, kH}, Size{38, 10}, Size{202, 34}, Size{130, 66}, Size{16, 2}, Size{8, 4}})
    for (const Layout layout : layouts)
      for (int rotation : {0, 90, 180, 270})
        for (int shift : {0, 7, 22}) {
          SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << ", " << layout << ", rotation " << rotation
                                          << ", shift " << shift);
          const Planes planes = Make(layout.pixels, layout.pixelStride, rotation, size.w, size.h, shift, layout.pairs);
          const Picture portable = Convert(planes.image, lotus::CameraConversion::Portable);
          Picture fast(portable.width, portable.height, Color32{1, 2, 3, 4});
          lotus::CameraScratch scratch;
          lotus::ConvertCameraImage(planes.image, fast, scratch);
          ASSERT_EQ(fast.width, portable.width);
          ASSERT_EQ(fast.height, portable.height);
          ASSERT_EQ(0, std::memcmp(fast.pixels.data(), portable.pixels.data(), portable.pixels.size() * sizeof(Color32)));
        }
}

TEST(CameraImageTest, RgbaFramesKeepTheirBytesAndTurnTheSameWay) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(kW * 4 + 8) * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* px = &rgba[static_cast<std::size_t>(y) * (kW * 4 + 8) + x * 4];
      px[0] = static_cast<uint8_t>(x * 3), px[1] = static_cast<uint8_t>(y * 40), px[2] = 7, px[3] = 255;
    }
  for (int rotation : {0, 90, 180, 270}) {
      CameraImage image;
      image.width = kW;
      image.height = kH;
      image.plane[0] = rgba.data();
      image.rowStride[0] = kW * 4 + 8;
      image.rotationDegrees = rotation;
      const Picture got = Convert(image);
      for (int sy = 0; sy < kH; ++sy)
        for (int sx = 0; sx < kW; ++sx) {
          int ux = 0, uy = 0;
          Upright(rotation, kW, kH, sx, sy, ux, uy);
          const Color32 c = TopFirst(got, ux, uy);
          ASSERT_EQ(c.r, sx * 3) << rotation;
          ASSERT_EQ(c.g, sy * 40) << rotation;
          ASSERT_EQ(c.b, 7);
        }
    }
}

// The feed converts each frame into a picture it used before: what keeps a copy of the last one (a GPU
// texture) must see that these are other pixels.
TEST(CameraImageTest, APictureUsedAgainForTheNextFrameIsStampedAnew) {
  for (const CameraPixels layout : {CameraPixels::Nv21, CameraPixels::Yuv420}) {
    const auto planes = Make(layout, layout == CameraPixels::Nv21 ? 2 : 1, 90, kW, kH);
    Picture out;
    lotus::CameraScratch scratch;
    lotus::ConvertCameraImage(planes.image, out, scratch);
    const std::uint64_t first = out.stamp();
    lotus::ConvertCameraImage(planes.image, out, scratch);
    EXPECT_NE(out.stamp(), first);
  }
}

TEST(CameraImageTest, ImagesThatCannotBeReadAsTheySayAreNamed) {
  uint8_t bytes[64] = {};
  struct Case {
    CameraPixels pixels;
    int width, height, stride0, stride1, pixelStride, rotation;
    bool planes;
  };
  const Case cases[] = {
      {CameraPixels::Rgba, 4, 4, 15, 0, 1, 0, true},        // stride below 4 x width
      {CameraPixels::Rgba, 4, 4, 16, 0, 1, 45, true},       // rotation 45
      {CameraPixels::Rgba, 0, 4, 16, 0, 1, 0, true},        // empty
      {CameraPixels::Rgba, 9000, 4, 36000, 0, 1, 0, true},  // beyond any sensor
      {CameraPixels::Nv21, 3, 4, 4, 4, 2, 0, true},         // odd width for 4:2:0
      {CameraPixels::Nv21, 4, 4, 3, 4, 2, 0, true},         // Y stride below width
      {CameraPixels::Nv21, 4, 4, 4, 4, 2, 0, false},        // no planes
      {CameraPixels::Yuv420, 4, 4, 4, 2, 3, 0, true},       // pixel stride 3
      {CameraPixels::Yuv420, 4, 4, 4, 2, 2, 0, true},       // interleaved chroma rows too short
  };
  for (const Case& c : cases) {
    CameraImage image;
    image.pixels = c.pixels;
    image.width = c.width;
    image.height = c.height;
    image.rowStride[0] = c.stride0;
    image.rowStride[1] = image.rowStride[2] = c.stride1;
    image.uvPixelStride = c.pixelStride;
    image.rotationDegrees = c.rotation;
    for (auto& p : image.plane) p = c.planes ? bytes : nullptr;
    EXPECT_NE(lotus::CheckCameraImage(image), "") << c.width << "x" << c.height << " stride " << c.stride0;
  }
}

}  // namespace
