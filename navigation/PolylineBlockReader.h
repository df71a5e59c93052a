#pragma once
// The bulk reading behind GoogleMapPolylineConverter::DecodeAll. The lazy decoder finds where a point
// ends from the characters it has just read, so each point waits for the read of the one before.
// Here the ends of all values in 64 characters are found at once, so the reads of a block's points
// are independent, and each point's bits are gathered in one instruction (BMI2) and divided without
// the divider (FMA). It takes only what is plainly clean and leaves every doubtful case, with its log
// line, to the lazy decoder.
#include <string_view>
#include <vector>

#include "navigation/GoogleMapPolylineConverter.h"

namespace lotus {

class PolylineBlockReader {
 public:
  // Whether this processor runs the reader at its speed: BMI2 and FMA, with the bit gathering in
  // hardware (AMD processors before Zen 3 run it in microcode, slower than the lazy decoder).
  static bool Usable();

  // Appends the points of the text from its start for as long as they lie whole in blocks of 64
  // clean characters, and returns where it stopped: at the last 72 characters, at a block without
  // a whole point, before a character outside the format or a value longer than 7 characters.
  // Call only when Usable().
  static GoogleMapPolylineConverter::Progress Read(std::string_view text, std::vector<Location>& out);
};

}  // namespace lotus
