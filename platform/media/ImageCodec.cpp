/*
 * Picks the decoder by the file's leading bytes, so its name plays no part. The decoder's result
 * is passed on as it is; input matching neither signature is logged and dropped here.
 */
#include "platform/media/ImageCodec.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/media/JpegDecoder.h"
#include "platform/media/PngDecoder.h"

namespace lotus {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// SOI followed by the first byte of any marker.
constexpr std::array<std::uint8_t, 3> kJpegSignature{0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
  // The length test must come first: std::equal reads N bytes without knowing where the input
  // ends. Empty input matches nothing.
  return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

std::optional<Picture> DecodeImage(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                   std::string_view what) {
  if (StartsWith(bytes, kPngSignature)) return DecodePng(bytes, limits, what);
  if (StartsWith(bytes, kJpegSignature)) return DecodeJpeg(bytes, limits, what);
  Log::Warning(Cat(what, ": not a PNG or JPEG file (", bytes.size(), " bytes); ignored"));
  return std::nullopt;
}

}  // namespace lotus
