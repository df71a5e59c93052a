// The directions service's answer, from the JSON to the points navigation follows and their scene
// positions, as the POI world takes it.
#include <string>

#include "navigation/GoogleMapPolylineConverter.h"
#include "navigation/RouteAnswer.h"
#include "navigation/SceneCoordinates.h"
#include "support/FuzzInput.h"

using namespace lotus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  const std::string points = OverviewPolyline(lotus::fuzz::AsText(data, size));
  const auto route = GoogleMapPolylineConverter::DecodeAll(points);
  for (const Location& l : route) (void)CalculatePosition(22.3, 114.1, l.lat, l.lng);
  return 0;
}
