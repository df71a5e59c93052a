#pragma once
// A running feed from one of the phone's cameras, as a scene component opens it: by device name, with
// the size and frame rate it would like. It reads 16 x 16 until its first real frame has arrived, the
// input step after Play at the earliest; from then on it has the latest picture the camera sees.
// Pause keeps the last frame; Stop lets the camera go, and the feed reads 16 x 16 again.
//
// A feed belongs to a component of the engine that was current when it was made, and must not
// outlive that engine.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/Picture.h"

namespace lotus {

class Engine;

class WebCamTexture {
 public:
  static constexpr int kPlaceholderSize = 16;

  // An empty name opens the first camera.
  explicit WebCamTexture(std::string deviceName = {}, int requestedWidth = 0, int requestedHeight = 0,
                         int requestedFPS = 0);

  const std::string& deviceName() const { return deviceName_; }
  int requestedWidth() const { return requestedWidth_; }
  int requestedHeight() const { return requestedHeight_; }
  int requestedFPS() const { return requestedFPS_; }

  // A camera that the phone does not have is refused with a log line; the feed stays stopped.
  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const { return playing_; }

  int width() const;
  int height() const;
  // As the phone reports it once frames arrive; 0 before.
  int videoRotationAngle() const;
  // The current frame; null until the first one has arrived.
  std::shared_ptr<const Picture> frame() const;

 private:
  void Refresh() const;

  Engine* engine_ = nullptr;
  std::string deviceName_;
  int requestedWidth_ = 0;
  int requestedHeight_ = 0;
  int requestedFPS_ = 0;
  bool playing_ = false;
  std::uint64_t playStep_ = 0;
  mutable std::shared_ptr<const Picture> frame_;
  mutable int rotation_ = 0;
};

}  // namespace lotus
