// What the visitor sees of the labels, read from rendered pictures of the whole screen: a label's
// footprint is the set of pixels it changes of the view without labels, a text's the pixels that
// change when that text is hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/LayoutSiteFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace lotus {
namespace {

struct Change {
  long pixels = 0;
  double meanDifference = 0;  // of the changed pixels, summed over r, g and b (0 to 765)
};

Change Compare(const RenderTarget& a, const RenderTarget& b) {
  Change c;
  double sum = 0;
  for (std::size_t i = 0; i < a.color.pixels.size() && i < b.color.pixels.size(); ++i) {
    const Color32 p = a.color.pixels[i], q = b.color.pixels[i];
    const int d = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    if (d > 24) {
      ++c.pixels;
      sum += d;
    }
  }
  if (c.pixels > 0) c.meanDifference = sum / static_cast<double>(c.pixels);
  return c;
}

class NavigationPicturesTest : public test::LayoutSiteFixture {
 protected:
  // The moments that matter begin at "OnSceneLoaded" itself.
  double SettleSeconds() const override { return 0; }

  RenderTarget Screen() {
    RenderTarget shot;
    Run([&] {
      Camera* camera = Camera::main();
      EXPECT_NE(camera, nullptr);
      if (camera != nullptr) {
        EXPECT_TRUE(RenderScreen(*camera, shot));
      }
    });
    return shot;
  }
  long ScreenPixels() const { return 1080L * 1920L; }

  // Every active label's footprint on the screen: what it changes of the view without any label, so
  // that one label standing behind another still counts in full.
  std::vector<std::pair<std::string, long>> Footprints() {
    std::vector<SceneObject*> labels = Run([&] {
      std::vector<SceneObject*> out;
      for (Component* c : module_.engine().ComponentsOfType<ARBrowserController>())
        if (c->gameObject().activeInHierarchy() && c->gameObject().name().rfind("ARBroswer_", 0) == 0)
          out.push_back(&c->gameObject());
      return out;
    });
    auto showOnly = [&](SceneObject* shown) {
      Run([&] {
        for (SceneObject* label : labels) label->SetActive(label == shown);
      });
    };
    showOnly(nullptr);
    const RenderTarget none = Screen();
    std::vector<std::pair<std::string, long>> out;
    for (SceneObject* label : labels) {
      showOnly(label);
      out.emplace_back(label->name(), Compare(none, Screen()).pixels);
    }
    Run([&] {
      for (SceneObject* label : labels) label->SetActive(true);
    });
    return out;
  }
  void ExpectNoLabelFillsTheScreen(const char* moment) {
    const auto footprints = Footprints();
    EXPECT_FALSE(footprints.empty()) << moment << ": no label in view";
    for (const auto& [name, pixels] : footprints)
      EXPECT_LT(pixels, ScreenPixels() / 5) << moment << ": " << name << " covers " << pixels << " pixels";
  }
  // The count of an area or condensed label stands out from what is behind it.
  void ExpectCountReadable(ARBrowserController* label) {
    ASSERT_NE(label, nullptr);
    Text* count = Run([&] { return label->condensed_text.Get(); });
    ASSERT_NE(count, nullptr);
    const RenderTarget with = Screen();
    Run([&] { count->SetEnabled(false); });
    const Change change = Compare(with, Screen());
    Run([&] { count->SetEnabled(true); });
    EXPECT_GT(change.pixels, 150) << label->gameObject().name() << ": its count \"" << label->countText() << "\" is not seen";
    EXPECT_GT(change.meanDifference, 150) << label->gameObject().name() << ": its count barely stands out";
  }
  void Face(float degrees) {
    Run([&] { VirtualDevice::Current().Face(degrees); });
  }
};

TEST_F(NavigationPicturesTest, LabelsShowAtTheirSizeFromTheFirstFrame) {
  ExpectNoLabelFillsTheScreen("the frame of OnSceneLoaded");
  Frame();
  ExpectNoLabelFillsTheScreen("the frame after");
}

TEST_F(NavigationPicturesTest, TheCondensedCountAndTheAreaCountAreReadable) {
  Seconds(3);
  ASSERT_FALSE(World()->mARBrowsers_condensed.empty());
  ExpectNoLabelFillsTheScreen("with a condensed label");
  ExpectCountReadable(World()->mARBrowsers_condensed[0].Get());
  Face(90);  // area 2 lies east
  Seconds(2);
  ExpectCountReadable(Area(2));
}

TEST_F(NavigationPicturesTest, TheTargetLabelIsSmallFromTheStartOfANavigation) {
  Seconds(3);
  Run([&] { World()->OnSearchARBrowser(Label("北0")->index()); });
  Frame();
  ASSERT_TRUE(Run([&] {
    Button* go = World()->arBrowserInterfaceController->button_go.Get();
    return go != nullptr && EventSystem::Current().Click(*go);
  }));
  ASSERT_TRUE(FramesUntil([&] { return World()->IsNavi(); }, 60));
  ASSERT_TRUE(World()->mARBrowser_target);
  EXPECT_EQ(World()->mARBrowser_target->image_icon->texture, Label("北0")->image_icon->texture)
      << "the target shows the POI's own icon, not its template's bare mask";
  ExpectNoLabelFillsTheScreen("the start of a navigation");
}

TEST_F(NavigationPicturesTest, FarFromTheSiteOnlyTheWholeSiteLabelShows) {
  Seconds(1);
  Run([&] { VirtualDevice::Current().At(test::kLat + 0.2, test::kLon); });  // about 22 km north
  Face(180);  // the site lies south
  Seconds(4);
  const auto footprints = Footprints();
  ASSERT_EQ(footprints.size(), 1u);
  EXPECT_EQ(footprints[0].first, "ARBroswer_Catergory_區0");
  EXPECT_GT(footprints[0].second, 0) << "the whole-site label is in view";
  EXPECT_LT(footprints[0].second, ScreenPixels() / 5);
  ExpectCountReadable(Area(0));
}

}  // namespace
}  // namespace lotus
