#include "tracked/Gesture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Quaternion.h"
#include "tracked/TrackedFixture.h"

namespace lotus {
namespace {

// A panel anchored at the canvas's top-left corner, its picture 200 x 100 offset (10, 20) inside it.
class GestureTest : public test::TrackedFixture {
 protected:
  explicit GestureTest(int width = 640, int height = 1136, float match = 0) : TrackedFixture(width, height, match) {
    panel = AddRect("Panel", canvasObject, {0, 1}, {320, -568}, {300, 200});
    image = AddRect("Picture", &panel->gameObject(), {0.5f, 0.5f}, {10, 20}, {200, 100});
    gesture = panel->gameObject().AddComponent<Gesture>();
    Frame();
  }

  // Every orientation with its own layout, so a wrong pick shows.
  static Gesture::DefaultTransform Layouts(Vector2 portraitPosition = {320, -568}, Vector2 portraitSize = {300, 200}) {
    Gesture::DefaultTransform t;
    t.Portrait_Position = portraitPosition;
    t.Portrait_Size = portraitSize;
    t.PortraitUpsideDown_Position = {300, -600};
    t.PortraitUpsideDown_Size = {240, 160};
    t.LandscapeLeft_Position = {330, -500};
    t.LandscapeLeft_Size = {200, 400};
    t.LandscapeRight_Position = {310, -520};
    t.LandscapeRight_Size = {220, 440};
    return t;
  }
  void Start(const Gesture::DefaultTransform& layouts) {
    EngineScope scope(engine);
    gesture->SetDefaultTransform(layouts);
    gesture->Enable();
  }
  // The screen point of the panel's centre (canvas y runs down from the top).
  Vector2 PanelOnScreen() const {
    const Vector2 p = panel->anchoredPosition();
    return {p.x, 1136 + p.y};
  }
  // One finger goes down on the panel and drags by `by`, then lifts.
  void DragBy(Vector2 by) {
    const Vector2 at = PanelOnScreen();
    Down(0, at.x, at.y);
    MoveTo(0, at.x + by.x, at.y + by.y);
    Up(0, at.x + by.x, at.y + by.y);
  }
  // Two fingers 100 apart across the panel; the first moves 20 out, then the second `spread` (negative:
  // in), so the pinch sees 100 grow to 120 + spread.
  void PinchBy(float spread) {
    const Vector2 at = PanelOnScreen();
    Down(0, at.x - 50, at.y);
    Down(1, at.x + 50, at.y);
    MoveTo(0, at.x - 70, at.y);
    MoveTo(1, at.x + 50 + spread, at.y);
    Up(0, at.x - 70, at.y);
    Up(1, at.x + 50 + spread, at.y);
  }

