#include "platform/device/CameraImage.h"

#include <algorithm>
#include <cstdint>

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/rotate_argb.h>

#include "platform/core/Log.h"
#include "platform/device/PlaneTranspose.h"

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

// How the chroma samples lie: a turn keeps interleaved pairs together.
enum class ChromaLayout { Planar, UV, VU, Apart };

ChromaLayout LayoutOf(const Chroma& c) {
  if (c.pixelStride == 1) return ChromaLayout::Planar;
  if (c.v == c.u + 1) return ChromaLayout::UV;
  if (c.u == c.v + 1) return ChromaLayout::VU;
  return ChromaLayout::Apart;  // two planes, each with a gap
}

// Output rows a quarter turn makes at a time: a strip's planes stay in the cache between the turn and
// the conversion, which is what makes a turned frame cost little more than a converted one.
constexpr int kStripRows = 32;

// libyuv's chroma turns on arm64 (its NEON transposes, as Debian ships it) write 8 rows and read 16
// bytes a row whatever the width: a strip of fewer than 8 chroma columns would write past the scratch
// and read past the frame. So no strip is narrower than 16 sensor columns: the last two share what the
// last would lack.
constexpr int kMinStripColumns = 16;

int StripColumns(int rest) {
  if (rest <= kStripRows) return rest;
  return rest - kStripRows < kMinStripColumns ? rest - kMinStripColumns : kStripRows;
}

// Through pixels not yet turned: libyuv's conversion takes every layout (chroma planes apart from each
// other included, which its turns of the planes refuse), and its turns of pixels take any size.
void ConvertThroughPixels(const CameraImage& image, Picture& out, CameraScratch& s) {
  const Chroma c = ChromaOf(image);
  const int w = image.width, h = image.height;
  s.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  auto* rgba = reinterpret_cast<std::uint8_t*>(s.rgba.data());
  libyuv::Android420ToABGR(image.plane[0], image.rowStride[0], c.u, c.stride, c.v, c.stride, c.pixelStride, rgba, w * 4,
                           w, h);
  // The upright rows, top first, into the picture's rows, bottom up.
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(out.width) * 4;
  libyuv::ARGBRotate(rgba, w * 4, Bytes(out) + (out.height - 1) * row, static_cast<int>(-row), w, h,
                     static_cast<libyuv::RotationMode>(image.rotationDegrees));
}

// A quarter turn, strip by strip, with libyuv's own turns. The sensor's picture upside down, turned the
// other way, is the upright picture with its rows bottom up, as the engine keeps them: so each strip
// lands in memory after the one before and is written forwards, which the cache and the prefetcher
// serve best. The picture's rows [m, m + n) are the sensor's columns [h - m - n, h - m) for a clockwise
// turn (90) and [m, m + n) for an anticlockwise one (270).
void ConvertTurnedPortable(const CameraImage& image, Picture& out, CameraScratch& s) {
  if (image.width < kMinStripColumns) {
    ConvertThroughPixels(image, out, s);
    return;
  }
  const int w = image.height, h = image.width;  // upright
  const Chroma c = ChromaOf(image);
  const std::ptrdiff_t lastY = static_cast<std::ptrdiff_t>(image.height - 1) * image.rowStride[0];
  const std::ptrdiff_t lastC = static_cast<std::ptrdiff_t>(image.height / 2 - 1) * c.stride;
  s.y.resize(static_cast<std::size_t>(w) * kStripRows);
  s.u.resize(static_cast<std::size_t>(w / 2) * (kStripRows / 2));
  s.v.resize(s.u.size());
  const bool clockwise = image.rotationDegrees == 90;
  const libyuv::RotationMode mode = clockwise ? libyuv::kRotate270 : libyuv::kRotate90;
  for (int m = 0, n = 0; m < h; m += n) {
    n = StripColumns(h - m);
    const int column = clockwise ? h - m - n : m;
    const int chroma = column / 2 * c.pixelStride;
    libyuv::Android420ToI420Rotate(image.plane[0] + lastY + column, -image.rowStride[0], c.u + lastC + chroma, -c.stride,
                                   c.v + lastC + chroma, -c.stride, c.pixelStride, s.y.data(), w, s.u.data(), w / 2,
                                   s.v.data(), w / 2, n, image.height, mode);
    std::uint8_t* rows = Bytes(out) + static_cast<std::size_t>(m) * static_cast<std::size_t>(w) * 4;
    libyuv::I420ToABGR(s.y.data(), w, s.u.data(), w / 2, s.v.data(), w / 2, rows, w * 4, w, n);
  }
}

