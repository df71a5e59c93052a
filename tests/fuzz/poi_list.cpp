// The POI list as the site's service answers it: every record read, placed in scene coordinates and
// judged open or closed the way the labels and the detail card do it.
#include <cmath>
#include <string>

#include "navigation/OpeningHours.h"
#include "navigation/POIData.h"
#include "navigation/SceneCoordinates.h"
#include "support/FuzzInput.h"

using namespace lotus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  const auto pois = ParsePOIList(std::string(lotus::fuzz::AsText(data, size)));
  if (!pois) return 0;
  const double originLat = pois->empty() ? 0 : pois->front().lat;
  const double originLon = pois->empty() ? 0 : pois->front().lon;
  for (const POIData& poi : *pois) {
    (void)CalculatePosition(originLat, originLon, poi.lat, poi.lon);
    (void)CalculateDistance(originLat, originLon, poi.lat, poi.lon);
    (void)JudgeOpening(poi.openingTime, poi.systemTime);
  }
  return 0;
}
