// One label as the layout drives it: its distance text, size, row, fade, hiding, the 20 s freeze and
// the icon composed from the cover picture and the mask.
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/ARBrowserController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "scenes/SceneParts.h"
#include "support/FrameStepping.h"

namespace lotus {
namespace {

// The unit is chosen on the unrounded metres: 1000 still reads in metres, while 1000.4 is already
// past the limit and reads 1千米. Both units round to the nearest whole number, so 12.6 gives 13,
// 1500.4 gives 2 and 2499 gives 2.
TEST(DistanceTextTest, MetresUpToAKilometreThenKilometresWithoutDecimals) {
  struct Case {
    float metres;
    const char* text;
  } cases[] = {{0, "0米"},       {12.6f, "13米"},     {999.4f, "999米"},  {1000, "1000米"},
               {1000.4f, "1千米"}, {1500.4f, "2千米"}, {2499, "2千米"},   {15000, "15千米"}};
  for (const Case& c : cases) EXPECT_EQ(DistanceText(c.metres), c.text) << c.metres;
}

// Builds labels by hand around a camera at the origin, so a label's north is also its distance
// until a test moves the camera.
class ARBrowserControllerTest : public ::testing::Test {
 protected:
  ARBrowserControllerTest() {
    SceneObject* eye = engine.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    camera = &eye->transform();
  }

  // A label of the shape the scene's templates have, standing `north` metres north of the camera.
  ARBrowserController* MakeLabel(float north, std::shared_ptr<Picture> mask = nullptr) {
    SceneObject* root = engine.CreateObject("ARBroswer_Test");
    root->transform().SetLocalPosition({0, 0, north});
    auto* label = root->AddComponent<ARBrowserController>();
    label->boxCollider = Ref<BoxCollider>(root->AddComponent<BoxCollider>());
    SceneObject* canvas = engine.CreateObject("ARBrowserCanvas", root);
    scene::Rect(*canvas, {640, 220});
    canvas->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    label->canvasGroup = Ref<CanvasGroup>(canvas->AddComponent<CanvasGroup>());
    label->image_icon = Ref<RawImage>(scene::AddRawImage(engine, canvas, "Icon", {160, 160}, {-220, 0}, mask));
    label->title_text = Ref<Text>(scene::AddText(engine, canvas, "Title", "", 56, {420, 90}, {90, 40}));
    label->distance_text = Ref<Text>(scene::AddText(engine, canvas, "Distance", "", 40, {420, 70}, {90, -50}));
    auto poi = std::make_shared<POIData>();
    poi->title = "山門";
    // Init comes after the parts are wired up. The size and distance text can be read straight
    // after it, before a frame has run, and the tests rely on that.
    label->Init(0, poi);
    return label;
  }

