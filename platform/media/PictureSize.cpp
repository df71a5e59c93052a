/*
 * Refuses empty pictures first, then those over a side or total limit, with one log line each; a
 * size exactly at a limit passes.
 */
#include "platform/media/PictureSize.h"

#include "platform/core/Log.h"

namespace lotus {

bool AcceptPictureSize(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits,
                       std::string_view format, std::string_view what) {
  if (width == 0 || height == 0) {
    Log::Warning(Cat(what, ": ", format, " claims an empty picture of ", width, " x ", height, " pixels; refused"));
    return false;
  }
  // Both factors are below 2^32, so the product cannot wrap.
  const std::uint64_t pixels = width * height;
  // A negative limit is tested before the cast, which would turn -1 into a huge limit.
  const bool tooWide = limits.maxWidth < 0 || width > static_cast<std::uint64_t>(limits.maxWidth);
  const bool tooHigh = limits.maxHeight < 0 || height > static_cast<std::uint64_t>(limits.maxHeight);
  // With the default limits 8192 x 8192 passes both side tests, but its 67108864 pixels exceed
  // 16777216.
  if (tooWide || tooHigh || pixels > limits.maxPixels) {
    Log::Warning(Cat(what, ": ", format, " claims ", width, " x ", height, " pixels, over the limit of ",
                     limits.maxWidth, " x ", limits.maxHeight, " and ", limits.maxPixels, " pixels; refused"));
    return false;
  }
  return true;
}

}  // namespace lotus
