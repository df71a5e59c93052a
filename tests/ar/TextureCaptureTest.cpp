/*
 * Checks how a rendered picture becomes the saved photo file and how the host hears of it. A
 * request hands the picture over in one frame, a worker turns and writes it, and the completion
 * comes back with a later frame, which sends the message if an announcement was asked for. Most
 * tests therefore start a photo, wait until the worker is idle, run one more frame, and only then
 * read the file and the messages collected in received. The photos share one path, so the order of
 * writes decides what the file holds in the end.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ar/ArTestSupport.h"
#include "ar/PhotoOrientationSource.h"
#include "ar/TextureCapture.h"
#include "platform/render/Camera.h"
#include "bridge/HostEvents.h"
#include "media/PictureTesting.h"
#include "platform/device/Application.h"
#include "platform/engine/WorkerPool.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"
#include "platform/media/Rotate.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

namespace fs = std::filesystem;

// Another open file description on the same file, as another process (or thread) would hold it.
class FileHolder {
 public:
  // A flock lock belongs to the open file description and not to the process, so a second open of
  // the same path conflicts with other holders even inside this one test process.
  explicit FileHolder(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {}
  ~FileHolder() {
    // Closing the only descriptor also gives up a lock still held, so a test that ends early does
    // not leave the file locked.
    if (fd_ >= 0) ::close(fd_);
  }
  // LOCK_NB makes the call fail at once when someone else holds the lock, where a plain LOCK_EX
  // would block the test.
  bool Lock() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
  void Unlock() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_;
};

// The gesture panel's part in photos, as Gesture will provide it.
class FakeGesture : public Behaviour<FakeGesture>, public PhotoOrientationSource {
 public:
  // The value picks the turn: 2 is a half turn, 3 a turn to the left, 4 to the right, and 1 leaves
  // the photo as rendered.
  int orientation = 1;
  int photoOrientation() const override { return orientation; }
};

// Keeps the last photo and size it was given. Its 200 by 50 shape is far from that of the 36 by 64
// photo shown to it, so a height computed from the photo can be told from the preview's own.
class FakePreview : public PhotoPreviewTarget {
 public:
  Vector2 previewSize() const override { return {200, 50}; }
  void ShowPhoto(std::shared_ptr<const Picture> photo, Vector2 size) override {
    shown = std::move(photo);
    shownSize = size;
  }
  std::shared_ptr<const Picture> shown;
  Vector2 shownSize;
};

// The file is read anew on each call, so the result shows what is on disk at that moment. The test
// that reads from inside the host's callback depends on this.
std::optional<Picture> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeImage(bytes);
}

TEST(TextureCapture, IsFileLockedTellsAFreeFileFromOneHeldExclusively) {
  // The process id keeps this name apart from that of another test run going on at the same time.
  const std::string path = (fs::temp_directory_path() / ("lotus-lock-" + std::to_string(::getpid()))).string();
  std::ofstream(path) << "photo";
  EXPECT_FALSE(TextureCapture::IsFileLocked(path));
  {
    FileHolder other(path);
    ASSERT_TRUE(other.Lock());
    EXPECT_TRUE(TextureCapture::IsFileLocked(path));
    other.Unlock();
    EXPECT_FALSE(TextureCapture::IsFileLocked(path));
  }
  // With the file gone the check must throw. A plain true would keep a waiting caller waiting, and
  // a plain false would let it go on with a file that is not there.
  fs::remove(path);
  EXPECT_THROW(TextureCapture::IsFileLocked(path), std::system_error) << "a missing file is not a locked one";
}

TEST(TextureCapture, CopyCaptureAreaLeavesOutTheBands) {
  Picture frame(1080, 1920);
  // Red and green carry the pixel's column and row, reduced by 251 and 241 to fit into a byte, so
  // a copy shifted by a few pixels would show.
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      frame.at(x, y) = {static_cast<std::uint8_t>(x % 251), static_cast<std::uint8_t>(y % 241), 0, 255};
  // Bands of 150 at each side and 200 at top and bottom are left out: 1080 - 300 = 780 and 1920 -
  // 400 = 1520. The last pixel therefore comes from (150 + 779, 200 + 1519) = (929, 1719).
  const Picture area = TextureCapture::CopyCaptureArea(frame);
  ASSERT_EQ(area.width, 780);
  ASSERT_EQ(area.height, 1520);
  EXPECT_EQ(area.at(0, 0), frame.at(150, 200));
  EXPECT_EQ(area.at(779, 1519), frame.at(929, 1719));
  EXPECT_EQ(area.at(400, 17), frame.at(550, 217));

  test::LogCapture log;
  // At a width of 300 the two side bands of 150 use up everything, so the result is an empty
  // picture and a log line.
  EXPECT_TRUE(TextureCapture::CopyCaptureArea(Picture(300, 900)).empty());
  EXPECT_TRUE(log.Contains("has no middle to copy"));
}

class PhotoTest : public test::ModuleFixture {
 protected:
  PhotoTest() {
    NameHost();
    Run([&] { capture = module_.engine().CreateObject("Main Camera")->AddComponent<TextureCapture>(); });
  }
  void SetOrientation(int orientation) {
    Run([&] {
      // The panel is created on the first call, so a test that does not set an orientation runs
      // without any panel.
      if (gesture == nullptr) gesture = module_.engine().CreateObject("Gesture")->AddComponent<FakeGesture>();
      gesture->orientation = orientation;
    });
  }
  void Take(Picture rendered, PhotoPreviewTarget* preview, std::optional<Picture> watermark, bool announce) {
    StartPhoto(std::move(rendered), preview, std::move(watermark), announce);
    FinishJobs();
  }
  void StartPhoto(Picture rendered, PhotoPreviewTarget* preview, std::optional<Picture> watermark, bool announce) {
    // The pictures are moved on to the capture, not copied. The lambda may refer to the parameters
    // because Run calls it before it returns.
    Run([&] { capture->TakePhoto(std::move(rendered), preview, std::move(watermark), announce); });
  }
  // The writes finish on the worker; their completions arrive with the next frame.
  void FinishJobs() {
    // The worker must be idle before the frame runs; otherwise that frame could come too early to
    // bring the completion, and the checks after it would see a photo half done.
    ASSERT_TRUE(Run([] { return WorkerPool::Current().WaitUntilIdle(10); }));
    Frames(1);
  }
  std::string PhotoPath() { return Run([] { return HostPayload::ScreenshotPath(); }); }
  std::string ReadyMessage() { return "OnScreenshotReady" + std::string(HostMessage::kSeparator) + PhotoPath(); }

  // Owned by the engine through its scene object, not by the fixture: once a test destroys that
  // object, the pointer must not be followed again.
  TextureCapture* capture = nullptr;
  FakeGesture* gesture = nullptr;
};

TEST_F(PhotoTest, ThePhotoIsTurnedByThePanelsOrientation) {
  struct Case {
    int orientation;
    // Null marks an orientation that must leave the picture alone; the table has it for 1 and for
    // 5, a value beyond the four known ones.
    void (*turn)(const Picture&, Picture&);
  };
  const Case cases[] = {{1, nullptr}, {2, RotateHalfInto}, {3, RotateLeftInto}, {4, RotateRightInto}, {5, nullptr}};
  // Unequal sides reveal a quarter turn by the width alone, and pixels that differ from each other
  // tell a left turn from a right one.
  const Picture rendered = test::DistinctPicture(6, 4);
  for (const Case& c : cases) {
    SetOrientation(c.orientation);
    Picture p = rendered, expected = rendered;
    if (c.turn != nullptr) c.turn(rendered, expected);
    Run([&] { TextureCapture::CorrectPhotoRotation(p); });
    EXPECT_EQ(p.width, expected.width) << "orientation " << c.orientation;
    EXPECT_EQ(p.pixels, expected.pixels) << "orientation " << c.orientation;
  }
}

// No gesture object is made here, so the search for an orientation source comes back with nothing,
// which must count as no turn.
TEST_F(PhotoTest, WithoutAPanelThePhotoStaysAsRendered) {
  Picture p = test::DistinctPicture(6, 4);
  const Picture before = p;
  Run([&] { TextureCapture::CorrectPhotoRotation(p); });
  EXPECT_EQ(p.pixels, before.pixels);
}

TEST_F(PhotoTest, ALandscapePhotoIsSavedUprightWithTheWatermarkInItsCornerAndAnnounced) {
  SetOrientation(3);
  const Picture rendered = test::RandomPicture(64, 36, 5, true);
  FakePreview preview;
  // Drawn for a long side of 1920, it is 3 x 2 on this 64-pixel photo.
  Take(rendered, &preview, Picture(90, 60, Color32{255, 255, 255, 255}), true);

  const auto saved = ReadPng(PhotoPath());
  ASSERT_TRUE(saved);
  // The left turn swaps the sides, so 64 by 36 becomes 36 by 64.
  ASSERT_EQ(saved->width, 36);
  ASSERT_EQ(saved->height, 64);
  Picture upright;
  RotateLeftInto(rendered, upright);
  // The mark shrinks by 64 / 1920 = 1/30, from 90 by 60 to 3 by 2. Pixel (2, 1) is thus its last
  // one, and (3, 0) is the first beside it that shows the photo.
  EXPECT_EQ(saved->at(0, 0), (Color32{255, 255, 255, 255})) << "the mark is in the corner of the upright photo";
  EXPECT_EQ(saved->at(2, 1), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(saved->at(3, 0), upright.at(3, 0));
  EXPECT_EQ(saved->at(35, 63), upright.at(35, 63));
  EXPECT_EQ(saved->at(10, 40), upright.at(10, 40));
  ASSERT_TRUE(preview.shown);
  EXPECT_EQ(preview.shown->width, 36);
  // The width of 200 is kept and the height becomes 200 * 64 / 36, about 355.6, so the preview's
  // own height of 50 plays no part.
  EXPECT_FLOAT_EQ(preview.shownSize.x, 200);
  EXPECT_FLOAT_EQ(preview.shownSize.y, 200.0f * 64 / 36) << "the preview keeps its width and takes the photo's shape";
  EXPECT_EQ(received, std::vector<std::string>{ReadyMessage()}) << "the file was free at once";
}

TEST_F(PhotoTest, WithoutTheAnnouncementTheFileIsStillWrittenAndASecondPhotoReplacesIt) {
  Take(Picture(8, 8, Color32{1, 2, 3, 255}), nullptr, std::nullopt, false);
  EXPECT_TRUE(received.empty());
  // The same photo is taken twice to show that each announced photo brings its own message, even
  // when the file's content does not change.
  Take(Picture(4, 6, Color32{9, 8, 7, 255}), nullptr, std::nullopt, true);
  Take(Picture(4, 6, Color32{9, 8, 7, 255}), nullptr, std::nullopt, true);
  const auto saved = ReadPng(PhotoPath());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 4);
  EXPECT_EQ(saved->at(3, 5), (Color32{9, 8, 7, 255}));
  EXPECT_EQ(received, (std::vector<std::string>{ReadyMessage(), ReadyMessage()}));
}

TEST_F(PhotoTest, TheFrameOnlyTakesThePhotoAndTheHostHearsOfTheFileOnceItIsCompleteAndInPlace) {
  SetOrientation(4);
  const Picture rendered = test::RandomPicture(600, 400, 9, true);
  Picture upright;
  RotateRightInto(rendered, upright);
  std::vector<std::optional<Picture>> seenAtEvent;
  // This handler reads the file at the very moment the message arrives, so a file announced too
  // early would show up as unreadable or as the wrong picture.
  host_->RegisterHost(kHostClass, kHostField, [&](const std::string& m) {
    received.push_back(m);
    seenAtEvent.push_back(ReadPng(PhotoPath()));
  });
  StartPhoto(rendered, nullptr, std::nullopt, true);
  EXPECT_TRUE(received.empty()) << "nothing is announced in the frame of the request";
  FinishJobs();
  ASSERT_EQ(received, std::vector<std::string>{ReadyMessage()});
  ASSERT_TRUE(seenAtEvent[0]) << "the file was whole when the host was told";
  EXPECT_EQ(seenAtEvent[0]->width, 400) << "turned on the worker";
  EXPECT_EQ(seenAtEvent[0]->pixels.size(), upright.pixels.size());
  // Pixels read back from the saved photo are opaque, so the expected picture gets alpha 255
  // throughout before the two are compared.
  for (std::size_t i = 0; i < upright.pixels.size(); ++i) upright.pixels[i].a = 255;
  EXPECT_TRUE(seenAtEvent[0]->pixels == upright.pixels);
  // A temporary name may exist only while the photo is being written; once it is in place, the
  // data folder must hold none.
  for (const auto& e : fs::directory_iterator(dataDir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path() << " left behind";
}

TEST_F(PhotoTest, TwoPhotosInARowReachTheFileInTheOrderTheyWereTaken) {
  // The first is large and slow to encode: written side by side, it would land last.
  StartPhoto(test::RandomPicture(1200, 1600, 3, true), nullptr, std::nullopt, true);
  // Asked for before the first photo has been waited for. Both go to the same path, so the later
  // photo must also be the later one written, or the file would end up with the older picture.
  StartPhoto(Picture(5, 7, Color32{40, 50, 60, 255}), nullptr, std::nullopt, true);
  FinishJobs();
  EXPECT_EQ(received, (std::vector<std::string>{ReadyMessage(), ReadyMessage()}));
  const auto saved = ReadPng(PhotoPath());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 5);
  EXPECT_EQ(saved->at(4, 6), (Color32{40, 50, 60, 255}));
}

TEST_F(PhotoTest, LeavingTheSceneWhileThePhotoIsWrittenStillSavesItWithoutAnAnnouncement) {
  // A full-size picture takes a while to encode, which makes it likely that the writing is still
  // under way when the object is destroyed.
  const Picture rendered = test::RandomPicture(1080, 1920, 4, true);
  StartPhoto(rendered, nullptr, std::nullopt, true);
  // The component that would announce the photo goes away here, while the writing has to carry on
  // without it.
  Run([&] { module_.engine().Destroy(&capture->gameObject()); });
  // The test does not wait for the worker itself: after these two frames the file must be whole.
  Frames(2);
  const auto saved = ReadPng(PhotoPath());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->width, 1080);
  EXPECT_EQ(saved->at(1079, 1919).r, rendered.at(1079, 1919).r);
  EXPECT_TRUE(received.empty());
}

TEST_F(PhotoTest, AFolderThatCannotTakeThePhotoIsLoggedAndNotAnnounced) {
  test::LogCapture log;
  // Without its folder the file cannot be written. The folder is made again at the end, so the
  // fixture is left with what it started with.
  fs::remove_all(dataDir_);
  Take(Picture(8, 8), nullptr, std::nullopt, true);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(log.Contains("the photo could not be saved to"));
  fs::create_directories(dataDir_);
}

TEST_F(PhotoTest, TheAnnouncementWaitsOneFrameAtATimeWhileTheFileIsLocked) {
  // Written without an announcement, so that any message seen later can only come from the
  // sequence started below.
  Take(Picture(8, 8), nullptr, std::nullopt, false);
  FileHolder reader(PhotoPath());
  ASSERT_TRUE(reader.Lock());
  // The sequence is started directly, with the lock already held, so its first look at the file
  // finds it locked and it has to wait.
  Run([&] { capture->StartSequence(capture->AnnounceWhenFree(true)); });
  Frames(5);
  EXPECT_TRUE(received.empty());
  reader.Unlock();
  // One frame after the unlocking is enough for the message. The three frames after it show that
  // the sequence has ended and does not announce again.
  Frames(1);
  EXPECT_EQ(received, std::vector<std::string>{ReadyMessage()});
  Frames(3);
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(PhotoTest, AFileThatCannotBeCheckedEndsThePhotoWithALogLine) {
  test::LogCapture log;
  // With no file at the path the lock check throws. The sequence must turn that into a log line
  // and end, not wait or announce. Removing a file that was not there is no error.
  fs::remove(PhotoPath());
  Run([&] { capture->StartSequence(capture->AnnounceWhenFree(true)); });
  Frames(2);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(log.Contains("the photo file cannot be checked"));
}

TEST_F(PhotoTest, TheHostsRequestRendersTheMainCameraAndAnnouncesTheFile) {
  Run([&] {
    SceneObject& cam = capture->gameObject();
    // The host names no camera in its request, so the one to render is found by this tag.
    cam.SetTag("MainCamera");
    auto* camera = cam.AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color{0.2f, 0.4f, 0.8f, 1};
  });
  NameHost();
  Command("RequestScreenshot", "0");
  Frames(2);
  EXPECT_EQ(received, std::vector<std::string>{ReadyMessage()});
  const auto saved = ReadPng(PhotoPath());
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->width, 1080);
  EXPECT_EQ(saved->height, 1920);
  // The expected channels are 0.8 * 255 = 204 for blue and 0.2 * 255 = 51 for red, with 2 of room
  // for rounding.
  const Color32 mid = saved->at(540, 960);
  EXPECT_NEAR(mid.b, 204, 2) << "the camera's background fills the photo";
  EXPECT_NEAR(mid.r, 51, 2);
}

TEST_F(PhotoTest, APhotoRenderedIntoTheLastPhotosPixelsStartsAsAFreshTargetWould) {
  Camera* camera = nullptr;
  Run([&] {
    SceneObject& cam = capture->gameObject();
    cam.SetTag("MainCamera");
    camera = cam.AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color{1, 0, 0, 1};
  });
  // Neither of these flags clears the colour, so pixels kept from an earlier photo would show
  // through. Each round takes a red photo first and then one with the flag, which must come out
  // opaque black.
  for (CameraClearFlags keeps : {CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
    Run([&] {
      camera->clearFlags = CameraClearFlags::SolidColor;
      capture->RequestScreenshot(nullptr, std::nullopt, true);
    });
    FinishJobs();
    ASSERT_EQ(ReadPng(PhotoPath())->at(10, 10), (Color32{255, 0, 0, 255}));
    Run([&] {
      camera->clearFlags = keeps;
      capture->RequestScreenshot(nullptr, std::nullopt, true);
    });
    FinishJobs();
    EXPECT_EQ(ReadPng(PhotoPath())->at(10, 10), (Color32{0, 0, 0, 255})) << "not the red of the photo before";
  }
  // Two rounds of two announced photos each make four messages.
  EXPECT_EQ(received.size(), 4u);
}

TEST_F(PhotoTest, TheWatermarkOfAStyleIsReadFromTheAssets) {
  const fs::path assets = dataDir_ / "assets";
  fs::create_directories(assets / "watermark");
  // Written with an alpha channel so that the mark's 128 survives to the check below.
  ASSERT_TRUE(WritePngFile((assets / "watermark" / "watermark_2.png").string(), Picture(30, 10, Color32{1, 2, 3, 128}),
                           PngChannels::Rgba, nullptr));
  Run([&] { Application::Current().assetsPath = assets.string(); });
  test::LogCapture log;
  const auto two = Run([] { return TextureCapture::LoadWatermark(2); });
  ASSERT_TRUE(two);
  EXPECT_EQ(two->width, 30);
  EXPECT_EQ(two->at(0, 0).a, 128);
  // These styles have no watermark and give nothing without a log line. Style 1, tried afterwards,
  // does have one, but its file was not written, so it is logged.
  for (int style : {0, 3, -1}) EXPECT_FALSE(Run([&] { return TextureCapture::LoadWatermark(style); })) << style;
  EXPECT_TRUE(log.lines().empty()) << "a style without a watermark is not a fault";
  EXPECT_FALSE(Run([] { return TextureCapture::LoadWatermark(1); }));
  EXPECT_TRUE(log.Contains("watermark_1.png cannot be opened; the photo is taken without it"));
}

}  // namespace
}  // namespace lotus
