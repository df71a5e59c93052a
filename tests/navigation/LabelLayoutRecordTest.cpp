// Holds the label layout to a recorded walk: a seeded site of 240 POIs in three areas, a visitor who
// walks through all of them, leaves the site and comes back, and at every second the complete visible
// state of every label (active, row, alpha, local position, scale, rotation, texts, group) bit for bit.
//
// The digests below were recorded from the layout as first written, and taken again when labels began
// to take their size and facing at once in the frame they appear and the areas' labels to hide far from the site,
// and when a label's bearing began to come from the double atan2, alike on x86-64 and arm64 (rows, groups,
// positions and texts compared unchanged at every checkpoint); any change to the layout or to the
// labels' per-frame steps that alters what a visitor sees, even by one bit of a position, fails here. The
// labels turn towards the camera, so a change of the scene's camera rig changes them too.
// Set LOTUS_PRINT_LAYOUT_RECORD=1 to print every checkpoint's full state and the digests: compare the
// states of two builds to find what moved, or take the new digests after a deliberate change.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "navigation/ARBrowserController.h"
#include "navigation/NavigationSettings.h"
#include "navigation/WorldManager.h"
#include "platform/device/VirtualDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/text/Json.h"
#include "support/ModuleFixture.h"
#include "tools/site/SiteService.h"

namespace lotus {
namespace {

constexpr double kLat = 22.3, kLon = 114.0;
double North(double m) { return m / 6371000.0 * 180.0 / M_PI; }
double East(double m) { return North(m) / std::cos(kLat * M_PI / 180.0); }

// Own generator, so the site is the same whatever the standard library's distributions do.
class Lcg {
 public:
  double Next(double lo, double hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_ = 20261223;
};

// Area 1 around the origin with 160 POIs within 150 m (crowded enough for many condensed groups), areas
// 2 and 3 600 m east and south with 40 each.
Json RecordedSite() {
  const double centre[4][2] = {{0, 0}, {0, 0}, {0, 600}, {-600, 0}};  // metres north, east
  Json areas = Json::array();
  for (int i = 0; i < 4; ++i)
    areas.push_back({{"categoryID", i}, {"title_tc", "區" + std::to_string(i)}, {"title_sc", "区" + std::to_string(i)},
                     {"lat", kLat + North(centre[i][0])}, {"lon", kLon + East(centre[i][1])}, {"icon", ""}});
  Json pois = Json::array();
  Lcg rng;
  for (int i = 0; i < 240; ++i) {
    const int area = i < 160 ? 1 : i < 200 ? 2 : 3;
    const double n = centre[area][0] + rng.Next(-150, 150), e = centre[area][1] + rng.Next(-150, 150);
    pois.push_back({{"scenicId", i + 1}, {"name", "點" + std::to_string(i)}, {"lat", kLat + North(n)},
                    {"lng", kLon + East(e)}, {"categoryId", area}, {"detailCoverImage", ""}});
  }
  return {{"areas", areas}, {"pois", pois}, {"paths", Json::array()}, {"testLocation", {kLat, kLon}}};
}

void Bits(std::ostream& out, float v) { out << ' ' << std::hex << std::bit_cast<std::uint32_t>(v) << std::dec; }
void Bits(std::ostream& out, const Vector3& v) {
  Bits(out, v.x);
  Bits(out, v.y);
  Bits(out, v.z);
}

void Describe(std::ostream& out, const ARBrowserController& l) {
  const Transform& t = l.transform();
  out << l.gameObject().name() << ' ' << l.gameObject().activeSelf() << ' ' << l.level() << ' ' << l.mIsUpdate
      << " [" << l.distanceText() << "] [" << l.countText() << "] " << l.groupingArray().size();
  Bits(out, l.alpha());
  Bits(out, l.distance());
  Bits(out, l.angle());
  Bits(out, l.size());
  Bits(out, t.localPosition());
  Bits(out, t.localScale());
  const Quaternion& q = t.localRotation();
  Bits(out, Vector3{q.x, q.y, q.z});
  Bits(out, q.w);
  for (const auto& member : l.groupingArray()) out << ' ' << (member ? member->index() : -1);
  out << '\n';
}

std::string Record(const WorldManager& world) {
  std::ostringstream out;
  out << "area " << world.GetCategory();
  Bits(out, world.lastDown());
  out << '\n';
  for (const auto* list : {&world.mARBrowsers, &world.mARBrowsers_category, &world.mARBrowsers_condensed})
    for (const auto& ref : *list)
      if (const ARBrowserController* l = ref.Get()) Describe(out, *l);
  return out.str();
}

std::uint64_t Fnv1a(const std::string& s) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

class LabelLayoutRecordTest : public test::ModuleFixture {
 protected:
  void SetUp() override {
    sitePath_ = dataDir_ / "site.json";
    std::ofstream(sitePath_) << RecordedSite().dump();
    std::string error;
    auto site = site::SiteService::LoadSite(sitePath_.string(), &error);
    ASSERT_TRUE(site) << error;
    service_ = std::make_unique<site::SiteService>(std::move(*site), site::SiteOptions{});
    ASSERT_GT(service_->Start(), 0);
    Run([&] {
      NavigationSettings::Current().LoadSiteFile(sitePath_.string());
      VirtualDevice::Current().At(kLat, kLon);
    });
    NameHost();
    Command("SetAPIDomain", service_->baseAddress());
    Command("OpenARNaviScene");
    for (int i = 0; i < 600 && !Loaded(); ++i) Frame();
    ASSERT_TRUE(Loaded()) << "no OnSceneLoaded";
  }
  void TearDown() override { service_.reset(); }

