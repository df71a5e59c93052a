// The frame: OnPostRender every frame in camera depth order, the screen picture only when requested,
// painters in their passes (overlays only on whole-screen pictures), screen sizes and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/media/ImageCodec.h"
#include "platform/render/Screenshot.h"
#include "render/RenderFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

// Writes down, after its camera renders, the camera's name and what the screen picture shows then.
class PostRenderProbe : public Behaviour<PostRenderProbe> {
 public:
  // Runs inside the frame, so it sees the screen picture as it stands at that moment. Colour and
  // frame number are copied, and the next callback overwrites them; on a 48 × 32 screen the centre
  // is pixel (24, 16).
  void OnPostRender() override {
    RenderService& service = engine().Service<RenderService>();
    calls->push_back(gameObject().name());
    const RenderTarget& screen = service.Screen();
    centre = screen.color.at(screen.width() / 2, screen.height() / 2);
    screenFrame = service.screenFrame();
  }
  // Shared by the probes of a fixture, so one list shows the order across cameras. It must be set
  // before the first frame, as OnPostRender follows it without a check.
  std::vector<std::string>* calls = nullptr;
  Color32 centre;
  std::uint64_t screenFrame = 0;
};

struct PaintCall {
  std::string camera;
  PaintPass pass;
  bool onScreen;
  bool operator==(const PaintCall&) const = default;
};

// Records each call; optionally fills the target (or a band of it) with a colour.
class RecordingPainter : public ScenePainter {
 public:
  RecordingPainter(RenderService& service, std::vector<PaintCall>* record) : service_(service), record_(record) {}
  void Paint(const Camera& camera, RenderTarget& target, PaintPass pass) override {
    // onScreen compares addresses: it is true only when the target is the service's own screen
    // picture, not another target of the same size. With a null record the painter just fills.
    if (record_ != nullptr) record_->push_back({camera.name(), pass, &target == &service_.Screen()});
    if (pass != fillPass) return;
    // A band height of 0.5 on 64 rows gives h = 32, so rows 0 to 31 are filled. The default of 0
    // gives a quad without area, so a painter used for recording leaves the picture unchanged.
    const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height()) * bandHeight;
    const Vector2 band[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    service_.rasterizer().DrawScreenQuad(target, band, fill, nullptr, Rect::Unit());
  }
  PaintPass fillPass = PaintPass::Overlay;
  float bandHeight = 0;  // share of the target's height, from the bottom
  Color fill = Color::Green();

 private:
  RenderService& service_;
  std::vector<PaintCall>* record_;
};

// Turns the base scene into a screen scene: the main camera loses its target, and a red cube
// stands in the middle of its view. Pixel and PixelAt still read the base target, so they tell
// nothing about the screen until a test gives that target back to the camera.
class RenderFrame : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    engine.Service<Device>().SetScreenSize(48, 32);
    camera->targetTexture = nullptr;  // renders to the screen
    probe = camera->gameObject().AddComponent<PostRenderProbe>();
    probe->calls = &calls;
    AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
  }
  Camera* AddCamera(const char* name, float depth) {
    SceneObject* o = engine.CreateObject(name);
    Camera* c = o->AddComponent<Camera>();
    c->depth = depth;
    // Clears depth but keeps colours, so a camera drawn after the main one does not wipe what that
    // one drew.
    c->clearFlags = CameraClearFlags::Depth;
    o->AddComponent<PostRenderProbe>()->calls = &calls;
    return c;
  }
  void Frame() { engine.Frame(1.0 / 30); }

  std::vector<std::string> calls;
  PostRenderProbe* probe = nullptr;
};

