#pragma once
// The encoded polyline format of the directions service: each coordinate times 1e5, rounded to an
// integer, written as the difference from the previous point's (latitude first), zig-zag signed, in
// 5-bit chunks from the lowest, each chunk but the last or-ed with 0x20, plus 63 to land on a
// printable character.
#include <string>
#include <vector>

#include "tools/site/LatLng.h"

namespace lotus::site {

std::string EncodePolyline(const std::vector<LatLng>& points);

}  // namespace lotus::site
