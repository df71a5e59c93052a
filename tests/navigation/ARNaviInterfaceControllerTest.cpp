// The instruction panel while the visitor is guided: the bar's text, icon and tint, and the pop-up's
// five seconds.
#include <gtest/gtest.h>

#include "navigation/ARNaviInterfaceController.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "scenes/SceneParts.h"
#include "support/FrameStepping.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

constexpr Color kTurnTint{0.749f, 0.62f, 0.459f, 0.8f};
constexpr Color kArrivedTint{0.871f, 0.733f, 0.176f, 0.8f};

// Wires the panel by hand instead of loading a scene. The bar's parts hang directly under the
// root, while the pop-up's text and icon hang under an object of their own, so hiding the pop-up
// leaves the bar in place.
class ARNaviInterfaceControllerTest : public ::testing::Test {
 protected:
  ARNaviInterfaceControllerTest() {
    SceneObject* canvas = scene::OverlayCanvas(engine, "Canvas", {1080, 1920});
    SceneObject* root = engine.CreateObject("NaviPanel", canvas);
    panel = root->AddComponent<ARNaviInterfaceController>();
    panel->topBarImage = Ref<Image>(scene::AddImage(engine, root, "TopBar", {1080, 180}, {0, 870}, Color::White()));
    panel->naviText1 = Ref<Text>(scene::AddText(engine, root, "Text", "", 60, {600, 120}, {60, 870}));
    panel->naviImage1 = Ref<RawImage>(scene::AddRawImage(engine, root, "Icon", {100, 100}, {-400, 870}));
    SceneObject* popUp = engine.CreateObject("PopUp", root);
    scene::Rect(*popUp, {640, 560});
    panel->naviText2 = Ref<Text>(scene::AddText(engine, popUp, "Text", "", 80, {600, 140}, {0, -180}));
    panel->naviImage2 = Ref<RawImage>(scene::AddRawImage(engine, popUp, "Icon", {240, 240}, {0, 60}));
    panel->naviPanel = Ref<SceneObject>(popUp);
    // Entry 0 stays null, so type 0 has no picture and the icons must turn transparent for it. The
    // other entries get a picture each, so that comparing pointers tells them apart.
    for (std::size_t i = 1; i < panel->naviIcons.size(); ++i)
      panel->naviIcons[i] = std::make_shared<Picture>(8, 8, Color32{255, 255, 255, 255});
    test::RunFrames(engine, 1);
  }
  bool PopUpShown() const { return panel->naviPanel->activeSelf(); }
  std::string BarText() const { return panel->naviText1->text(); }
  std::string PopUpText() const { return panel->naviText2->text(); }
  Color BarTint() const { return panel->topBarImage->color; }

  Engine engine;
  // Declared after the engine and so destroyed before it. Both exist before the constructor body
  // creates its first object.
  EngineScope scope{engine};
  ARNaviInterfaceController* panel = nullptr;
};

::testing::AssertionResult SameColor(const Color& a, const Color& b) {
  // Compares exactly, with no tolerance: a tint that was blended or recomputed on its way to the
  // bar would fail. The message prints the first colour, which is the actual one in the call
  // below.
  if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ")";
}

TEST_F(ARNaviInterfaceControllerTest, EachInstructionShowsItsTextIconAndTint) {
  struct Case {
    int type;
    const char* bar;
    const char* popUp;  // what the pop-up's text reads after the call
    bool popUpShown;
    Color tint;
  } cases[] = {
      {1, "向前走", "向前走", true, kTurnTint},
      {2, "向左轉", "向左轉", true, kTurnTint},
      {3, "向右轉", "向右轉", true, kTurnTint},
      {4, "調頭", "調頭", true, kTurnTint},
      {5, "到達了！", "調頭", false, kArrivedTint},  // the last turn stays in the hidden pop-up
      {0, "", "調頭", false, kTurnTint},
  };
  // The rows share one panel and run in order, so each starts from the state the row before it
  // left. Types 5 and 0 depend on this: they hide the pop-up without rewriting its text, which
  // still reads as type 4 set it. Moving a row changes the pop-up text to expect.
  for (const Case& c : cases) {
    panel->SetNaviText(c.type);
    EXPECT_EQ(panel->mNaviType, c.type);
    EXPECT_EQ(BarText(), c.bar) << c.type;
    EXPECT_EQ(PopUpText(), c.popUp) << c.type;
    EXPECT_EQ(PopUpShown(), c.popUpShown) << c.type;
    EXPECT_TRUE(SameColor(BarTint(), c.tint)) << c.type;
    for (RawImage* icon : {panel->naviImage1.Get(), panel->naviImage2.Get()}) {
      EXPECT_EQ(icon->texture, panel->naviIcons[c.type]) << c.type;
      EXPECT_EQ(icon->color.a, c.type == 0 ? 0.0f : 1.0f) << c.type << ": an empty entry is transparent, not white";
    }
  }
}

TEST_F(ARNaviInterfaceControllerTest, APopUpLastsFiveSecondsFromTheLastChangeOfTurn) {
  panel->SetNaviText(1);
  test::RunSeconds(engine, 3);
  // The change comes at 3 s. A timer still counting from the first call would hide the pop-up at 5
  // s, so finding it shown at 7 s proves that the change restarted the count.
  panel->SetNaviText(2);  // a new turn shows it again for another 5 s
  test::RunSeconds(engine, 4);
  EXPECT_TRUE(PopUpShown());
  // These repeats run across the moment, 8 s after the start, when the count from the change ends.
  // If a repeated type restarted it, the pop-up would still be up after the loop.
  for (int i = 0; i < 30; ++i) {
    panel->SetNaviText(2);  // the guide repeats the instruction every frame: no restart
    test::RunFrames(engine, 1);
  }
  EXPECT_FALSE(PopUpShown()) << "five seconds after the change to 2";
  EXPECT_EQ(BarText(), "向左轉") << "the bar keeps the instruction";
  test::RunSeconds(engine, 5);
  EXPECT_FALSE(PopUpShown());
}

TEST_F(ARNaviInterfaceControllerTest, UnknownTypesChangeNothingAndClosingClearsTheBar) {
  panel->SetNaviText(3);
  test::LogCapture log;
  // Values on either side of the known types 0 to 5. What type 3 set must survive both.
  panel->SetNaviText(6);
  panel->SetNaviText(-1);
  EXPECT_EQ(panel->mNaviType, 3);
  EXPECT_EQ(BarText(), "向右轉");
  EXPECT_TRUE(log.Contains("no instruction of type 6"));
  // Deactivating the object is the closing step. No call with type 0 is made, yet the type and the
  // bar's text must return to their empty state.
  panel->gameObject().SetActive(false);
  EXPECT_EQ(panel->mNaviType, 0);
  EXPECT_EQ(BarText(), "");
}

}  // namespace
}  // namespace lotus
