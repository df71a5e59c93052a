// PNG and JPEG bytes as the network or a file hands them over. A picture that decodes is whole and
// within the limits (small here, so that each input is quick), and our own PNG writer, the one photos
// are saved with, gives it back pixel for pixel.
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"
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
  const bool rgba = size % 2 == 0;
  const auto encoded = EncodePng(*picture, rgba ? PngChannels::Rgba : PngChannels::Rgb, static_cast<int>(size % 13));
  const auto again = DecodeImage(encoded, limits, "our own PNG");
  if (!again || again->width != picture->width || again->height != picture->height)
    lotus::fuzz::Broken("our PNG of a picture does not decode to its size");
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
    Color32 want = picture->pixels[i];
    if (!rgba) want.a = 255;
    const Color32 got = again->pixels[i];
    if (got.r != want.r || got.g != want.g || got.b != want.b || got.a != want.a)
      lotus::fuzz::Broken("our PNG of a picture changes its pixels");
  }
  return 0;
}
