// The opening-time text of a POI and the server's clock beside it (first line: the clock, the rest:
// the opening-time JSON), judged as the detail card judges them.
#include "navigation/OpeningHours.h"
#include "support/FuzzInput.h"

using namespace lotus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  lotus::fuzz::FuzzInput in(data, size);
  const std::string_view systemTime = in.Until('\n');
  const std::string_view openingTime = in.Rest();
  if (const auto clock = ParseServerTime(systemTime)) {
    if (clock->dayOfWeek < 0 || clock->dayOfWeek > 6 || clock->hour < 0 || clock->hour > 23 || clock->minute < 0 ||
        clock->minute > 59)
      lotus::fuzz::Broken("a server clock out of range", systemTime);
    if (DayToInt(clock->dayOfWeek) < 0) lotus::fuzz::Broken("a weekday without an entry", systemTime);
  }
  const OpeningStatus status = JudgeOpening(openingTime, systemTime);
  if (!status.open && (!status.startTime.empty() || !status.endTime.empty()))
    lotus::fuzz::Broken("closed, yet with hours");
  return 0;
}
