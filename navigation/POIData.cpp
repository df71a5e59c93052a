/*
 * Turns the body of a POI list response into records. ParsePOIList finds the "result" array,
 * passes each entry through BadCoordinate and hands those that pass to FromJson, which reads the
 * fields without checking any range. One bad position therefore costs only its own entry, and a
 * single warning covers all that were left out.
 */
#include "navigation/POIData.h"

#include <cmath>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Parse.h"

namespace lotus {
namespace {

constexpr std::size_t kShownValueLength = 40;

// What is wrong with the POI's position, or nothing. A missing (or null) coordinate reads as 0 like
// any missing value; one that is there but is no number, or no place on Earth, must not put the POI
// at 0 or at infinity.
std::optional<std::string> BadCoordinate(const Json& poi) {
  // An entry that is no object has no coordinate to fault, so it passes on to FromJson.
  if (!poi.is_object()) return std::nullopt;
  for (const auto& [key, bound] : {std::pair<std::string_view, double>{"lat", 90}, {"lng", 180}}) {
    auto it = poi.find(key);
    if (it == poi.end() || it->is_null()) continue;
    std::optional<double> value;
    if (it->is_number()) value = it->get<double>();
    else if (it->is_string()) value = ParseDouble(it->get<std::string>());
    // The bounds are inclusive: a latitude of 90 passes and 90.5 is reported. A value left empty,
    // from a boolean or unparsable text, is reported too.
    if (value && std::isfinite(*value) && std::fabs(*value) <= bound) continue;
    // Escaping to ASCII lets the cut at 40 fall anywhere without splitting a multi-byte character,
    // and the replace handler keeps dump from throwing on invalid UTF-8.
    std::string shown = it->dump(-1, ' ', true, Json::error_handler_t::replace);
    if (shown.size() > kShownValueLength) shown = shown.substr(0, kShownValueLength) + "...";
    return Cat('"', key, "\": ", shown);
  }
  return std::nullopt;
}

}  // namespace

POIData POIData::FromJson(const Json& poi) {
  POIData d;
  d.scenicId = JsonInt(poi, "scenicId");
  d.title = JsonText(poi, "name");
  d.description = JsonText(poi, "description");
  d.openingTime = JsonText(poi, "openingTime");
  d.lat = JsonNumber(poi, "lat");
  d.lon = JsonNumber(poi, "lng");
  d.detailCoverImage = JsonText(poi, "detailCoverImage");
  d.isSupportARGuide = JsonText(poi, "isSupportArGuide") == "1";
  d.category = JsonInt(poi, "categoryId");
  d.systemTime = JsonText(poi, "systemTime");
  return d;
}

std::optional<std::vector<POIData>> ParsePOIList(const std::string& body) {
  auto json = ParseJson(body, "POI list");
  if (!json || !json->is_object() || !json->contains("result")) {
    Log::Warning("Json data request fail");
    return std::nullopt;
  }
  const Json& result = (*json)["result"];
  if (!result.is_array()) {
    Log::Warning("Json data request fail: \"result\" is not a list");
    return std::nullopt;
  }
  std::vector<POIData> pois;
  pois.reserve(result.size());
  std::size_t leftOut = 0;
  std::string first;
  for (const Json& poi : result) {
    if (std::optional<std::string> bad = BadCoordinate(poi)) {
      // Only the first bad entry is described, so a long faulty list still gives one short log
      // line.
      if (leftOut++ == 0) first = Cat("scenicId ", JsonText(poi, "scenicId"), ", ", *bad);
      continue;
    }
    pois.push_back(POIData::FromJson(poi));
  }
  if (leftOut > 0)
    Log::Warning(Cat("POI list: ", leftOut, leftOut == 1 ? " POI" : " POIs",
                     " left out, a coordinate is no number or out of range (the first: ", first, ")"));
  return pois;
}

}  // namespace lotus