  RectTransform* panel = nullptr;
  RectTransform* image = nullptr;
  Gesture* gesture = nullptr;
};

TEST_F(GestureTest, ADragMovesEachAxisOnlyWhileThePanelStaysOnTheScreen) {
  struct Case {
    const char* name;
    Vector2 start;
    Vector2 by;
    Vector2 expected;
  };
  const Case cases[] = {
      {"free", {320, -568}, {30, 40}, {350, -528}},
      {"right edge keeps x, y moves", {480, -568}, {30, 40}, {480, -528}},
      {"left edge keeps x, y moves", {160, -568}, {-30, 40}, {160, -528}},
      {"top edge keeps y, x moves", {320, -110}, {30, 40}, {350, -110}},
      {"bottom edge keeps y, x moves", {320, -1026}, {30, -40}, {350, -1026}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Layouts(c.start));
    DragBy(c.by);
    EXPECT_TRUE(test::Near(panel->anchoredPosition(), c.expected));
  }
}

TEST_F(GestureTest, NothingMovesWhileDisabledOrBeforeALayoutIsSet) {
  DragBy({30, 40});  // no layout, not enabled
  EXPECT_TRUE(test::Near(panel->anchoredPosition(), {320, -568}));
  {
    EngineScope scope(engine);
    gesture->SetDefaultTransform(Layouts());
    gesture->Disable();
  }
  DragBy({30, 40});
  EXPECT_TRUE(test::Near(panel->anchoredPosition(), {320, -568}));
}

TEST_F(GestureTest, APinchResizesPanelAndPictureOnlyWithinTheScreenAndAboveTheMinimum) {
  Start(Layouts());
  PinchBy(40);  // 100 to 160 apart: x 1.3
  EXPECT_TRUE(test::Near(panel->sizeDelta(), {390, 260}));
  EXPECT_TRUE(test::Near(image->sizeDelta(), {390, 195}));
  EXPECT_TRUE(test::Near(image->anchoredPosition(), {19.5f, 39}));

  Start(Layouts({480, -568}));  // 1.3 times wider would cross the right edge
  PinchBy(40);
  EXPECT_TRUE(test::Near(panel->sizeDelta(), {300, 200}));

  Start(Layouts({320, -568}, {180, 140}));
  PinchBy(-40);  // 100 to 80 apart: x 0.9 gives 162 + 126 < 300
  EXPECT_TRUE(test::Near(panel->sizeDelta(), {180, 140}));
  PinchBy(-30);  // 100 to 90 apart: x 0.95 gives 171 + 133 = 304
  EXPECT_TRUE(test::Near(panel->sizeDelta(), {171, 133}));
}

TEST_F(GestureTest, OnlyTheSecondFingersDragResizesAndOnlyOnceBothHaveMoved) {
  Start(Layouts());
  const Vector2 at = PanelOnScreen();
  Down(0, at.x - 50, at.y);
  Down(1, at.x + 50, at.y);
  MoveTo(1, at.x + 90, at.y);  // the first finger has not dragged yet
  EXPECT_TRUE(test::Near(panel->sizeDelta(), {300, 200}));
  MoveTo(0, at.x - 90, at.y);  // the first finger's own drags never resize
  EXPECT_TRUE(test::Near(panel->sizeDelta(), {300, 200}));
  EXPECT_TRUE(test::Near(panel->anchoredPosition(), {320, -568}));
}

// The picture's turn about the screen axis, read back as the angle of its x axis.
float PictureDegrees(const RectTransform& image) {
  const Vector3 x = image.transform().localRotation() * Vector3::Right();
  float deg = std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
  return deg < -0.5f ? deg + 360 : deg;
}

TEST_F(GestureTest, TurningThePhoneLaysOutThatOrientationAndTurnsThePicture) {
  struct Case {
    DeviceOrientation turn;
    Vector2 position, size;
    float degrees;
    Vector2 pictureOffset;  // from (10, 20), scaled by the new panel's larger side / 200
  };
  const Case cases[] = {
      {DeviceOrientation::PortraitUpsideDown, {300, -600}, {240, 160}, 180, Vector2{-10, -20} * 1.2f},
      {DeviceOrientation::LandscapeLeft, {330, -500}, {200, 400}, 270, Vector2{20, -10} * 2.0f},
      {DeviceOrientation::LandscapeRight, {310, -520}, {220, 440}, 90, Vector2{-20, 10} * 2.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.turn));
    Start(Layouts());
    Device::Current().SetOrientation(c.turn);
    Frame();
    EXPECT_EQ(gesture->photoOrientation(), static_cast<int>(c.turn));
    EXPECT_TRUE(test::Near(panel->anchoredPosition(), c.position));
    EXPECT_TRUE(test::Near(panel->sizeDelta(), c.size));
    EXPECT_NEAR(PictureDegrees(*image), c.degrees, 0.01f);
    EXPECT_TRUE(test::Near(image->anchoredPosition(), c.pictureOffset));
    Device::Current().SetOrientation(DeviceOrientation::Portrait);
  }
}

TEST_F(GestureTest, PhotosFollowThePanelOnlyWhileEnabledAndAreUprightOnceDisabled) {
  Start(Layouts());
  Device::Current().SetOrientation(DeviceOrientation::FaceUp);  // not upright: the layout stays
  Frame();
  EXPECT_EQ(gesture->photoOrientation(), 1);
  Device::Current().SetOrientation(DeviceOrientation::LandscapeLeft);
  Frame();
  EXPECT_EQ(gesture->photoOrientation(), 3);

  {
    EngineScope scope(engine);
    gesture->Disable();
  }
  EXPECT_EQ(gesture->photoOrientation(), 1);
  EXPECT_TRUE(test::Near(panel->sizeDelta(), {300, 200}));
  EXPECT_TRUE(test::Near(image->anchoredPosition(), {0, 0}));
  EXPECT_NEAR(PictureDegrees(*image), 0, 0.01f);
  Device::Current().SetOrientation(DeviceOrientation::LandscapeRight);
  Frame();
  EXPECT_EQ(gesture->photoOrientation(), 1);
}

TEST_F(GestureTest, APanelWithoutAPictureIsLoggedAndStaysStill) {
  SceneObject* bare = nullptr;
  {
    EngineScope scope(engine);
    bare = engine.CreateObject("Bare", canvasObject);
    bare->AddComponent<RectTransform>();
  }
  auto* lonely = bare->AddComponent<Gesture>();
  Frame();
  EngineScope scope(engine);
  lonely->SetDefaultTransform(Layouts());
  lonely->Enable();
  EXPECT_EQ(lonely->photoOrientation(), 1);
  EXPECT_TRUE(test::Near(bare->GetComponent<RectTransform>()->sizeDelta(), {100, 100}));
}

// Long screens: the default x positions shrink with the canvas's width.
struct ScreenCase {
  int width, height;
  float match;
  bool long_;
  float portraitX;  // for a default of 400
};

class GestureScreenTest : public GestureTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  GestureScreenTest() : GestureTest(GetParam().width, GetParam().height, GetParam().match) {}
};

TEST_P(GestureScreenTest, DefaultXPositionsFollowTheCanvasWidthOnLongScreens) {
  Start(Layouts({400, -500}));
  EXPECT_EQ(gesture->isLongScreen(), GetParam().long_);
  EXPECT_NEAR(panel->anchoredPosition().x, GetParam().portraitX, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, GestureScreenTest,
                         ::testing::Values(ScreenCase{1080, 2160, 1, true, 400 * 0.8875f},
                                           ScreenCase{1080, 1920, 1, false, 400},
                                           ScreenCase{1080, 2160, 0.5f, false, 400}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace lotus
