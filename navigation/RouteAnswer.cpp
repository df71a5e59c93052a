/*
 * Extracts the encoded overview polyline from a directions answer. It returns an empty string
 * whenever the text cannot be used, so callers have one failure case to handle.
 */
#include "navigation/RouteAnswer.h"

#include "navigation/WorldManager.h"
#include "platform/core/Log.h"
#include "platform/text/Json.h"

namespace lotus {

std::string OverviewPolyline(std::string_view data) {
  const Json body = JsonDepthWithin(data) ? Json::parse(data, nullptr, false) : Json(Json::value_t::discarded);
  if (body.is_discarded()) {
    Log::Warning("route: the directions answer is not JSON; only the destination is followed");
    return {};
  }
  const Json* at = &body;
  // Walks routes[0].overview_polyline.points; the empty key marks the step into the array. An
  // answer with an empty "routes" ends here without a log line.
  for (const char* key : {"routes", "", "overview_polyline", "points"}) {
    if (*key == '\0') {
      if (!at->is_array() || at->empty()) return {};
      at = &(*at)[0];
    } else {
      // The member must be known to exist, since indexing a const Json by a missing key is
      // undefined.
      if (!at->is_object() || !at->contains(key)) return {};
      at = &(*at)[key];
    }
  }
  if (!at->is_string()) return {};
  // Decoding reserves room for the most points the text can hold: the text's length is the bound.
  if (at->get_ref<const std::string&>().size() > WorldManager::kMaxPolylineLength) {
    Log::Warning(Cat("route: the polyline is ", at->get_ref<const std::string&>().size(), " characters, more than ",
                     WorldManager::kMaxPolylineLength, "; only the destination is followed"));
    return {};
  }
  return at->get<std::string>();
}

}  // namespace lotus
