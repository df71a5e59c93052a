#pragma once
// Files made for the tests by the reference libraries themselves (libpng's and libjpeg's encoders), so
// our decoder is checked against bytes it did not write. Any error in these helpers aborts the test
// program: they only ever see well-formed input.
#include <cstdint>
#include <optional>
#include <vector>

#include <png.h>

namespace lotus::test {

// One PNG in the file's own sample format: rows top-down, packed as the bit depth says.
struct LibpngFile {
  int width = 0;
  int height = 0;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;      // tRNS for palette files
  std::optional<png_color_16> keyColour;   // tRNS for grey and RGB files
  std::vector<std::vector<png_byte>> rows;
};

std::vector<std::uint8_t> WriteWithLibpng(const LibpngFile& file);

// Packs samples of `bitDepth` bits (1, 2, 4, 8 or 16, big-endian for 16) into the bytes of a row.
std::vector<png_byte> PackRow(const std::vector<unsigned>& samples, int bitDepth);

// Pixels top-down with `components` bytes each: 1 (grey), 3 (RGB) or 4 (CMYK, written as given with
// an Adobe marker, so inverted values as Adobe writes them).
// How the coefficients are sent: in one scan, in libjpeg's usual progression, or (grey only) one
// scan for every bit of every coefficient, 640 in all.
enum class JpegScans { Baseline, Progressive, EveryBitApart };

struct JpegSource {
  int width = 0;
  int height = 0;
  int components = 3;
  std::vector<std::uint8_t> samples;
  JpegScans scans = JpegScans::Baseline;
};

std::vector<std::uint8_t> WriteWithLibjpeg(const JpegSource& source, int quality = 95);

// Pixels decoded by libpng's simplified API: 8-bit RGBA, top row first.
struct LibpngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
std::optional<LibpngPixels> ReadWithLibpng(const std::vector<std::uint8_t>& file);

}  // namespace lotus::test