  bool Loaded() const { return std::find(received.begin(), received.end(), "OnSceneLoaded\\?/ ") != received.end(); }
  void Frame() {
    Frames(1);
    Run([] { HttpClient::Current().WaitUntilIdle(5); });
  }

  std::filesystem::path sitePath_;
  std::unique_ptr<site::SiteService> service_;
};

// Where the visitor stands (metres north, east of the origin), three seconds each.
constexpr double kWalk[][2] = {{0, 0},   {12, 3},   {40, -25}, {90, 60},  {20, 300},    {5, 590},
                               {-300, 300}, {-590, 10}, {22000, 0}, {3, -2}, {-2, 1}};
// One line per walk step, one digest per second.
constexpr std::uint64_t kDigests[] = {
    0x129d5d967038de8eull,
    0x129d5d967038de8eull,
    0x62ddb7b5af2bbd93ull,
    0xef1cafb5408d823eull,
    0x64e9863ed8098be5ull,
    0x32676479cada983dull,
    0x5689cf1c4d9558ull,
    0x9ddde20cdbb0da4aull,
    0xd2879ead5b848703ull,
    0xbbc56b2f91b97c99ull,
    0x975c467d89d84fa2ull,
    0x21055f9f9040d427ull,
    0x54f108c9ac997bbbull,
    0xd2552761d3409b9aull,
    0xfc95f5ff986cc8bull,
    0xc0729f321656f7eaull,
    0xf87bca796c841e0bull,
    0xccd174abe7cb28f1ull,
    0x346557858e1799a4ull,
    0x405fdd0b9b4d1bddull,
    0xe3b04345cb008effull,
    0x3f998d016ac2d1f0ull,
    0x3f0438caae690f7cull,
    0xfdd7344d87d7ad4cull,
    0x193881b73b3605b3ull,
    0x193881b73b3605b3ull,
    0x193881b73b3605b3ull,
    0x674128f912da401cull,
    0x921bd4f6af63e012ull,
    0xe1b8e20a1f0c28bbull,
    0x8cc87e4acbcfd08dull,
    0xb428b838c2f856full,
    0xc177c8d5bcf1d321ull,
};

TEST_F(LabelLayoutRecordTest, AWalkThroughTheSiteLaysOutEveryLabelAsRecorded) {
  const bool print = std::getenv("LOTUS_PRINT_LAYOUT_RECORD") != nullptr;
  std::vector<std::uint64_t> digests;
  for (const auto& at : kWalk) {
    Run([&] { VirtualDevice::Current().At(kLat + North(at[0]), kLon + East(at[1])); });
    for (int second = 0; second < 3; ++second) {
      for (int f = 0; f < 30; ++f) Frame();
      const std::string record = Run([] { return Record(*WorldManager::Find()); });
      digests.push_back(Fnv1a(record));
      if (print) std::cout << "=== checkpoint " << digests.size() - 1 << "\n" << record;
    }
  }
  if (print)
    for (std::uint64_t d : digests) std::cout << "0x" << std::hex << d << std::dec << "ull,\n";
  ASSERT_EQ(digests.size(), std::size(kDigests));
  for (std::size_t i = 0; i < digests.size(); ++i)
    EXPECT_EQ(digests[i], kDigests[i]) << "checkpoint " << i << " (second " << i % 3 << " at walk step " << i / 3 << ")";
}

}  // namespace
}  // namespace lotus
