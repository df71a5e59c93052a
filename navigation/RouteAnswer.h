#pragma once
// The one member of the directions service's answer that navigation follows: the encoded polyline
// of the first route's overview.
#include <string>
#include <string_view>

namespace lotus {

// "routes"[0]."overview_polyline"."points"; a missing or mistyped part reads as the empty text, and an
// answer that is not JSON as well, with a log line.
std::string OverviewPolyline(std::string_view data);

}  // namespace lotus
