#pragma once
// The size a decoder read from a file's header, judged against the caller's limits before the decoder
// takes memory for the pixels.
#include <cstdint>
#include <string_view>

#include "platform/media/ImageCodec.h"

namespace lotus {

// True when a picture of that size may be decoded; otherwise logs why, naming `what`, the format and
// the claimed size.
bool AcceptPictureSize(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits,
                       std::string_view format, std::string_view what);

}  // namespace lotus
