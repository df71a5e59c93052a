/*
 * Answers a walking directions query as JSON. The checks run from key to mode to the two
 * positions, and the first that fails decides the status. Only a query that passes them all
 * reaches the route search, whose outcome becomes either a route or an empty result.
 */
#include "tools/site/DirectionsAnswer.h"

#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Parse.h"
#include "tools/site/PolylineEncoder.h"
#include "tools/site/Quoted.h"
#include "tools/site/WalkingRoute.h"

namespace lotus::site {

namespace {

Json Failure(const char* status, const std::string& why) {
  Log::Warning(Cat("directions ", status, ": ", why));
  return Json{{"status", status}, {"routes", Json::array()}};
}

// "LAT,LNG" with both numbers finite and on the earth.
std::optional<LatLng> ReadPosition(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto comma = text->find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto lat = ParseDouble(std::string_view(*text).substr(0, comma));
  const auto lng = ParseDouble(std::string_view(*text).substr(comma + 1));
  if (!lat || !lng) return std::nullopt;
  const LatLng p{*lat, *lng};
  // This also turns away infinities and NaN, which a parsed number could still be; the limits of
  // 90 and 180 degrees themselves are allowed.
  if (!IsOnEarth(p)) return std::nullopt;
  return p;
}

Json Route(const WalkingRoute& route) {
  // The distance is rounded to whole metres, so 412.5 becomes 413.
  Json leg = {{"distance", {{"value", std::llround(route.metres)}}}};
  Json r = {{"overview_polyline", {{"points", EncodePolyline(route.points)}}}, {"legs", Json::array({leg})}};
  return Json{{"status", "OK"}, {"routes", Json::array({r})}};
}

}  // namespace

Json DirectionsAnswer(const PathNetwork& network, const QueryParams& query, const std::string& key) {
  // A missing key is an empty optional, which equals no string, so it is refused like a wrong one.
  if (QueryValue(query, "key") != key) return Failure("REQUEST_DENIED", "wrong or missing key");
  const auto mode = QueryValue(query, "mode");
  if (mode && *mode != "walking") return Failure("INVALID_REQUEST", "mode " + Quoted(*mode) + " is not walking");
  for (const char* end : {"origin", "destination"})
    if (!ReadPosition(QueryValue(query, end)))
      return Failure("INVALID_REQUEST", Cat(end, " ", Quoted(QueryValue(query, end).value_or("")), " is not LAT,LNG"));
  // Both ends parsed in the loop above, so these optionals hold a value.
  const LatLng origin = *ReadPosition(QueryValue(query, "origin"));
  const LatLng destination = *ReadPosition(QueryValue(query, "destination"));
  const WalkingRoute route = FindWalkingRoute(network, origin, destination, kMaxSnapMetres);
  switch (route.status) {
    case WalkingRoute::Status::Found:
      return Route(route);
    case WalkingRoute::Status::TooFarFromPaths:
      return Failure("ZERO_RESULTS", "an end is far from every path");
    case WalkingRoute::Status::Unreachable:
      // Leaves the switch for the shared return below, so every path through the function gives an
      // answer.
      break;
  }
  return Failure("ZERO_RESULTS", "no path joins origin and destination");
}

}  // namespace lotus::site
