/*
 * Turns numbers into dump text: each public function looks its number up in a table of its own and
 * hands the name, or null, to Named, which adds brackets only for a name.
 */
#include "tools/host/GuideNames.h"

#include <array>

namespace lotus::host {

namespace {

std::string Named(int value, const char* name) {
  std::string text = std::to_string(value);
  if (name != nullptr) text += std::string(" (") + name + ")";
  return text;
}

}  // namespace

std::string GuideStateText(int state) {
  // 5 is no state of the guide's.
  static constexpr std::array<const char*, 8> kNames = {
      "idle", "walking", "target ahead", "target to the side", "target behind", nullptr, "idle gesture", "arrived"};
  // The range is tested before the table is indexed: 4 gives "4 (target behind)", while 5, -1 and
  // 8 stay bare.
  return Named(state, state >= 0 && state < static_cast<int>(kNames.size()) ? kNames[state] : nullptr);
}

std::string InstructionText(int type) {
  static constexpr std::array<const char*, 6> kNames = {"none",       "straight on", "turn left",
                                                        "turn right", "turn back",   "arrived"};
  return Named(type, type >= 0 && type < static_cast<int>(kNames.size()) ? kNames[type] : nullptr);
}

}  // namespace lotus::host
