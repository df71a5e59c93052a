#include "platform/device/CameraImage.h"

#include <algorithm>

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/rotate_argb.h>

#include "platform/core/Log.h"

namespace lotus {
namespace {

bool Turned(int rotation) { return rotation == 90 || rotation == 270; }

std::uint8_t* Bytes(Picture& p) { return reinterpret_cast<std::uint8_t*>(p.pixels.data()); }

void Resize(Picture& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}


struct Chroma {
  const std::uint8_t* u;
  const std::uint8_t* v;
  int stride;
  int pixelStride;
};

Chroma ChromaOf(const CameraImage& image) {
  const bool nv21 = image.pixels == CameraPixels::Nv21;
  return {nv21 ? image.plane[1] + 1 : image.plane[1], nv21 ? image.plane[1] : image.plane[2], image.rowStride[1],
          nv21 ? 2 : image.uvPixelStride};
}

// Output rows a quarter turn makes at a time: a strip's planes stay in the cache between the turn and
// the conversion, which is what makes a turned frame cost little more than a converted one.
constexpr int kStripRows = 32;

// A quarter turn, strip by strip. The sensor's picture upside down, turned the other way, is the
// upright picture with its rows bottom up, as the engine keeps them: so each strip lands in memory
// after the one before and is written forwards, which the cache and the prefetcher serve best. The
// picture's rows [m, m + n) are the sensor's columns [h - m - n, h - m) for a clockwise turn (90) and
// [m, m + n) for an anticlockwise one (270).
void ConvertTurned(const CameraImage& image, Picture& out, CameraScratch& s) {
  const int w = image.height, h = image.width;  // upright
  const Chroma c = ChromaOf(image);
  const std::ptrdiff_t lastY = static_cast<std::ptrdiff_t>(image.height - 1) * image.rowStride[0];
  const std::ptrdiff_t lastC = static_cast<std::ptrdiff_t>(image.height / 2 - 1) * c.stride;
  s.y.resize(static_cast<std::size_t>(w) * kStripRows);
  s.u.resize(static_cast<std::size_t>(w / 2) * (kStripRows / 2));
  s.v.resize(s.u.size());
  const bool clockwise = image.rotationDegrees == 90;
  const libyuv::RotationMode mode = clockwise ? libyuv::kRotate270 : libyuv::kRotate90;
  for (int m = 0; m < h; m += kStripRows) {
    const int n = std::min(kStripRows, h - m);
    const int column = clockwise ? h - m - n : m;
    const int chroma = column / 2 * c.pixelStride;
    libyuv::Android420ToI420Rotate(image.plane[0] + lastY + column, -image.rowStride[0], c.u + lastC + chroma, -c.stride,
                                   c.v + lastC + chroma, -c.stride, c.pixelStride, s.y.data(), w, s.u.data(), w / 2,
                                   s.v.data(), w / 2, n, image.height, mode);
    std::uint8_t* rows = Bytes(out) + static_cast<std::size_t>(m) * static_cast<std::size_t>(w) * 4;
    libyuv::I420ToABGR(s.y.data(), w, s.u.data(), w / 2, s.v.data(), w / 2, rows, w * 4, w, n);
  }
}

void ConvertYuv(const CameraImage& image, Picture& out, CameraScratch& s) {
  const int r = image.rotationDegrees;
  Resize(out, Turned(r) ? image.height : image.width, Turned(r) ? image.width : image.height);
  if (Turned(r)) {
    ConvertTurned(image, out, s);
    return;
  }
  const Chroma c = ChromaOf(image);
  const int w = image.width, h = image.height;
  if (r == 0) {
    // libyuv's ABGR is R, G, B, A in memory; a negative height writes the rows bottom up.
    libyuv::Android420ToABGR(image.plane[0], image.rowStride[0], c.u, c.stride, c.v, c.stride, c.pixelStride,
                             Bytes(out), w * 4, w, -h);
    return;
  }
  const std::size_t luma = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  s.y.resize(luma);
  s.u.resize(luma / 4);
  s.v.resize(luma / 4);
  libyuv::Android420ToI420Rotate(image.plane[0], image.rowStride[0], c.u, c.stride, c.v, c.stride, c.pixelStride,
                                 s.y.data(), w, s.u.data(), w / 2, s.v.data(), w / 2, w, h, libyuv::kRotate180);
  libyuv::I420ToABGR(s.y.data(), w, s.u.data(), w / 2, s.v.data(), w / 2, Bytes(out), w * 4, w, -h);
}

void ConvertRgba(const CameraImage& image, Picture& out, CameraScratch& s) {
  const int w = Turned(image.rotationDegrees) ? image.height : image.width;
  const int h = Turned(image.rotationDegrees) ? image.width : image.height;
  s.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  auto* rgba = reinterpret_cast<std::uint8_t*>(s.rgba.data());
  // Four bytes a pixel whatever their order: the ARGB routines move RGBA unchanged.
  libyuv::ARGBRotate(image.plane[0], image.rowStride[0], rgba, w * 4, image.width, image.height,
                     static_cast<libyuv::RotationMode>(image.rotationDegrees));
  Resize(out, w, h);
  // The upright rows, top first, into the picture's rows, bottom up.
  libyuv::ARGBCopy(rgba, w * 4, Bytes(out), w * 4, w, -h);
}

}  // namespace

std::string CheckCameraImage(const CameraImage& image) {
  const int w = image.width, h = image.height;
  if (w < 1 || h < 1 || w > CameraImage::kMaxSide || h > CameraImage::kMaxSide)
    return Cat("a size of ", w, " x ", h, " (1 to ", CameraImage::kMaxSide, " pixels a side)");
  const int r = image.rotationDegrees;
  if (r != 0 && r != 90 && r != 180 && r != 270) return Cat("a rotation of ", r, " degrees (0, 90, 180 or 270)");
  if (image.pixels == CameraPixels::Rgba) {
    if (image.plane[0] == nullptr) return "no pixels";
    if (image.rowStride[0] < 4 * w) return Cat("a row stride of ", image.rowStride[0], " bytes for ", w, " pixels");
    return {};
  }
  if (w % 2 != 0 || h % 2 != 0) return Cat("an odd size, ", w, " x ", h, ", for 4:2:0");
  const bool nv21 = image.pixels == CameraPixels::Nv21;
  if (image.plane[0] == nullptr || image.plane[1] == nullptr || (!nv21 && image.plane[2] == nullptr))
    return "a plane without pixels";
  if (image.rowStride[0] < w) return Cat("a Y row stride of ", image.rowStride[0], " bytes for ", w, " pixels");
  const int pixelStride = nv21 ? 2 : image.uvPixelStride;
  if (pixelStride != 1 && pixelStride != 2) return Cat("a chroma pixel stride of ", pixelStride, " (1 or 2)");
  const int minimum = nv21 ? w : (w / 2 - 1) * pixelStride + 1;
  if (image.rowStride[1] < minimum)
    return Cat("a chroma row stride of ", image.rowStride[1], " bytes (at least ", minimum, ")");
  return {};
}

void ConvertCameraImage(const CameraImage& image, Picture& out, CameraScratch& scratch) {
  if (image.pixels == CameraPixels::Rgba) ConvertRgba(image, out, scratch);
  else ConvertYuv(image, out, scratch);
  // The feed's pictures are used again for later frames, and may have been drawn as earlier ones.
  out.Changed();
}

}  // namespace lotus
