#pragma once
// The request addresses of the navigation scene: the POI list from the site's web service and the
// walking route from the directions service. Values that come from the host or the device are
// percent-encoded, so that a token holding "&" or "#" cannot add or cut parameters.
#include <optional>
#include <string>

#include "platform/net/RetryPolicy.h"

namespace lotus {

struct POIListQuery {
  std::string apiDomain;
  int userID = -1;
  std::string userSession;
  double lat = 0;  // the whole-site position
  double lon = 0;
  std::string language;
};

// The language code as the service wants it: its 1st and 2nd characters, "_", its 4th and 5th; nothing
// for a code shorter than five characters.
std::optional<std::string> ServiceLanguage(const std::string& language);

// Nothing when the language code is too short (no request is sent then).
std::optional<std::string> POIListAddress(const POIListQuery& query);

struct RouteQuery {
  std::string directionsBase;  // scheme and host of the directions service
  double originLat = 0, originLon = 0;
  double destinationLat = 0, destinationLon = 0;
  std::string key;
};

// The walking route's address: origin, destination ("F6" degrees), mode, and the key last. Without a
// key the address is made all the same, and the run's log says once which setting is missing.
std::string RouteAddress(const RouteQuery& query);

// The scene cannot open without its POI list, and nobody is watching a spinner: a passing failure
// is asked again three times, 2, 4 and 8 s apart (longer when the server says so, up to a minute).
inline constexpr RetryPolicy kPOIListRetry{.attempts = 4, .firstWait = 2, .longestWait = 8, .longestRetryAfter = 60};
// The visitor is waiting on the detail card and can press again: one more try after a quick failure
// (refused, reset, 5xx, 429 asking at most 5 s), none after a time-out that already cost its time.
inline constexpr RetryPolicy kRouteRetry{
    .attempts = 2, .firstWait = 1, .longestWait = 1, .longestRetryAfter = 5, .afterTimeout = false};

}  // namespace lotus
