#pragma once
// The request addresses of the navigation scene: the POI list from the site's web service and the
// walking route from the directions service. Values that come from the host or the device are
// percent-encoded, so that a token holding "&" or "#" cannot add or cut parameters.
#include <optional>
#include <string>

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

}  // namespace lotus
