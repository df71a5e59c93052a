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
//
// Beside libpng at the same level 1 on that photo, processor-time medians on one core: RGB 3.0 times
// as fast as libpng with its default adaptive filters and 1.6 times as fast with its SUB filter alone
// (RGBA 2.9 and 1.5), and 8.6 and 12.4 % smaller (RGBA 7.8 and 10.4 %). The floor, libdeflate level 1
// alone on the unfiltered rows without chunks or CRCs, takes 77 % of our time (RGBA 59 %). Against
// libpng's default level 6 the ratio is 15 times, which says little: that level buys 7 % in size.
//   taskset -c 5 build/dev/bench_PngEncode --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
std::vector<std::uint8_t> EncodePng(const Picture& picture, PngChannels channels, int level = 1);

// Encodes and writes to `path` by way of a temporary file beside it, renamed over the target once
// complete, so a reader sees the old file or the new one, never a part. On failure (missing or
// unwritable folder, full disk, empty picture) returns false, sets `error` to the reason when given,
// and leaves no temporary file behind.
bool WritePngFile(const std::string& path, const Picture& picture, PngChannels channels, std::string* error);

}  // namespace lotus