// No screen picture is requested, so the callbacks must still come, in rising depth -1, 0, 2,
// while the pixel count and the picture's frame number stay 0.
TEST_F(RenderFrame, OnPostRenderRunsEveryFrameInDepthOrderWithoutDrawing) {
  AddCamera("High", 2);
  AddCamera("Low", -1);
  for (int i = 0; i < 3; ++i) Frame();
  const std::vector<std::string> once{"Low", "Main Camera", "High"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(service().rasterizer().pixelsWritten(), 0u);
  EXPECT_EQ(service().screenFrame(), 0u);
}

// Equal depths fall back to a walk of the scene that visits a parent, then its children, then the
// next root: Main Camera, Nested, Later, Undefined. First leads through its depth of -3.
TEST_F(RenderFrame, CamerasOfEqualDepthTakeTheirSceneOrder) {
  // Scene order differs from waking order: "Nested" wakes last but sits under the first root.
  AddCamera("Later", 0);
  AddCamera("Undefined", std::numeric_limits<float>::quiet_NaN());  // sorts as 0
  AddCamera("First", -3);
  Camera* nested = AddCamera("Nested", 0);
  nested->gameObject().SetParent(&camera->gameObject(), false);
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"First", "Main Camera", "Nested", "Later", "Undefined"}));

  calls.clear();
  // Depth -5 would put Nested at the front, but an inactive parent keeps it out of the frame.
  nested->depth = -5;
  camera->gameObject().SetActive(false);  // takes "Nested" with it
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"First", "Later", "Undefined"}));

  calls.clear();
  camera->gameObject().SetActive(true);
  nested->SetEnabled(false);
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"First", "Main Camera", "Later", "Undefined"}));

  calls.clear();
  // Enabled again, Nested sorts by the -5 set earlier and comes before First at -3, although its
  // parent renders third.
  nested->SetEnabled(true);
  engine.Destroy(&engine.FindObject("Later")->GetComponent<Camera>()->gameObject());
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"Nested", "First", "Main Camera", "Undefined"}))
      << "a camera destroyed this frame no longer renders";
}

// Three frames: without a request, with one, and without again. The probe must see the finished
// cube in the second; the third must leave the picture's frame number and the pixel count where
// they were, since a request lasts one frame.
TEST_F(RenderFrame, ARequestedScreenPictureIsReadyInOnPostRenderOfThatFrameOnly) {
  auto offscreen = std::make_shared<RenderTarget>(8, 8);
  AddCamera("Offscreen", 5)->targetTexture = offscreen;
  Frame();
  EXPECT_EQ(probe->screenFrame, 0u);
  EXPECT_TRUE(Near(probe->centre, {0, 0, 0, 255})) << "nothing drawn yet";

  service().RequestScreenFrame();
  Frame();
  EXPECT_EQ(probe->screenFrame, engine.frameCount());
  EXPECT_TRUE(Near(probe->centre, kRed));
  EXPECT_EQ(service().Screen().width(), 48);
  EXPECT_EQ(service().Screen().height(), 32);
  EXPECT_TRUE(Near(offscreen->color.at(4, 4), {0, 0, 0, 255})) << "cameras with a target draw only when asked";

  const auto written = service().rasterizer().pixelsWritten();
  const auto drawnIn = engine.frameCount();
  Frame();
  EXPECT_EQ(service().screenFrame(), drawnIn);
  EXPECT_EQ(service().rasterizer().pixelsWritten(), written);
}

TEST_F(RenderFrame, PaintersPaintTheirPassesAndOverlaysOnlyWholeScreenPictures) {
  std::vector<PaintCall> record;
  auto painter = std::make_shared<RecordingPainter>(service(), &record);
  service().AddPainter(painter);
  service().AddPainter(painter);  // ignored: already there
  service().AddPainter(nullptr);
  AddCamera("Second", 1);

  RenderTarget photo(16, 16);
  service().RenderCamera(*camera, photo);
  EXPECT_EQ(record, (std::vector<PaintCall>{{"Main Camera", PaintPass::BeforeOpaque, false},
                                        {"Main Camera", PaintPass::AfterTransparent, false}}));
  record.clear();
  service().RequestScreenFrame();
  Frame();
  // Cameras go in depth order, each with its two scene passes; the overlay then comes once for the
  // whole picture, not once per camera.
  EXPECT_EQ(record, (std::vector<PaintCall>{{"Main Camera", PaintPass::BeforeOpaque, true},
                                        {"Main Camera", PaintPass::AfterTransparent, true},
                                        {"Second", PaintPass::BeforeOpaque, true},
                                        {"Second", PaintPass::AfterTransparent, true},
                                        {"Main Camera", PaintPass::Overlay, true}}));
  record.clear();
  service().RemovePainter(painter);
  service().RequestScreenFrame();
  Frame();
  EXPECT_TRUE(record.empty());
}

TEST_F(RenderFrame, PaintersDrawUnderAndOverTheScene) {
  auto under = std::make_shared<RecordingPainter>(service(), nullptr);
  under->fillPass = PaintPass::BeforeOpaque;
  under->bandHeight = 1;
  under->fill = Color(1, 1, 0, 1);
  auto over = std::make_shared<RecordingPainter>(service(), nullptr);
  over->fillPass = PaintPass::AfterTransparent;
  over->bandHeight = 0.5f;
  over->fill = Color(0, 0, 0, 0.5f);
  service().AddPainter(under);
  service().AddPainter(over);
  RenderTarget t(64, 64);
  service().RenderCamera(*camera, t);
  EXPECT_TRUE(Near(t.color.at(32, 36), kRed)) << "the cube over the background painter";
  EXPECT_TRUE(Near(t.color.at(2, 62), {255, 255, 0, 255}));
  // Half-transparent black halves what lies beneath: 255 × 0.5 = 127.5, which may become 127 or
  // 128, hence the tolerance of 1. Row 28 below is inside the band of rows 0 to 31; row 36 above
  // is outside it.
  EXPECT_TRUE(Near(t.color.at(2, 2), {128, 128, 0, 255}, 1)) << "the translucent band over the background";
  EXPECT_TRUE(Near(t.color.at(32, 28), {128, 0, 0, 255}, 1)) << "and over the cube";
}

