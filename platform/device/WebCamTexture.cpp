/*
 * Pulls camera frames on demand: the getters for size, angle and frame first call Refresh, which
 * takes the shared picture and its angle from WebCamDevices while the feed plays.
 */
#include "platform/device/WebCamTexture.h"

#include "platform/core/Log.h"
#include "platform/device/WebCamDevices.h"
#include "platform/engine/Engine.h"

namespace lotus {

WebCamTexture::WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight, int requestedFPS)
    : engine_(Engine::CurrentOrNull()),
      deviceName_(std::move(deviceName)),
      requestedWidth_(requestedWidth),
      requestedHeight_(requestedHeight),
      requestedFPS_(requestedFPS) {}

void WebCamTexture::Play() {
  if (playing_) return;
  if (engine_ == nullptr) {
    Log::Error("webcam feed made with no engine running; it cannot play");
    return;
  }
  const WebCamDevices& cams = engine_->Service<WebCamDevices>();
  // The chosen name is stored, so a later Play asks for the same camera even if the list's order
  // has changed.
  if (deviceName_.empty() && !cams.devices().empty()) deviceName_ = cams.devices().front().name;
  if (cams.Find(deviceName_) == nullptr) {
    Log::Warning(Cat("webcam feed: the phone has no camera named \"", deviceName_, "\"; it stays stopped"));
    return;
  }
  playing_ = true;
  playStep_ = cams.inputSteps();
}

void WebCamTexture::Pause() {
  // Must come before playing_ is cleared, as Refresh does nothing on a stopped feed.
  Refresh();
  playing_ = false;
}

void WebCamTexture::Stop() {
  playing_ = false;
  frame_.reset();
  rotation_ = 0;
}

void WebCamTexture::Refresh() const {
  if (!playing_) return;
  const WebCamDevices& cams = engine_->Service<WebCamDevices>();
  // Played at step 7, a feed takes its first frame at step 8. While the cameras see nothing, the
  // last frame and angle stay.
  if (cams.inputSteps() <= playStep_ || !cams.frame()) return;
  frame_ = cams.frame();
  rotation_ = cams.videoRotationAngle();
}

int WebCamTexture::width() const {
  Refresh();
  return frame_ ? frame_->width : kPlaceholderSize;
}

int WebCamTexture::height() const {
  Refresh();
  return frame_ ? frame_->height : kPlaceholderSize;
}

int WebCamTexture::videoRotationAngle() const {
  Refresh();
  return rotation_;
}

std::shared_ptr<const Picture> WebCamTexture::frame() const {
  Refresh();
  return frame_;
}

}  // namespace lotus
