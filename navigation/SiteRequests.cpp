/*
 * Joins query fields into request addresses as plain text and sends nothing itself. The bases go
 * in unencoded, directly before a path that starts with a slash, so they should not end with one.
 */
#include "navigation/SiteRequests.h"

#include "navigation/NavigationSettings.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/net/Url.h"

namespace lotus {

std::optional<std::string> ServiceLanguage(const std::string& language) {
  // The fifth character is the last one read, so this guards both substr calls. "en-US" becomes
  // "en_US"; the third character is dropped whatever it is, and so is everything after the fifth.
  if (language.size() < 5) return std::nullopt;
  return language.substr(0, 2) + "_" + language.substr(3, 2);
}

std::optional<std::string> POIListAddress(const POIListQuery& q) {
  auto lang = ServiceLanguage(q.language);
  if (!lang) {
    Log::Warning(Cat("language code \"", q.language, "\" is shorter than five characters; no POI list request"));
    return std::nullopt;
  }
  return q.apiDomain + "/listArGuideScenic.do?userId=" + std::to_string(q.userID) +
         "&session=" + PercentEncodeQueryValue(q.userSession) + "&lng=" + FormatGeneral(q.lon) +
         "&lat=" + FormatGeneral(q.lat) + "&lang=" + PercentEncodeQueryValue(*lang);
}

std::string RouteAddress(const RouteQuery& q) {
  if (q.key.empty()) NavigationSettings::Current().ReportMissingDirectionsKey();
  return q.directionsBase + "/maps/api/directions/json?origin=" + F6(q.originLat) + "," + F6(q.originLon) +
         "&destination=" + F6(q.destinationLat) + "," + F6(q.destinationLon) + "&mode=walking&key=" +
         PercentEncodeQueryValue(q.key);
}

}  // namespace lotus
