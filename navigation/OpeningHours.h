#pragma once
// Whether a POI is open, judged at the server's clock that came with the POI list (never the
// device's): the opening-time text holds seven day entries, Monday first, and only the first time
// range of the day counts.
#include <optional>
#include <string>
#include <string_view>

namespace lotus {

// The week's day (Sunday = 0) as an index into the opening-time entries (Monday = 0); -1 outside 0..6.
int DayToInt(int dayOfWeek);

struct ServerClock {
  int dayOfWeek = 0;  // Sunday = 0
  int hour = 0;
  int minute = 0;
};

// "yyyy-MM-dd HH:mm:ss" and the ISO 8601 date-and-time forms ("2026-12-23T10:15", seconds, a
// fraction and a zone suffix allowed; the clock is read as written). Dates that do not exist fail.
std::optional<ServerClock> ParseServerTime(std::string_view systemTime);

struct OpeningStatus {
  bool open = false;
  std::string startTime;  // the day's texts as written, when open
  std::string endTime;
};

// Anything unreadable (the time, the JSON, a day without a range, hours not of the form H:MM) counts
// as closed, with a log line naming what could not be read.
OpeningStatus JudgeOpening(std::string_view openingTime, std::string_view systemTime);

}  // namespace lotus
