#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/DeviceFeed.h"
#include "platform/engine/Engine.h"

namespace lotus {
namespace {

FeedError Push(DeviceFeed& feed, const std::vector<std::uint8_t>& rgba, int w, int h, std::int64_t at) {
  CameraImage image;
  image.pixels = CameraPixels::Rgba;
  image.width = w;
  image.height = h;
  image.plane[0] = rgba.data();
  image.rowStride[0] = w * 4;
  return feed.PushCamera(image, at);
}

// A host that changes its camera's resolution (or a phone turning to a smaller preview) must not leave
// the feed holding pictures of the old, larger size for good.
TEST(DeviceFeedPoolTest, PicturesOfAnEarlierFrameSizeAreLetGo) {
  Log::SetEnabled(false);
  DeviceFeed feed;
  const int big = 800, small = 16;
  const std::vector<std::uint8_t> large(static_cast<std::size_t>(big) * big * 4, 90);
  const std::vector<std::uint8_t> little(static_cast<std::size_t>(small) * small * 4, 30);
  std::int64_t at = 0;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Push(feed, large, big, big, ++at), FeedError::None);
  const std::size_t largeBytes = static_cast<std::size_t>(big) * big * 4;
  EXPECT_GE(feed.keptPictureBytes(), 2 * largeBytes);  // the newest and one kept for the next frame

  for (int i = 0; i < 3; ++i) ASSERT_EQ(Push(feed, little, small, small, ++at), FeedError::None);
  EXPECT_LT(feed.keptPictureBytes(), largeBytes / 100);
  Log::SetEnabled(true);
}

// Once the camera stops, nothing is kept for frames that do not come.
TEST(DeviceFeedPoolTest, AStoppedCameraLeavesNoPicturesKept) {
  Log::SetEnabled(false);
  Engine engine;  // the frames taken are shown through its cameras
  DeviceFeed feed;
  const int side = 400;
  const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 90);
  std::int64_t at = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Push(feed, rgba, side, side, ++at), FeedError::None);
    feed.TakeCameraFrame();
  }
  ASSERT_GT(feed.keptPictureBytes(), 0u);
  for (int i = 0; i < 60; ++i) feed.TakeCameraFrame();
  EXPECT_EQ(feed.keptPictureBytes(), 0u);
  Log::SetEnabled(true);
}

}  // namespace
}  // namespace lotus
