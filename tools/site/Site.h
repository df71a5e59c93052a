#pragma once
// The fictional site the service plays: its area table, its points of interest as the POI list
// sends them, its walkways, and where the demo visitor starts. Read from a JSON site file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/site/LatLng.h"
#include "tools/site/LenientValue.h"

namespace lotus::site {

struct SiteArea {
  std::int32_t categoryID = 0;
  std::string titleTc;
  std::string titleSc;
  LatLng position;
  std::string icon;
};

struct SitePoi {
  // The record as the file writes it; the service sends it with a few values rewritten.
  Json record;
  std::string name;
  LatLng position;
  std::int32_t categoryId = 0;  // 0 when the file's value is unreadable
};

struct Site {
  std::vector<SiteArea> areas;  // entry 0 is the whole site
  std::vector<SitePoi> pois;
  std::vector<std::vector<LatLng>> paths;
  LatLng testLocation;                 // the whole site's position when the file names none
  std::optional<std::string> session;  // the only token accepted; any token when absent
};

// Nothing, with the reason in *error (when error is not null), for a text that is not JSON or a
// record the service cannot use: an area or POI without a readable position, an "openingTime" that
// is neither a list nor a text holding one, a path point that is not [lat, lng].
std::optional<Site> ParseSite(std::string_view text, std::string* error);
std::optional<Site> LoadSiteFile(const std::string& path, std::string* error);

}  // namespace lotus::site