TEST_F(RenderFrame, APainterThatThrowsIsLoggedAndTheOthersStillPaint) {
  struct Throwing : ScenePainter {
    void Paint(const Camera&, RenderTarget&, PaintPass) override { throw std::runtime_error("broken canvas"); }
  };
  std::vector<PaintCall> record;
  service().AddPainter(std::make_shared<Throwing>());
  service().AddPainter(std::make_shared<RecordingPainter>(service(), &record));
  LogCapture log;
  RenderTarget t(16, 16);
  service().RenderCamera(*camera, t);
  EXPECT_TRUE(log.Contains("broken canvas"));
  // One call each for BeforeOpaque and AfterTransparent: the exception, thrown in both passes, cut
  // neither short.
  EXPECT_EQ(record.size(), 2u);
  EXPECT_TRUE(Near(t.color.at(8, 8), kRed));
}

TEST_F(RenderFrame, CameraRenderDrawsIntoItsTargetOrTheScreenAtTheirShape) {
  camera->Render();
  EXPECT_TRUE(Near(service().Screen().color.at(24, 16), kRed));
  // In a target twice as wide as tall the view is wider: a cube far to the side is still in it.
  target->Resize(64, 32);
  camera->targetTexture = target;
  AddMesh("Side", Mesh::Cube(), {4.5f, 0, 5}, MaterialOf(Color::Green()));
  camera->Render();
  EXPECT_TRUE(Near(PixelAt({4.5f, 0, 4.5f}), kGreen));
  EXPECT_TRUE(Near(Pixel(32, 16), kRed));
}

TEST_F(RenderFrame, TheScreenPictureFollowsTheDeviceFromOnePixelToVeryLarge) {
  struct Case {
    int width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {{1, 1, 1, 1}, {4000, 8000, 4000, 8000}, {3, 20000, 3, RenderService::kMaxScreenSide}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Cat(c.width, " x ", c.height));
    // A fresh capture for each size, so a message from one case cannot count for the next.
    LogCapture log;
    engine.Service<Device>().SetScreenSize(c.width, c.height);
    service().RequestScreenFrame();
    Frame();
    const RenderTarget& screen = service().Screen();
    ASSERT_EQ(screen.width(), c.expectedWidth);
    ASSERT_EQ(screen.height(), c.expectedHeight);
    EXPECT_TRUE(Near(probe->centre, kRed));
    // The message is expected exactly when the height was cut, which is the third case alone; its
    // width stays 3 rather than shrinking in proportion.
    EXPECT_EQ(log.Contains("its picture is"), c.height != c.expectedHeight);
  }
}

TEST_F(RenderFrame, AScreenshotIsThePngOfTheCameraWithOverlays) {
  auto overlay = std::make_shared<RecordingPainter>(service(), nullptr);
  overlay->bandHeight = 0.25f;  // the bottom 8 rows
  service().AddPainter(overlay);
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "render-shot.png";
  ASSERT_TRUE(SaveScreenshot(*camera, path.string()));
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take the bytes as they are; ordinary stream iterators would skip
  // whitespace bytes and damage the PNG.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto picture = DecodeImage(bytes);
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 48);
  ASSERT_EQ(picture->height, 32);
  EXPECT_TRUE(Near(picture->at(24, 16), kRed));
  EXPECT_TRUE(Near(picture->at(2, 2), kGreen)) << "the overlay band is at the bottom";
  // Row 29 is above the band of rows 0 to 7 and column 2 is beside the cube, so the clear colour
  // shows.
  EXPECT_TRUE(Near(picture->at(2, 29), kBlue));
  std::filesystem::remove(path);

  LogCapture log;
  // The directory does not exist, so the file cannot be written: the call must return false and
  // log it, not throw.
  EXPECT_FALSE(SaveScreenshot(*camera, (std::filesystem::path(::testing::TempDir()) / "no-such-dir" / "x.png").string()));
  EXPECT_TRUE(log.Contains("not written"));
}

}  // namespace
}  // namespace lotus::test
