/*
 * Sends finger touches to a viewer and checks how far its model turns and resizes. The fixture
 * builds the panel and its child image, adds the viewer, hands it the model and runs one frame
 * before a test starts. Drag and Pinch then go through the fixture's touch input, and the results
 * are read from the viewer's angles and the model's transform. The last test has no canvas or
 * model and calls the pointer handlers directly.
 */
#include "tracked/Gesture2.h"

#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"
#include "tracked/TrackedFixture.h"

namespace lotus {
namespace {

// The monk viewer fills the screen; the model is a plain object in the scene.
class Gesture2Test : public test::TrackedFixture {
 protected:
  // The expected numbers in the tests below hold for the default height of 1136; another height
  // changes the turn and scale per pixel.
  explicit Gesture2Test(int height = 1136) : TrackedFixture(640, height) {
    RectTransform* panel = AddRect("Viewer", canvasObject, {0.5f, 0.5f}, {0, 0}, {640, 1136});
    AddRect("RawImageShami", &panel->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    {
      EngineScope scope(engine);
      model = engine.CreateObject("Monk");
    }
    viewer = panel->gameObject().AddComponent<Gesture2>();
    viewer->shami = Ref<SceneObject>(model);
    Frame();
  }
  void Drag(Vector2 from, Vector2 by) {
    Down(0, from.x, from.y);
    MoveTo(0, from.x + by.x, from.y + by.y);
    Up(0, from.x + by.x, from.y + by.y);
  }
  // Both fingers drag; the second's move changes their distance by `spread` in all.
  void Pinch(float spread) {
    // The fingers start 200 apart. Pinch(40) moves them to 180 and 420, which is 240 apart. A
    // spread of -200 or less would make them meet or cross.
    const float y = Device::Current().screenHeight() / 2.0f;
    Down(0, 200, y);
    Down(1, 400, y);
    MoveTo(0, 180, y);
    MoveTo(1, 400 + spread - 20, y);
    Up(0, 180, y);
    Up(1, 400 + spread - 20, y);
  }
  float Scale() const { return model->transform().localScale().x; }

  SceneObject* model = nullptr;
  Gesture2* viewer = nullptr;
};

TEST_F(Gesture2Test, OneFingerTurnsTheModelAndNeverTiltsItBeyondTwentyDegrees) {
  ASSERT_NE(viewer->image(), nullptr);
  Drag({320, 300}, {-40, 0});
  EXPECT_NEAR(viewer->xDeg(), 10, 1e-4f);
  Drag({320, 300}, {0, 300});  // 75 degrees of pitch asked for
  EXPECT_NEAR(viewer->yDeg(), 20, 1e-4f);
  // At a quarter degree a pixel this asks for -100 degrees, enough to run from the upper limit
  // past the lower one.
  Drag({320, 800}, {0, -400});
  EXPECT_NEAR(viewer->yDeg(), -20, 1e-4f);
  // Comparing where the model faces checks yaw and pitch together, but not roll about that
  // direction.
  const Vector3 expected = Quaternion::Euler(-20, 10, 0) * Vector3::Forward();
  const Vector3 actual = model->transform().rotation() * Vector3::Forward();
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(Gesture2Test, APinchResizesTheModelWithinHalfToOneAndAHalf) {
  Pinch(40);  // 1 + 40 * 0.005
  EXPECT_NEAR(Scale(), 1.2f, 1e-4f);
  Pinch(300);
  EXPECT_NEAR(Scale(), 1.5f, 1e-4f);
  // One such pinch asks for 150 * 0.005 = 0.75, less than the whole range from 1.5 to 0.5, so it
  // is repeated until the lower limit must hold.
  Pinch(-150);
  Pinch(-150);
  Pinch(-150);
  EXPECT_NEAR(Scale(), 0.5f, 1e-4f);
}

class Gesture2SmallScreenTest : public Gesture2Test {
 protected:
  Gesture2SmallScreenTest() : Gesture2Test(568) {}
};

// 568 is half of 1136, so 40 pixels turn 20 degrees instead of 10, and the pinch gives 1 + 40 *
// 0.01 = 1.4.
TEST_F(Gesture2SmallScreenTest, TheSameTravelTurnsAndResizesTwiceAsMuchOnAHalfHeightScreen) {
  Drag({320, 300}, {-40, 0});
  EXPECT_NEAR(viewer->xDeg(), 20, 1e-4f);
  Pinch(40);
  EXPECT_NEAR(Scale(), 1.4f, 1e-4f);
}

TEST(Gesture2AloneTest, WithoutAModelDragsAreLoggedAndHarmless) {
  Engine engine;
  EngineScope scope(engine);
  SceneObject* o = engine.CreateObject("Viewer");
  auto* viewer = o->AddComponent<Gesture2>();
  engine.Frame(1.0 / 30);
  PointerEventData d;
  d.pointerId = 0;
  d.delta = {10, 10};
  viewer->PointerDown(d);
  viewer->Drag(d);
  EXPECT_EQ(viewer->xDeg(), 0);
  // A NaN that reached the angle would stay in every later sum, and it never compares equal to 0,
  // so the check below would fail.
  d.delta = {std::nanf(""), 0};
  viewer->Drag(d);
  EXPECT_EQ(viewer->xDeg(), 0);
}

}  // namespace
}  // namespace lotus
