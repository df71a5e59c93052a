#pragma once
// The navigation scene's settings, which are configuration and never code: the site's area table and
// test location (from the site file the scene data reads), and the directions service's address and
// key. Loaded on first use from <assets>/config/site.json and <assets>/config/navigation.json; a tool
// may point them elsewhere before the scene opens.
#include <string>
#include <vector>

#include "navigation/POIData.h"

namespace lotus {

class NavigationSettings {
 public:
  static NavigationSettings& Current();

  // Reads the area table ("areas") and "testLocation" of a site file. False (and the log says why, and
  // the settings stay as they were) when the file cannot be read or its table is not four areas whose
  // categoryID equals their index.
  bool LoadSiteFile(const std::string& path);
  // Reads "directionsBase" and "directionsKey" of a settings file; missing members keep their values.
  bool LoadSettingsFile(const std::string& path);

  const std::vector<POICategoryData>& areas();
  double testLat();
  double testLon();
  const std::string& directionsBase();
  const std::string& directionsKey();

  void SetDirections(std::string base, std::string key);
  // The first time a route is asked for without a key, one warning names the setting to fill: the
  // directions service refuses such requests, and navigation then leads straight to the POI.
  void ReportMissingDirectionsKey();
  void SetTestLocation(double lat, double lon);

 private:
  void EnsureLoaded();

  bool loaded_ = false;
  std::vector<POICategoryData> areas_;
  double testLat_ = 0, testLon_ = 0;
  std::string directionsBase_ = "https://maps.googleapis.com";
  std::string directionsKey_;
  bool missingKeyReported_ = false;
};

}  // namespace lotus
