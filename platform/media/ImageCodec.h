#pragma once
// Turns the bytes of a PNG or JPEG file (untrusted: downloaded covers, files on disk) into a Picture.
// A file that is not a picture, is corrupt, is truncated or claims a size over the limits gives nullopt
// and one log line naming `what`; a picture is returned only when every pixel was decoded.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/media/Picture.h"

namespace lotus {

// Checked against the file's header before any pixel memory is taken, so a small file that claims a
// huge picture costs nothing.
struct DecodeLimits {
  int maxWidth = 8192;
  int maxHeight = 8192;
  std::size_t maxPixels = 16u << 20;
};

// PNG of any colour type, bit depth and interlacing, and JPEG in grey, colour or CMYK, all to RGBA8 in
// the Picture's bottom-up row order. Colour profiles and gamma are not applied.
std::optional<Picture> DecodeImage(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {},
                                   std::string_view what = "picture");

}  // namespace lotus
