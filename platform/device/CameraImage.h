#pragma once
// A camera frame as a phone's camera API hands it over (RGBA, NV21, or three planes of 4:2:0 with row
// and pixel strides), and its conversion into the engine's picture: turned upright by the rotation the
// phone reports, rows bottom up. A front camera's picture is not mirrored here: the camera background
// mirrors the feed of a front camera when it shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Picture.h"

namespace lotus {

enum class CameraPixels { Rgba, Nv21, Yuv420 };

struct CameraImage {
  static constexpr int kMaxSide = 8192;

  CameraPixels pixels = CameraPixels::Rgba;
  int width = 0;   // as the sensor delivers it, before the turn
  int height = 0;
  // Rgba: plane 0 with rowStride 0. Nv21: Y in plane 0, interleaved V,U in plane 1. Yuv420: Y, U, V.
  const std::uint8_t* plane[3] = {nullptr, nullptr, nullptr};
  int rowStride[3] = {0, 0, 0};
  int uvPixelStride = 1;  // Yuv420 only: 1 planar, 2 interleaved
  int rotationDegrees = 0;  // clockwise to stand upright: 0, 90, 180, 270
};

// Why the image cannot be read as it says (null planes, sizes, strides, rotation), or empty.
std::string CheckCameraImage(const CameraImage& image);

// Scratch planes kept from one conversion to the next, so a camera's stream allocates once.
struct CameraScratch {
  std::vector<std::uint8_t> y, u, v;
  std::vector<Color32> rgba;
};

// Fastest: the ways with the least memory traffic this processor has. Portable: libyuv's own turns
// and conversions alone, the plain way the faster ones must match byte for byte.
enum class CameraConversion { Fastest, Portable };

// Converts a checked image into `out` (resized to the upright size).
void ConvertCameraImage(const CameraImage& image, Picture& out, CameraScratch& scratch,
                        CameraConversion how = CameraConversion::Fastest);

}  // namespace lotus
