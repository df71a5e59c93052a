#pragma once
// The navigation scene over a small site laid out for the layout rules: area 1 around the visitor with
// six POIs almost due north (one row each up to row 3, then a condensed group), areas 2 and 3 far
// enough to be other areas.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "navigation/SiteSceneFixture.h"
#include "platform/text/Json.h"

namespace lotus::test {

constexpr double kLat = 22.3, kLon = 114.0;
inline double North(double m) { return m / 6371000.0 * 180.0 / M_PI; }
inline double East(double m) { return North(m) / std::cos(kLat * M_PI / 180.0); }

inline Json LayoutTestSite() {
  Json areas = Json::array();
  const double pos[4][2] = {{kLat, kLon}, {kLat, kLon}, {kLat, kLon + East(600)}, {kLat - North(600), kLon}};
  for (int i = 0; i < 4; ++i)
    areas.push_back({{"categoryID", i}, {"title_tc", "區" + std::to_string(i)}, {"title_sc", "区" + std::to_string(i)},
                     {"lat", pos[i][0]}, {"lon", pos[i][1]}, {"icon", ""}});
  Json pois = Json::array();
  int id = 1;
  for (int i = 0; i < 6; ++i)  // within 5° of due north, 20 m to 70 m away
    pois.push_back({{"scenicId", id++}, {"name", "北" + std::to_string(i)}, {"lat", kLat + North(20 + 10 * i)},
                    {"lng", kLon + East((20 + 10 * i) * std::tan((i * 0.8) * M_PI / 180.0))}, {"categoryId", 1},
                    {"isSupportArGuide", 1}, {"openingTime", "[]"}, {"detailCoverImage", ""}});
  pois.push_back({{"scenicId", id++}, {"name", "東池"}, {"lat", kLat}, {"lng", kLon + East(620)}, {"categoryId", 2}});
  pois.push_back({{"scenicId", id++}, {"name", "南林"}, {"lat", kLat - North(620)}, {"lng", kLon}, {"categoryId", 3}});
  return {{"areas", areas}, {"pois", pois}, {"paths", Json::array()}, {"testLocation", {kLat, kLon}}};
}

class LayoutSiteFixture : public SiteSceneFixture {
 protected:
  // A fault of the site service for the whole test (none by default).
  virtual site::Faults SiteFaults() const { return {}; }
  virtual bool ExpectLoaded() const { return true; }
  // Scene time run after "OnSceneLoaded" before the test begins.
  virtual double SettleSeconds() const { return 3; }

  void SetUp() override {
    sitePath_ = dataDir_ / "site.json";
    std::ofstream(sitePath_) << LayoutTestSite().dump();
    site::SiteOptions options;
    options.faults = SiteFaults();
    ASSERT_TRUE(OpenScene(sitePath_.string(), options, kLat, kLon));
    if (!ExpectLoaded()) return;
    ASSERT_TRUE(FramesUntil([&] { return Loaded() > 0; }, 600)) << "no OnSceneLoaded";
    Seconds(SettleSeconds());
  }
  void WalkTo(double lat, double lon) {
    Run([&] { VirtualDevice::Current().At(lat, lon); });
    Seconds(4);
  }

  std::filesystem::path sitePath_;
};

}  // namespace lotus::test
