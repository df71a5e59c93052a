// PNG and JPEG bytes as the network or a file hands them over. A picture that decodes is whole and
// within the limits; the limits are small here so that each input is quick.
#include "platform/media/ImageCodec.h"
#include "support/FuzzInput.h"

using namespace lotus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  const DecodeLimits limits{1024, 1024, 1u << 18};
  const auto picture = DecodeImage({data, size}, limits, "fuzzed picture");
  if (!picture) return 0;
  if (picture->width <= 0 || picture->height <= 0 || picture->width > limits.maxWidth ||
      picture->height > limits.maxHeight ||
      static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) > limits.maxPixels)
    lotus::fuzz::Broken("a decoded picture outside the limits");
  if (picture->pixels.size() != static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height))
    lotus::fuzz::Broken("a decoded picture with the wrong number of pixels");
  return 0;
}
