/*
 * Checks the camera feed and the list of cameras against a simulated phone. Pictures and rotation
 * are set on the VirtualDevice and reach a playing feed in the input step of an engine frame, so a
 * change shows only after RunFrames. Tests that touch the device make an Engine before they ask
 * for a Current() object. Log lines are captured where a camera or a picture file is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ar/ArTestSupport.h"
#include "platform/device/VirtualDevice.h"
#include "platform/device/WebCamDevices.h"
#include "platform/device/WebCamTexture.h"
#include "platform/media/PngWriter.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::RunFrames;

// Blank pictures are enough, because the tests tell one frame from another by its size.
std::shared_ptr<const Picture> Frame(int w, int h) { return std::make_shared<const Picture>(w, h); }

TEST(WebCamTexture, ReadsSixteenBySixteenUntilItsFirstFrameArrives) {
  Engine engine;
  VirtualDevice& phone = VirtualDevice::Current();
  phone.SetCameraPicture(Frame(640, 480));
  phone.SetCameraRotation(90);
  // The size asked for here is not what the feed reports: it reads 16 by 16 at first and then
  // takes the picture's own 640 by 480.
  WebCamTexture feed("", 1920, 1080, 30);
  EXPECT_EQ(feed.width(), 16);
  EXPECT_EQ(feed.height(), 16);
  feed.Play();
  EXPECT_TRUE(feed.isPlaying());
  EXPECT_EQ(feed.width(), 16) << "the first frame comes with the next input step";
  EXPECT_EQ(feed.videoRotationAngle(), 0);
  RunFrames(engine, 1);
  EXPECT_EQ(feed.width(), 640);
  EXPECT_EQ(feed.height(), 480);
  EXPECT_EQ(feed.videoRotationAngle(), 90);

  phone.SetCameraRotation(45);
  RunFrames(engine, 1);
  EXPECT_EQ(feed.videoRotationAngle(), 45) << "passed on as the phone reports it";

  feed.Pause();
  // The new picture comes while the feed is paused and is passed over; it arrives with the first
  // frame after Play.
  phone.SetCameraPicture(Frame(1280, 720));
  RunFrames(engine, 1);
  EXPECT_EQ(feed.width(), 640) << "a paused feed keeps its last frame";
  feed.Play();
  RunFrames(engine, 1);
  EXPECT_EQ(feed.width(), 1280);
  // Unlike Pause, Stop lets go of the last frame, so the size falls back to 16 and frame() is
  // null.
  feed.Stop();
  EXPECT_FALSE(feed.isPlaying());
  EXPECT_EQ(feed.width(), 16);
  EXPECT_EQ(feed.frame(), nullptr);
}

TEST(WebCamTexture, ACameraThatSeesNothingDeliversNoFrame) {
  Engine engine;
  VirtualDevice::Current().SetCameraPicture(nullptr);
  WebCamTexture feed;
  feed.Play();
  RunFrames(engine, 3);
  // The camera did open, so the feed counts as playing. A caller that waits for a picture has to
  // look at the size or the frame, not at isPlaying.
  EXPECT_TRUE(feed.isPlaying());
  EXPECT_EQ(feed.width(), 16);
  EXPECT_EQ(feed.frame(), nullptr);
}

TEST(WebCamTexture, OpensTheCameraItIsNamedFor) {
  Engine engine;
  // The result is dropped: the call is there to bring the virtual phone into being before a feed
  // looks for its cameras.
  VirtualDevice::Current();
  WebCamTexture first;
  first.Play();
  EXPECT_EQ(first.deviceName(), "Camera 0");
  WebCamTexture front("Camera 1");
  front.Play();
  EXPECT_TRUE(front.isPlaying());
  EXPECT_TRUE(WebCamDevices::Current().Find("Camera 1")->isFrontFacing);

  test::LogCapture log;
  WebCamTexture missing("Camera 7");
  missing.Play();
  EXPECT_FALSE(missing.isPlaying());
  EXPECT_TRUE(log.Contains("no camera named \"Camera 7\""));
  // With an empty list even a feed that names no camera finds nothing to open.
  VirtualDevice::Current().SetCameras({});
  WebCamTexture none;
  none.Play();
  EXPECT_FALSE(none.isPlaying()) << "a phone without cameras opens none";
}

TEST(WebCamDevices, CameraListsAreReadAsScenariosWriteThem) {
  // Blanks around an entry are ignored, and names are numbered by place in the list, whichever way
  // the camera faces.
  const auto two = ParseWebCamList(" back , front ");
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[0].name, "Camera 0");
  EXPECT_FALSE((*two)[0].isFrontFacing);
  EXPECT_EQ((*two)[1].name, "Camera 1");
  EXPECT_TRUE((*two)[1].isFrontFacing);
  EXPECT_EQ(ParseWebCamList("back,back")->size(), 2u);
  EXPECT_TRUE(ParseWebCamList("none")->empty());
  // Empty text, like "none", is a valid list of no cameras. That differs from a refused list,
  // which has no value at all.
  EXPECT_TRUE(ParseWebCamList("")->empty());
  // One bad entry refuses the whole list: an empty place, a trailing comma, an unknown word, a
  // capital letter, or "none" beside a camera.
  for (const char* bad : {"back,,front", "back,", "side", "Back", "none,back"}) EXPECT_FALSE(ParseWebCamList(bad)) << bad;
}

TEST(VirtualDevice, TheCameraPictureComesFromAFile) {
  namespace fs = std::filesystem;
  Engine engine;
  VirtualDevice& phone = VirtualDevice::Current();
  const fs::path file = fs::temp_directory_path() / ("lotus-camera-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(WritePngFile(file.string(), Picture(48, 32), PngChannels::Rgb, nullptr));
  EXPECT_TRUE(phone.SetCameraPictureFile(file.string()));
  // The picture must already be in memory, since its file goes away here. The same path then
  // serves as the missing file for the failing load.
  fs::remove(file);
  ASSERT_NE(WebCamDevices::Current().frame(), nullptr);
  EXPECT_EQ(WebCamDevices::Current().frame()->width, 48);

  test::LogCapture log;
  EXPECT_FALSE(phone.SetCameraPictureFile(file.string()));
  EXPECT_TRUE(log.Contains("refused: No such file or directory"));
  EXPECT_EQ(WebCamDevices::Current().frame()->width, 48) << "a failed load keeps what the cameras saw";
}

}  // namespace
}  // namespace lotus
