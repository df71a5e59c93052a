#pragma once
// Wall time of a frame's late step and render phase: from the end of the tween phase to the end of the
// render phase (after the renderer's own handler, which is made first so that ours follows it).
#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/render/RenderService.h"

namespace lotus::preview {

class RenderClock {
 public:
  using Clock = std::chrono::steady_clock;

  // Call as the module (its engine current).
  void Attach(Engine& engine) {
    engine.Service<RenderService>();
    engine.AddPhaseHandler(Phase::Tweens, [this] { start_ = Clock::now(); });
    engine.AddPhaseHandler(Phase::Render, [this] { end_ = Clock::now(); });
  }
  // Before a frame, so a frame without those phases reads zero.
  void Reset() { start_ = end_ = Clock::now(); }
  double lastMs() const { return std::chrono::duration<double, std::milli>(end_ - start_).count(); }

 private:
  Clock::time_point start_, end_;
};

}  // namespace lotus::preview
