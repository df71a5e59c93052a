#pragma once
// The site's records: its points of interest as the POI list sends them, and its areas as scene data
// holds them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Picture.h"
#include "platform/text/Json.h"

namespace lotus {

struct POIData {
  std::int32_t scenicId = 0;
  std::string title;
  std::string description;
  std::string openingTime;  // itself a JSON text
  double lat = 0;
  double lon = 0;
  std::string detailCoverImage;
  bool isSupportARGuide = false;
  std::int32_t category = 0;
  std::string systemTime;

  // One record from a POI object, leniently: a missing or unreadable value reads as empty or 0;
  // navigation is offered only when "isSupportArGuide", read as text, is exactly "1".
  static POIData FromJson(const Json& poi);
};

struct POICategoryData {
  std::int32_t categoryID = 0;
  std::string title_tc;
  std::string title_sc;
  std::shared_ptr<const Picture> iconTexture;
  double lat = 0;
  double lon = 0;
};

// The records of a POI list response, in order; nothing when the text is not JSON or has no "result"
// array (the log says which).
std::optional<std::vector<POIData>> ParsePOIList(const std::string& body);

}  // namespace lotus
