// The cover pictures of the shipped site: each address fetched once while the scene is open, and the
// card showing the very picture the labels were composed from.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "bridge/WWWController.h"
#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/SiteSceneFixture.h"
#include "platform/ui/RawImage.h"

namespace lotus {
namespace {

class CoverPicturesTest : public test::SiteSceneFixture {
 protected:
  // The labels exist once a load is reported; the further second leaves time for their pictures
  // before fetches are counted.
  void SetUp() override {
    ASSERT_TRUE(OpenScene(LOTUS_SOURCE_DIR "/assets/config/site.json", {}, 22.298, 113.9979611));
    ASSERT_TRUE(FramesUntil([&] { return Loaded() > 0; }, 600)) << "no OnSceneLoaded";
    Seconds(1);
  }
  WWWController* Web() { return Run([] { return WWWController::GetSingleton(); }); }
};

TEST_F(CoverPicturesTest, EachAddressIsFetchedOnceForEveryLabelAndCard) {
  std::set<std::string> covers;
  std::size_t labels = 0;
  for (const auto& ref : World()->mARBrowsers)
    if (ref && !ref->detailCoverImage().empty()) {
      covers.insert(ref->detailCoverImage());
      ++labels;
    }
  // Without a shared cover the two counts would be equal, and one fetch per label would pass the
  // next check unnoticed.
  ASSERT_GT(labels, covers.size()) << "the site shares covers between POIs";
  EXPECT_EQ(Web()->pictureFetches(), covers.size());

  auto* panel = Run([] { return Engine::Current().FindObjectOfType<ARBrowserInterfaceController>(true); });
  ASSERT_NE(panel, nullptr);
  std::map<std::string, std::shared_ptr<const Picture>> shown;
  for (const auto& ref : World()->mARBrowsers) {
    if (!ref || ref->detailCoverImage().empty()) continue;
    Run([&] { panel->ShowARBrowserInterface(*ref); });
    Frame();
    const RawImage* image = panel->image_main.Get();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->texture, nullptr) << ref->title();
    // emplace keeps the first picture seen for an address and reports a repeat through fresh. The
    // map's shared pointer also keeps that picture alive, so an equal pointer later means the same
    // object and not a reused address.
    auto [first, fresh] = shown.emplace(ref->detailCoverImage(), image->texture);
    if (!fresh) {
      EXPECT_EQ(image->texture, first->second) << ref->title() << ": the same picture, not a copy";
    }
    Run([&] { panel->CloseInterface(); });
    Frame();
  }
  // Equal sizes mean that the loop opened a card for each address, so the fetch count below speaks
  // for all of them.
  EXPECT_EQ(shown.size(), covers.size());
  EXPECT_EQ(Web()->pictureFetches(), covers.size()) << "opening cards fetched nothing again";
}

}  // namespace
}  // namespace lotus
