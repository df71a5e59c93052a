#pragma once
// The JPEG half of DecodeImage (see ImageCodec.h); the bytes are known to start with a JPEG SOI marker.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/media/ImageCodec.h"

namespace lotus {

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                  std::string_view what);

}  // namespace lotus
