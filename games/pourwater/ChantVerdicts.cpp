/*
 * Samples the microphone into a sliding window of verdicts and judges a held reading by it.
 */
#include "games/pourwater/ChantVerdicts.h"

#include <algorithm>
#include <cmath>

#include "games/pourwater/MicrophoneController.h"

namespace lotus::chant {

void AdvanceVerdicts(float dt, float& verdictTimer, std::deque<bool>& verdicts, const MicrophoneController* mic) {
  verdictTimer += dt;
  if (verdictTimer <= kVerdictSeconds) return;
  // The surplus is kept and one call adds at most one verdict: a 1.2 s frame adds one and leaves
  // 0.7 s for the next call.
  verdictTimer -= kVerdictSeconds;
  verdicts.push_back(mic != nullptr && mic->GetMicLoud());
  // One in, one out: the window keeps the length the caller filled it to, so it must not start
  // empty.
  verdicts.pop_front();
}

int CountLoud(const std::deque<bool>& verdicts) {
  return static_cast<int>(std::count(verdicts.begin(), verdicts.end(), true));
}

float MaskLevel(float seconds, float cycleSeconds) {
  if (seconds < kMaskStillSeconds) return 0.0f;
  // With a 6 s cycle, 12 s gives 9 mod 6 = 3, a level of 0.5.
  return std::fmod(seconds - kMaskStillSeconds, cycleSeconds) * (1.0f / cycleSeconds);
}

ReadingStep StepReading(const Reading& rules, float dt, float& readingTimer, float& verdictTimer,
                        std::deque<bool>& verdicts, const MicrophoneController* mic) {
  readingTimer += dt;
  AdvanceVerdicts(dt, verdictTimer, verdicts, mic);
  if (readingTimer <= rules.checkAfterSeconds) return ReadingStep::Going;
  if (CountLoud(verdicts) >= rules.loudNeeded) return ReadingStep::Accepted;
  readingTimer = 0;
  verdictTimer = 0;
  return ReadingStep::Again;
}

}  // namespace lotus::chant
