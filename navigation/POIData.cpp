#include "navigation/POIData.h"

#include "platform/core/Log.h"

namespace lotus {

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
  for (const Json& poi : result) pois.push_back(POIData::FromJson(poi));
  return pois;
}

}  // namespace lotus
