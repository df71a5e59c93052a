#pragma once
// The body of the walking directions answer ("/maps/api/directions/json"), in the shape of the
// public directions service: a route over the site's own path network.
#include <string>

#include "tools/site/LenientValue.h"
#include "tools/site/PathNetwork.h"
#include "tools/site/QueryParams.h"

namespace lotus::site {

// Origin or destination farther than this from every path have no route.
inline constexpr double kMaxSnapMetres = 2000.0;

// {"status": "OK", "routes": [{"overview_polyline": {"points": ENCODED},
//   "legs": [{"distance": {"value": METRES}}]}]}
// or, with "routes": [], the status REQUEST_DENIED (key is not `key`), INVALID_REQUEST (origin or
// destination missing or not "LAT,LNG", mode neither absent nor "walking") or ZERO_RESULTS (no way
// between them, or an end farther than kMaxSnapMetres from the paths). The log says why it failed.
Json DirectionsAnswer(const PathNetwork& network, const QueryParams& query, const std::string& key);

}  // namespace lotus::site
