#pragma once
// What the pour-water chant and the couplet reading share while the visitor holds both buttons: every
// half second the microphone's verdict joins the last 24 (oldest first), and the mask over the text
// stays still for the first 3 s, then sweeps over it once per cycle for as long as the recording goes
// on. Each ritual keeps its own timers, its own check time and how many loud verdicts it needs.
#include <deque>

namespace lotus {

class MicrophoneController;

namespace chant {

inline constexpr float kVerdictSeconds = 0.5f;
inline constexpr int kVerdicts = 24;
inline constexpr float kMaskStillSeconds = 3.0f;

// Adds `dt` to the verdict timer; once it is past half a second, takes half a second off it and
// appends the microphone's verdict (silence without a microphone), dropping the oldest.
void AdvanceVerdicts(float dt, float& verdictTimer, std::deque<bool>& verdicts, const MicrophoneController* mic);
int CountLoud(const std::deque<bool>& verdicts);
// 0 for the first 3 s, then the share of the current cycle that has passed.
float MaskLevel(float seconds, float cycleSeconds);

// One frame of a held reading, as both rituals run it: the reading timer and the verdicts advance; once
// the reading timer passes `checkAfterSeconds` the verdicts decide. Too few loud ones start both timers
// again (the old verdicts still count at the next check).
struct Reading {
  float checkAfterSeconds;
  int loudNeeded;
};
enum class ReadingStep { Going, Accepted, Again };
ReadingStep StepReading(const Reading& rules, float dt, float& readingTimer, float& verdictTimer,
                        std::deque<bool>& verdicts, const MicrophoneController* mic);

}  // namespace chant
}  // namespace lotus
