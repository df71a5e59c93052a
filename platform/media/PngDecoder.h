#pragma once
// The PNG half of DecodeImage (see ImageCodec.h); the bytes are known to start with the PNG signature.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/media/ImageCodec.h"

namespace lotus {

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                 std::string_view what);

}  // namespace lotus
