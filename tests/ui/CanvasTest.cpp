/*
 * Measures where a canvas and its children land, in screen pixels or world units, as an overlay,
 * in world space and in front of a camera. A test sets fields, transforms or the screen size, then
 * reads a scale factor, rect or corner straight away. No test here steps a frame itself, so the
 * reads have to give the up-to-date layout. The last two tests also capture the log, since a bad
 * setting falls back to a usable layout and is reported there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/CanvasSpace.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

using test::Near;

class CanvasTest : public test::UiFixture {};

TEST_F(CanvasTest, TheScalerBlendsWidthAndHeightRatiosInLogSpace) {
  struct Case {
    int width, height;
    float match, factor;
  };
  // For 1080 x 1920 against 640 x 1136 the ratios are 1080 / 640 = 1.6875 and 1920 / 1136 =
  // 1.6901408. Match 0 takes the first, 1 the second, and 0.5 the square root of their product,
  // 1.68882.
  const Case cases[] = {
      {1080, 1920, 0, 1.6875f},   {1080, 1920, 0.5f, 1.6888199f}, {1080, 1920, 1, 1.6901408f},
      {1440, 2560, 0, 2.25f},     {1440, 2560, 0.5f, 2.2517599f}, {1440, 2560, 1, 2.2535211f},
  };
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 1136};
  RectTransform& root = *canvas->rectTransform();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " match " << c.match);
    Device::Current().SetScreenSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f);
    // The root rect is the screen in canvas units, mapped back onto the screen's pixels.
    EXPECT_NEAR(root.rect().width, c.width / c.factor, 1e-2f);
    EXPECT_NEAR(root.rect().height, c.height / c.factor, 1e-2f);
    Vector3 corners[4];
    root.GetWorldCorners(corners);
    EXPECT_TRUE(Near(corners[0], {0, 0, 0}, 1e-2f));
    EXPECT_TRUE(Near(corners[2], {float(c.width), float(c.height), 0}, 1e-2f));
  }
  scaler->SetEnabled(false);
  EXPECT_EQ(canvas->scaleFactor(), 1) << "without its scaler the canvas keeps its own factor";
}

TEST_F(CanvasTest, AScreenChangeReachesStretchedChildrenWithoutAnyCall) {
  // Anchored along the canvas's whole top edge with no extra width, so it is as wide as the
  // screen, 720, and its pivot, top centre, stands at (360, 1280).
  RectTransform* bar = AddRect("Bar", canvasObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
  Device::Current().SetScreenSize(720, 1280);
  EXPECT_EQ(bar->rect().width, 720);
  EXPECT_TRUE(Near(CanvasToScreen(*bar, {0, 0}), {360, 1280}));
}

TEST_F(CanvasTest, AWorldSpaceCanvasHasItsCornersThroughItsObjectsScaleAndRotation) {
  SceneObject* label = engine.CreateObject("Label");
  label->transform().SetPosition({1, 2, 3});
  label->transform().SetLocalEulerAngles({0, 90, 0});
  label->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  auto* c = label->AddComponent<Canvas>();
  c->renderMode = RenderMode::WorldSpace;
  RectTransform& root = *c->rectTransform();
  // 200 x 100 units at scale 0.01 make a 2 x 1 panel centred on (1, 2, 3): y runs from 1.5 to 2.5,
  // and the turn lays the width along z from 4 to 2.
  root.SetSizeDelta({200, 100});
  Vector3 corners[4];
  root.GetWorldCorners(corners);
  // Turned a quarter right: the canvas's +x runs towards world -z.
  EXPECT_TRUE(Near(corners[0], {1, 1.5f, 4}));
  EXPECT_TRUE(Near(corners[1], {1, 2.5f, 4}));
  EXPECT_TRUE(Near(corners[2], {1, 2.5f, 2}));
  EXPECT_TRUE(Near(corners[3], {1, 1.5f, 2}));
  EXPECT_TRUE(Near(label->transform().position(), {1, 2, 3})) << "the scene places a world canvas, not the layout";
}

TEST_F(CanvasTest, ACameraCanvasFillsTheCamerasViewAtItsPlaneDistance) {
  SceneObject* cam = engine.CreateObject("Camera");
  cam->transform().SetPosition({0, 1, 0});
  auto* camera = cam->AddComponent<Camera>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = Ref<Camera>(camera);
  canvas->planeDistance = 10;
  RectTransform& root = *canvas->rectTransform();
  Vector3 corners[4];
  root.GetWorldCorners(corners);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners[i].z, 10, 1e-3f);
  EXPECT_TRUE(Near(CanvasToScreen(root, {root.rect().xMax(), root.rect().yMax()}), {1080, 1920}, 0.05f));
  RectTransform* button = AddBox("Button", canvasObject, 100, 200, 50, 50);
  Vector2 local;
  // Local points count from the box's lower left corner: (110, 230) - (100, 200) = (10, 30).
  ASSERT_TRUE(ScreenToLocalPointInRectangle(*button, {110, 230}, camera, local));
  EXPECT_TRUE(Near(local, {10, 30}, 0.01f));
}

TEST_F(CanvasTest, ACameraCanvasWithoutACameraIsLaidOutAsAnOverlayAndSaysSoOnce) {
  test::LogCapture log;
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  RectTransform* r = AddBox("Box", canvasObject, 10, 10, 20, 20);
  EXPECT_TRUE(Near(CanvasToScreen(*r, {0, 0}), {10, 10}));
  EXPECT_EQ(canvas->eventCamera(), nullptr);
  EXPECT_TRUE(log.Contains("ScreenSpaceCamera without a live camera"));
  const std::size_t lines = log.lines().size();
  // Further reads of the same setup must add no line, or code that asks every frame would flood
  // the log.
  r->rect();
  CanvasToScreen(*r, {1, 1});
  EXPECT_EQ(log.lines().size(), lines);
}

TEST_F(CanvasTest, BadScaleFactorsAreRefusedOrReplacedWithALogLine) {
  test::LogCapture log;
  canvas->SetScaleFactor(0);
  EXPECT_TRUE(log.Contains("scale factor 0 refused"));
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  // 1080 / 0 gives no finite ratio, so the factor falls back to 1.
  scaler->referenceResolution = {0, 1136};
  EXPECT_EQ(canvas->scaleFactor(), 1);
  EXPECT_TRUE(log.Contains("give no scale"));
  scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
  // NaN gives way to a factor of 1, so the root stays 1080 units wide, one per pixel.
  scaler->scaleFactor = NAN;
  EXPECT_EQ(canvas->rectTransform()->rect().width, 1080);
  EXPECT_TRUE(log.Contains("is not positive and finite; 1 is used"));
}

}  // namespace
}  // namespace lotus
