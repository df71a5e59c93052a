// A camera that renders for a canvas (its target shown by a raw image): it draws into its target
// before the picture of any other camera, the screen's once per Render phase and each photo's, and
// never when nothing is pictured.
#include <gtest/gtest.h>

#include "render/RenderFixture.h"

namespace lotus::test {
namespace {

class CanvasCamera : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    EngineScope scope(engine);
    Device::Current().SetScreenSize(32, 32);
    SceneObject* o = engine.CreateObject("RenderCamera");
    feed = o->AddComponent<Camera>();
    feed->clearFlags = CameraClearFlags::SolidColor;
    feed->backgroundColor = Color(0, 1, 0, 1);
    feed->targetTexture = feedTarget;
    feed->rendersForCanvas = true;
    feed->cullingMask = 1 << 8;
    SceneObject* quad = AddQuad("Seen", {0, 0, 5}, 2, Color(1, 0, 0, 1));
    quad->SetLayer(8);
  }
  const Color32& FeedCentre() const { return feedTarget->color.at(8, 8); }
  void Clear() { feedTarget->Resize(16, 16); }

  Camera* feed = nullptr;
  std::shared_ptr<RenderTarget> feedTarget = std::make_shared<RenderTarget>(16, 16);
};

TEST_F(CanvasCamera, DrawsBeforeAPhotoOfAnotherCamera) {
  EngineScope scope(engine);
  Render();  // the main camera's own picture, as a photo makes it
  EXPECT_TRUE(Near(FeedCentre(), kRed));
  EXPECT_TRUE(Near(feedTarget->color.at(0, 0), kGreen));
  Clear();
  feed->Render();  // rendering the canvas camera itself does not loop
  EXPECT_TRUE(Near(FeedCentre(), kRed));
}

TEST_F(CanvasCamera, DrawsForTheScreenOnlyWhenTheScreenIsPictured) {
  EngineScope scope(engine);
  camera->targetTexture = nullptr;  // the main camera draws the screen
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(Near(FeedCentre(), {0, 0, 0, 255})) << "no picture asked for, nothing drawn";
  service().RequestScreenFrame();
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(Near(FeedCentre(), kRed));
  feed->rendersForCanvas = false;
  Clear();
  service().RequestScreenFrame();
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(Near(FeedCentre(), {0, 0, 0, 255})) << "an ordinary target camera draws only when asked";
}

}  // namespace
}  // namespace lotus::test