  // The scope takes the engine by reference, so the engine must be declared first: it is then
  // built before the scope and destroyed after it.
  Engine engine;
  EngineScope scope{engine};
  Transform* camera = nullptr;
};

// The size is 0.0004 per metre with a floor of 0.003, and the two meet at 7.5 m. At 100 m it is
// 0.04 and at 1500.4 m 0.60016; at 5 m the rate alone would give 0.002, so the floor holds.
TEST_F(ARBrowserControllerTest, SizeKeepsTheApparentSizeBeyondSevenAndAHalfMetres) {
  struct Case {
    float north, size;
    const char* text;
  } cases[] = {{5, 0.003f, ":5米"}, {7.5f, 0.003f, ":8米"}, {100, 0.04f, ":100米"}, {1500.4f, 0.60016f, ":2千米"}};
  for (const Case& c : cases) {
    ARBrowserController* label = MakeLabel(c.north);
    EXPECT_FLOAT_EQ(label->size(), c.size) << c.north;
    EXPECT_EQ(label->distanceText(), c.text);
    EXPECT_NEAR(label->angle(), 180, 1e-4) << "measured from the label towards the camera";
  }
}

// At 100 m the size is 0.04. Row 2 therefore lifts the label by 2 × 0.04 × 700 / 3 = 18.67, fades
// it to 0.867 and shrinks it to two thirds, 0.0267. With a second argument of 1, one and a half
// rows are taken off the lift, so row 1 ends below zero at -4.67.
TEST_F(ARBrowserControllerTest, ARowLiftsFadesAndShrinksTheLabelFromItsFirstFrame) {
  ARBrowserController* label = MakeLabel(100);
  label->SetLevel(2, 0);
  const float size = 0.04f;
  EXPECT_NEAR(label->transform().localPosition().y, 2 * size * 700 / 3, 1e-5);
  EXPECT_NEAR(label->alpha(), 1 - 0.2f * 2 / 3, 1e-6);
  // A label just placed shows at its row's size at once, not at the template's scale of 1.
  EXPECT_TRUE(test::Near(label->transform().localScale(), Vector3::One() * (size * (1 - 0.5f * 2 / 3)), 1e-7f));
  test::RunFrames(engine, 1);  // drawn once: from now on a new row's size is eased to, a tenth a frame
  EXPECT_TRUE(test::Near(label->transform().localScale(), Vector3::One() * (size * (1 - 0.5f * 2 / 3)), 1e-7f));
  label->SetLevel(1, 1);
  EXPECT_NEAR(label->transform().localPosition().y, (1 - 1.5f) * size * 700 / 3, 1e-5);
  test::RunFrames(engine, 1);
  // Row 2's scale is 0.0267 and row 1's 0.0333, so one frame of easing gives about 0.0273.
  const float from = size * (1 - 0.5f * 2 / 3), to = size * (1 - 0.5f / 3);
  EXPECT_NEAR(label->transform().localScale().x, from + (to - from) * 0.1f, 1e-6);
}

// The marker text would be overwritten by any rewrite, which makes one visible. The UpdateInfo at
// 10 s finds nothing changed and must not restart the clock, or the label would still be animating
// at 20.1 s.
TEST_F(ARBrowserControllerTest, WithoutChangeTheTextStaysAndAfterTwentySecondsTheLabelFreezes) {
  ARBrowserController* label = MakeLabel(100);
  label->title_text->SetText("untouched");
  label->distance_text->SetText("untouched");
  test::RunSeconds(engine, 10);
  label->UpdateInfo();
  EXPECT_EQ(label->distanceText(), "untouched") << "still animating, but nothing changed: the text is not rewritten";
  EXPECT_TRUE(label->mIsUpdate);
  test::RunSeconds(engine, 10.1);
  EXPECT_FALSE(label->mIsUpdate) << "20 s of animating without a change";
  // Only the camera's heading changes here, not its distance, so UpdateInfo does not count it as a
  // change and the label stays frozen.
  camera->SetRotation(Quaternion::Euler(0, 90, 0));
  const Quaternion frozen = label->transform().localRotation();
  label->UpdateInfo();
  test::RunFrames(engine, 5);
  EXPECT_EQ(label->transform().localRotation().y, frozen.y) << "a frozen label neither turns nor measures again";
  camera->SetPosition({0, 0, 50});  // a real change wakes it
  label->UpdateInfo();
  EXPECT_TRUE(label->mIsUpdate);
  EXPECT_EQ(label->distanceText(), ":50米");
}

// While hidden, both the new camera distance and row 3 are dropped rather than kept for later, so
// the label still holds 100 m and row 1. After it is shown, the calls have to be made again: 100 -
// 60 gives 40 m, and row 3 gives an alpha of 1 - 0.2 × 3 / 3 = 0.8.
TEST_F(ARBrowserControllerTest, AHiddenLabelCannotBeTappedMeasuredOrMovedUntilShownAgain) {
  ARBrowserController* label = MakeLabel(100);
  label->SetLevel(1, 0);
  label->SetDisapear(true);
  EXPECT_EQ(label->alpha(), 0);
  EXPECT_FALSE(label->boxCollider->enabled());
  camera->SetPosition({0, 0, 60});
  label->UpdateInfo();
  label->SetLevel(3, 0);
  EXPECT_EQ(label->distanceText(), ":100米");
  EXPECT_EQ(label->level(), 1);
  label->SetDisapear(false);
  EXPECT_EQ(label->alpha(), 1) << "shown at once; the next row gives the row's fade";
  EXPECT_TRUE(label->boxCollider->enabled());
  label->UpdateInfo();
  label->SetLevel(3, 0);
  EXPECT_EQ(label->distanceText(), ":40米");
  EXPECT_NEAR(label->alpha(), 0.8f, 1e-6);
}

TEST_F(ARBrowserControllerTest, TheIconTakesItsColoursFromTheCoverAndItsShapeFromTheMask) {
  // White with alpha 0 outside and 200 in the middle four pixels. The cover is opaque and of
  // another colour, so each channel of the icon shows which picture it came from. The cover's
  // single colour also means scaling cannot alter the expected values.
  auto mask = std::make_shared<Picture>(4, 4, Color32{255, 255, 255, 0});
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) mask->at(x, y).a = 200;
  ARBrowserController* label = MakeLabel(100, mask);
  // Larger than the mask: scaled down to it.
  label->OnLoadIcon(std::make_shared<const Picture>(8, 8, Color32{200, 40, 10, 255}));
  std::shared_ptr<const Picture> icon = label->image_icon->texture;
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->width, 4);
  ASSERT_EQ(icon->height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const Color32 p = icon->at(x, y);
      EXPECT_EQ(p.a, mask->at(x, y).a) << x << "," << y;
      EXPECT_EQ(p.r, 200);
      EXPECT_EQ(p.g, 40);
      EXPECT_EQ(p.b, 10);
    }
  EXPECT_EQ(mask->at(0, 0).r, 255) << "the template's mask itself is left as it was";
  EXPECT_TRUE(label->mIconLoaded);
}

TEST_F(ARBrowserControllerTest, ALabelWithoutAnIconImageIgnoresTheCover) {
  ARBrowserController* label = MakeLabel(100);
  // With no image there is no mask to compose with, so the cover must be dropped without marking
  // the icon as loaded.
  label->image_icon = nullptr;
  label->OnLoadIcon(std::make_shared<const Picture>(4, 4, Color32{1, 2, 3, 255}));
  EXPECT_FALSE(label->mIconLoaded);
}

}  // namespace
}  // namespace lotus
