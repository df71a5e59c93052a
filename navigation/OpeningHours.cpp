/*
 * Judges a POI open or closed by setting the server's time text against a JSON text of opening
 * times. JudgeOpening parses the time into weekday, hour and minute, turns the weekday into an
 * entry index, takes that entry's first range and compares the clock with its two ends. The
 * parsing steps report failure as an empty optional, which JudgeOpening turns into a warning and a
 * closed status. Nothing is kept between calls.
 */
#include "navigation/OpeningHours.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Parse.h"
#include "platform/text/Json.h"

namespace lotus {

int DayToInt(int dayOfWeek) {
  // Sunday (0) becomes the last entry, 6, and Wednesday (3) becomes 2.
  static constexpr int kTable[7] = {6, 0, 1, 2, 3, 4, 5};
  return dayOfWeek >= 0 && dayOfWeek < 7 ? kTable[dayOfWeek] : -1;
}

namespace {

// Exactly `count` digits at `at`.
std::optional<int> Digits(std::string_view s, std::size_t at, std::size_t count) {
  // A text that ends early fails here, so callers may ask for positions beyond its end.
  if (at + count > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// What may follow the minutes: seconds, a fraction, and a zone ("Z", "+08:00", "+0800").
bool ValidTail(std::string_view tail) {
  std::size_t i = 0;
  if (i < tail.size() && tail[i] == ':') {
    if (!Digits(tail, i + 1, 2)) return false;
    i += 3;
    if (i < tail.size() && (tail[i] == '.' || tail[i] == ',')) {
      std::size_t j = i + 1;
      while (j < tail.size() && tail[j] >= '0' && tail[j] <= '9') ++j;
      if (j == i + 1) return false;
      i = j;
    }
  }
  // For ":30.25+08:00" the index has moved from 0 to 3 past the seconds and to 6 past the
  // fraction, which leaves "+08:00" as the zone.
  std::string_view zone = tail.substr(i);
  if (zone.empty() || zone == "Z") return true;
  if (zone[0] != '+' && zone[0] != '-') return false;
  if (zone.size() == 6) return Digits(zone, 1, 2) && zone[3] == ':' && Digits(zone, 4, 2);
  return zone.size() == 5 && Digits(zone, 1, 4);
}

}  // namespace

std::optional<ServerClock> ParseServerTime(std::string_view s) {
  auto year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
  auto hour = Digits(s, 11, 2), minute = Digits(s, 14, 2);
  // The digit checks must come first: once the minutes at 14 and 15 are read, the text has at
  // least 16 characters, so the separators and substr(16) below stay inside it.
  if (!year || !month || !day || !hour || !minute || s[4] != '-' || s[7] != '-' || (s[10] != ' ' && s[10] != 'T') ||
      s[13] != ':')
    return std::nullopt;
  if (*hour > 23 || *minute > 59 || !ValidTail(s.substr(16))) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // Refuses month 13 or 30 February before a weekday is taken from the date.
  if (!date.ok()) return std::nullopt;
  const std::chrono::weekday weekday{std::chrono::sys_days{date}};
  return ServerClock{static_cast<int>(weekday.c_encoding()), *hour, *minute};
}

namespace {

struct ClockText {
  int hours = 0;
  int minutes = 0;
};

// "9:30", "17:00": hours and minutes as decimal numbers; "24:00" may close a day.
std::optional<ClockText> ParseClock(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  auto h = ParseInt32(std::string_view(text).substr(0, colon));
  auto m = ParseInt32(std::string_view(text).substr(colon + 1));
  // Hour 24 is let through so that an end of 24:00 lies above every hour the server clock can
  // give, 0 to 23.
  if (!h || !m || *h < 0 || *h > 24 || *m < 0 || *m > 59) return std::nullopt;
  return ClockText{*h, *m};
}

// The first range of that day's entry: its start and end texts, empty when the day has none.
std::optional<std::pair<std::string, std::string>> FirstRange(std::string_view openingTime, int dayIndex) {
  // The depth is checked before the parser runs; text nested too deeply ends as a discarded value,
  // just like malformed text, and no exception is thrown.
  Json days = JsonDepthWithin(openingTime) ? Json::parse(openingTime, nullptr, false) : Json(Json::value_t::discarded);
  if (days.is_discarded() || !days.is_array()) return std::nullopt;
  // An empty pair means the array was readable but has nothing for this day, whereas nullopt makes
  // JudgeOpening warn about the whole text.
  if (dayIndex < 0 || dayIndex >= static_cast<int>(days.size())) return std::pair<std::string, std::string>{};
  const Json& day = days[static_cast<std::size_t>(dayIndex)];
  if (!day.is_object() || !day.contains("time") || !day["time"].is_array() || day["time"].empty())
    return std::pair<std::string, std::string>{};
  const Json& range = day["time"][0];
  auto text = [&](const char* key) {
    return range.is_object() && range.contains(key) && range[key].is_string() ? range[key].get<std::string>()
                                                                                : std::string();
  };
  return std::pair{text("startTime"), text("endTime")};
}

bool OpenAt(const ServerClock& now, const ClockText& start, const ClockText& end) {
  if (now.hour < start.hours) return false;
  if (now.hour == start.hours) return now.minute >= start.minutes;
  // The end minute still counts as open: with 9:30 to 17:00, 17:00 is open and 17:01 is closed.
  return now.hour < end.hours || (now.hour == end.hours && now.minute <= end.minutes);
}

}  // namespace

OpeningStatus JudgeOpening(std::string_view openingTime, std::string_view systemTime) {
  const auto now = ParseServerTime(systemTime);
  if (!now) {
    Log::Warning(Cat("opening hours: the server time \"", systemTime, "\" is not a date and time; counted as closed"));
    return {};
  }
  const auto range = FirstRange(openingTime, DayToInt(now->dayOfWeek));
  if (!range) {
    Log::Warning("opening hours: the opening times are not a JSON array; counted as closed");
    return {};
  }
  // A day without a range is closed without a warning.
  if (range->first.empty() || range->second.empty()) return {};
  const auto start = ParseClock(range->first), end = ParseClock(range->second);
  if (!start || !end) {
    Log::Warning(Cat("opening hours: \"", range->first, "\" to \"", range->second, "\" is not H:MM; counted as closed"));
    return {};
  }
  if (!OpenAt(*now, *start, *end)) return {};
  return {true, range->first, range->second};
}

}  // namespace lotus
