#pragma once
// Our own PNG writer: rows filtered one by one, compressed with libdeflate. Made for screen photos,
// which must be saved without stalling the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Picture.h"

namespace lotus {

enum class PngChannels { Rgb, Rgba };

// The bytes of a PNG file (8 bits per channel, top row first). `level` is libdeflate's, 0 (stored) to
// 12 (smallest), clamped to that range; 1 is the fastest that still compresses. An empty picture
// gives an empty vector and a log line.
//
// Level 1 stays the default although, on a camera-like RGBA picture, it is about 14 % larger than
// libpng's default (RGB: 7 %): the constant alpha bytes come out as literals of about a bit each, which
// a better row filter cannot remove (choosing from whole rows instead of samples gains 0.02 %), and the
// first level within 10 % (3) takes 1.8 times as long (bench/PngEncode.cpp).
std::vector<std::uint8_t> EncodePng(const Picture& picture, PngChannels channels, int level = 1);

// Encodes and writes to `path` by way of a temporary file beside it, renamed over the target once
// complete, so a reader sees the old file or the new one, never a part. On failure (missing or
// unwritable folder, full disk, empty picture) returns false, sets `error` to the reason when given,
// and leaves no temporary file behind.
bool WritePngFile(const std::string& path, const Picture& picture, PngChannels channels, std::string* error);

}  // namespace lotus
