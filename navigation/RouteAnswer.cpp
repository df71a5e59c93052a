#include "navigation/RouteAnswer.h"

#include "platform/core/Log.h"
#include "platform/text/Json.h"

namespace lotus {

std::string OverviewPolyline(std::string_view data) {
  const Json body = Json::parse(data, nullptr, false);
  if (body.is_discarded()) {
    Log::Warning("route: the directions answer is not JSON; only the destination is followed");
    return {};
  }
  const Json* at = &body;
  for (const char* key : {"routes", "", "overview_polyline", "points"}) {
    if (*key == '\0') {
      if (!at->is_array() || at->empty()) return {};
      at = &(*at)[0];
    } else {
      if (!at->is_object() || !at->contains(key)) return {};
      at = &(*at)[key];
    }
  }
  return at->is_string() ? at->get<std::string>() : std::string();
}

}  // namespace lotus
