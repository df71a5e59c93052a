#include "games/pourwater/ChantVerdicts.h"

#include <algorithm>
#include <cmath>

#include "games/pourwater/MicrophoneController.h"

namespace lotus::chant {

void AdvanceVerdicts(float dt, float& verdictTimer, std::deque<bool>& verdicts, const MicrophoneController* mic) {
  verdictTimer += dt;
  if (verdictTimer <= kVerdictSeconds) return;
  verdictTimer -= kVerdictSeconds;
  verdicts.push_back(mic != nullptr && mic->GetMicLoud());
  verdicts.pop_front();
}

int CountLoud(const std::deque<bool>& verdicts) {
  return static_cast<int>(std::count(verdicts.begin(), verdicts.end(), true));
}

float MaskLevel(float seconds, float cycleSeconds) {
  if (seconds < kMaskStillSeconds) return 0.0f;
  return std::fmod(seconds - kMaskStillSeconds, cycleSeconds) * (1.0f / cycleSeconds);
}

}  // namespace lotus::chant