void ConvertYuvPortable(const CameraImage& image, Picture& out, CameraScratch& s) {
  const int r = image.rotationDegrees;
  if (r != 0 && LayoutOf(ChromaOf(image)) == ChromaLayout::Apart) {
    ConvertThroughPixels(image, out, s);
    return;
  }
  if (Turned(r)) {
    ConvertTurnedPortable(image, out, s);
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

// ---- the fast paths: the same bytes with less memory traffic

// Upright: the sensor's rows read from the bottom, so the picture is written forwards, as a plain
// conversion writes it; a picture written from its end backwards costs a fifth more.
void ConvertUpright(const CameraImage& image, Picture& out) {
  const Chroma c = ChromaOf(image);
  const int w = image.width, h = image.height;
  const std::ptrdiff_t lastY = static_cast<std::ptrdiff_t>(h - 1) * image.rowStride[0];
  const std::ptrdiff_t lastC = static_cast<std::ptrdiff_t>(h / 2 - 1) * c.stride;
  // Bottom up, the rows still come in pairs that share a chroma row: the height is even.
  libyuv::Android420ToABGR(image.plane[0] + lastY, -image.rowStride[0], c.u + lastC, -c.stride, c.v + lastC,
                           -c.stride, c.pixelStride, Bytes(out), w * 4, w, h);
}

// Output rows of a wide quarter turn's strip: the sensor's columns it reads fill whole cache lines.
constexpr int kWideStripRows = 64;

// The sensor's columns [x0, x1) of a wide strip: it ends on a cache line of the luma plane (as its
// first row lies), so no line is read by two strips, and is even wide, as the chroma pairs need.
int StripEnd(const std::uint8_t* luma, int x0, int width) {
  const auto at = reinterpret_cast<std::uintptr_t>(luma + x0);
  const int toLine = static_cast<int>(((at | 63) + 1) - at);
  const int n = std::min({kWideStripRows, toLine, width - x0}) & ~1;
  return x0 + std::max(n, 2);
}

int StripStart(const std::uint8_t* luma, int x1) {
  const auto last = reinterpret_cast<std::uintptr_t>(luma + x1 - 1);
  const int fromLine = static_cast<int>(last - (last & ~std::uintptr_t{63})) + 1;
  const int n = std::min({kWideStripRows, fromLine, x1}) & ~1;
  return x1 - std::max(n, 2);
}

// The strip's turned planes: luma rows `pitch` bytes apart, chroma rows `pitch` bytes (interleaved
// pairs) or `pitch / 2` (planar) apart.
struct StripPlanes {
  ChromaLayout layout;
  int width;  // the picture's
  int pitch;  // the width rounded up to whole conversion steps
};

// One strip's planes turned into the scratch, the picture's rows in order: clockwise, the sensor's
// columns read right to left from the bottom row up; anticlockwise, left to right from the top.
void TurnStrip(const CameraImage& image, const Chroma& c, const StripPlanes& p, int x0, int n, CameraScratch& s) {
  const bool clockwise = image.rotationDegrees == 90;
  const std::ptrdiff_t ys = clockwise ? -image.rowStride[0] : image.rowStride[0];
  const std::ptrdiff_t cs = clockwise ? -c.stride : c.stride;
  const std::ptrdiff_t firstY = clockwise ? static_cast<std::ptrdiff_t>(image.height - 1) * image.rowStride[0] : 0;
  const std::ptrdiff_t firstC = clockwise ? static_cast<std::ptrdiff_t>(image.height / 2 - 1) * c.stride : 0;
  // Clockwise, the strip's last column is the picture's first row: the rows are written last first.
  auto into = [&](std::vector<std::uint8_t>& plane, int rowBytes, int rows) {
    return clockwise ? plane.data() + static_cast<std::ptrdiff_t>(rows - 1) * rowBytes : plane.data();
  };
  auto step = [&](int rowBytes) { return clockwise ? -static_cast<std::ptrdiff_t>(rowBytes) : rowBytes; };
  TransposeBytes(image.plane[0] + firstY + x0, ys, into(s.y, p.pitch, n), step(p.pitch), n, image.height);
  const int pairs = n / 2, column = x0 / 2, half = p.pitch / 2;
  if (p.layout == ChromaLayout::Planar) {
    TransposeBytes(c.u + firstC + column, cs, into(s.u, half, pairs), step(half), pairs, image.height / 2);
    TransposeBytes(c.v + firstC + column, cs, into(s.v, half, pairs), step(half), pairs, image.height / 2);
  } else {
    const std::uint8_t* first = p.layout == ChromaLayout::UV ? c.u : c.v;
    TransposePairs(first + firstC + 2 * column, cs, into(s.u, p.pitch, pairs), step(p.pitch), pairs, image.height / 2);
  }
}

// Rows [r, r + n) of the strip, `width` pixels of each.
void ConvertRows(const StripPlanes& p, const CameraScratch& s, int r, int n, int width, std::uint8_t* rows) {
  const std::uint8_t* y = s.y.data() + static_cast<std::ptrdiff_t>(r) * p.pitch;
  const int half = p.pitch / 2;
  const std::ptrdiff_t chroma = static_cast<std::ptrdiff_t>(r / 2) * (p.layout == ChromaLayout::Planar ? half : p.pitch);
  const int dst = p.width * 4;
  if (p.layout == ChromaLayout::Planar)
    libyuv::I420ToABGR(y, p.pitch, s.u.data() + chroma, half, s.v.data() + chroma, half, rows, dst, width, n);
  else if (p.layout == ChromaLayout::UV)
    libyuv::NV12ToABGR(y, p.pitch, s.u.data() + chroma, p.pitch, rows, dst, width, n);
  else
    libyuv::NV21ToABGR(y, p.pitch, s.u.data() + chroma, p.pitch, rows, dst, width, n);
}

// libyuv converts a row's last part step that is not a whole step through a copy, which costs a turned
// 1080-pixel row as much as a tenth of its conversion. So the rows convert in whole steps, the last one
// spilling into the start of the next row, which is converted after it; only the picture's last row,
// with nothing after it, converts at its own width (and every row of a picture too narrow for the
// spill to stay within the next row).
void ConvertStrip(const StripPlanes& p, const CameraScratch& s, int n, bool last, std::uint8_t* rows) {
  if (p.pitch - p.width > p.width) {
    ConvertRows(p, s, 0, n, p.width, rows);
    return;
  }
  const int whole = last ? n - 1 : n;
  ConvertRows(p, s, 0, whole, p.pitch, rows);
  if (last) ConvertRows(p, s, n - 1, 1, p.width, rows + static_cast<std::size_t>(n - 1) * p.width * 4);
}

// A conversion step of libyuv's widest rows (AVX2 on x86-64).
constexpr int kConversionStep = 16;

// A quarter turn with the wide transposes: the chroma pairs turn as pairs, not split apart, and the
// strip's rows convert as a plain NV21 (or NV12, or planar) frame.
void ConvertTurnedWide(const CameraImage& image, ChromaLayout layout, Picture& out, CameraScratch& s) {
  const int w = image.height, h = image.width;  // upright
  const Chroma c = ChromaOf(image);
  const StripPlanes p{layout, w, (w + kConversionStep - 1) / kConversionStep * kConversionStep};
  // Resized, not assigned: what a row's last step reads past the picture's width is whatever an
  // earlier frame left there, and is written over.
  s.y.resize(static_cast<std::size_t>(p.pitch) * kWideStripRows);
  s.u.resize(static_cast<std::size_t>(layout == ChromaLayout::Planar ? p.pitch / 2 : p.pitch) * (kWideStripRows / 2));
  s.v.resize(layout == ChromaLayout::Planar ? s.u.size() : 0);
  const bool clockwise = image.rotationDegrees == 90;
  for (int m = 0; m < h;) {
    // Clockwise, the picture's rows [m, m + n) are the sensor's columns [h - m - n, h - m).
    const int x0 = clockwise ? StripStart(image.plane[0], h - m) : m;
    const int n = clockwise ? h - m - x0 : StripEnd(image.plane[0], m, h) - m;
    TurnStrip(image, c, p, x0, n, s);
    ConvertStrip(p, s, n, m + n == h, Bytes(out) + static_cast<std::size_t>(m) * static_cast<std::size_t>(w) * 4);
    m += n;
  }
}

// Rows of a half turn's strip: their mirrored planes stay in the L1 and L2 caches until converted.
constexpr int kHalfTurnStripRows = 16;

// Half turned and bottom up, the sensor's row y is the picture's row y, mirrored: the planes' rows are
// mirrored, a byte or a chroma pair at a time, and converted as they are, a quarter of the bytes a
// mirror of the converted pixels would move.
void ConvertHalfTurnedPlanes(const CameraImage& image, ChromaLayout layout, Picture& out, CameraScratch& s) {
  const int w = image.width, h = image.height;
  const Chroma c = ChromaOf(image);
  const StripPlanes p{layout, w, (w + kConversionStep - 1) / kConversionStep * kConversionStep};
  const int half = p.pitch / 2;
  s.y.resize(static_cast<std::size_t>(p.pitch) * kHalfTurnStripRows);
  s.u.resize(static_cast<std::size_t>(layout == ChromaLayout::Planar ? half : p.pitch) * (kHalfTurnStripRows / 2));
  s.v.resize(layout == ChromaLayout::Planar ? s.u.size() : 0);
  for (int y = 0; y < h; y += kHalfTurnStripRows) {
    const int n = std::min(kHalfTurnStripRows, h - y);  // even, as h is
    const std::ptrdiff_t chroma = static_cast<std::ptrdiff_t>(y / 2) * c.stride;
    libyuv::MirrorPlane(image.plane[0] + static_cast<std::ptrdiff_t>(y) * image.rowStride[0], image.rowStride[0],
                        s.y.data(), p.pitch, w, n);
    if (layout == ChromaLayout::Planar) {
      libyuv::MirrorPlane(c.u + chroma, c.stride, s.u.data(), half, w / 2, n / 2);
      libyuv::MirrorPlane(c.v + chroma, c.stride, s.v.data(), half, w / 2, n / 2);
    } else {
      libyuv::MirrorUVPlane((layout == ChromaLayout::UV ? c.u : c.v) + chroma, c.stride, s.u.data(), p.pitch, w / 2, n / 2);
    }
    ConvertStrip(p, s, n, y + n == h, Bytes(out) + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4);
  }
}

void ConvertYuvFast(const CameraImage& image, Picture& out, CameraScratch& s) {
  const ChromaLayout layout = LayoutOf(ChromaOf(image));
  if (image.rotationDegrees == 0) ConvertUpright(image, out);
  else if (layout == ChromaLayout::Apart) ConvertYuvPortable(image, out, s);
  else if (image.rotationDegrees == 180) ConvertHalfTurnedPlanes(image, layout, out, s);
  else if (WidePlaneTranspose()) ConvertTurnedWide(image, layout, out, s);
  else ConvertTurnedPortable(image, out, s);
}

void ConvertYuv(const CameraImage& image, Picture& out, CameraScratch& s, CameraConversion how) {
  const int r = image.rotationDegrees;
  Resize(out, Turned(r) ? image.height : image.width, Turned(r) ? image.width : image.height);
  if (how == CameraConversion::Portable) ConvertYuvPortable(image, out, s);
  else ConvertYuvFast(image, out, s);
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

void ConvertCameraImage(const CameraImage& image, Picture& out, CameraScratch& scratch, CameraConversion how) {
  if (image.pixels == CameraPixels::Rgba) ConvertRgba(image, out, scratch);
  else ConvertYuv(image, out, scratch, how);
  // The feed's pictures are used again for later frames, and may have been drawn as earlier ones.
  out.Changed();
}

}  // namespace lotus
