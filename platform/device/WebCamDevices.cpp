/*
 * Parses the text that lists a phone's cameras and keeps the state, one picture with its angle and
 * a count of input steps, that webcam feeds poll.
 */
#include "platform/device/WebCamDevices.h"

#include <algorithm>

#include "platform/core/Parse.h"
#include "platform/engine/Engine.h"

namespace lotus {

std::optional<std::vector<WebCamDevice>> ParseWebCamList(const std::string& text) {
  std::vector<WebCamDevice> devices;
  const std::string_view all = Trim(text);
  if (all.empty() || all == "none") return devices;
  std::size_t start = 0;
  // The <= lets an empty last word be seen: for "back," start becomes 5, equal to the size, and
  // the empty word gives nullopt.
  while (start <= all.size()) {
    const std::size_t comma = std::min(all.find(',', start), all.size());
    const std::string_view word = Trim(all.substr(start, comma - start));
    if (word != "back" && word != "front") return std::nullopt;
    devices.push_back({"Camera " + std::to_string(devices.size()), word == "front"});
    start = comma + 1;
  }
  return devices;
}

WebCamDevices& WebCamDevices::Current() { return Engine::Current().Service<WebCamDevices>(); }

WebCamDevices::WebCamDevices() {
  // With no current engine nothing counts, and inputSteps() stays 0.
  if (Engine* engine = Engine::CurrentOrNull()) engine->AddPhaseHandler(Phase::Input, [this] { ++inputSteps_; });
}

const WebCamDevice* WebCamDevices::Find(const std::string& name) const {
  for (const WebCamDevice& d : devices_)
    if (d.name == name) return &d;
  return nullptr;
}

void WebCamDevices::SetFrame(std::shared_ptr<const Picture> frame) {
  // Empty becomes null here, so feeds need only test the pointer.
  if (frame && frame->empty()) frame.reset();
  frame_ = std::move(frame);
}

}  // namespace lotus
