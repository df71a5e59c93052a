/*
 * Checks how a week of opening hours, given as JSON text, and a server's clock text turn into an
 * open or closed verdict. Two helpers build the JSON, and the clock text picks the day: its
 * weekday, 0 for Sunday, is mapped to a Monday-first entry, whose range is then compared with the
 * hour and minute. Text that can't be read must end as closed with empty times, not as an error
 * for the caller.
 */
#include <gtest/gtest.h>

#include "navigation/OpeningHours.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// Seven days, Monday first; `sunday` is the seventh entry's first range.
std::string Week(const std::string& range, const std::string& sunday) {
  // Both arguments are pasted in as raw JSON, so an empty string gives an empty range list, while
  // Range("", "") gives a range whose two times are empty.
  std::string days = "[";
  for (int i = 0; i < 6; ++i) days += "{\"time\":[" + range + "]},";
  return days + "{\"time\":[" + sunday + "]}]";
}
std::string Range(const char* start, const char* end) {
  return std::string("{\"startTime\":\"") + start + "\",\"endTime\":\"" + end + "\"}";
}

TEST(OpeningHoursTest, DaysMapMondayFirst) {
  const int expected[] = {6, 0, 1, 2, 3, 4, 5};
  for (int d = 0; d < 7; ++d) EXPECT_EQ(DayToInt(d), expected[d]) << d;
  // Days outside 0 to 6 give -1, which is no valid entry index.
  EXPECT_EQ(DayToInt(-1), -1);
  EXPECT_EQ(DayToInt(7), -1);
}

TEST(OpeningHoursTest, SundayUsesTheSeventhEntryAndKeepsItsTexts) {
  // 2026-12-27 is a Sunday; every other day is closed all day.
  const OpeningStatus s = JudgeOpening(Week(Range("", ""), Range("9:00", "17:00")), "2026-12-27 10:15:00");
  EXPECT_TRUE(s.open);
  // The texts come back as the JSON wrote them: "9:00" gains no leading zero.
  EXPECT_EQ(s.startTime + " : " + s.endTime, "9:00 : 17:00");
  EXPECT_FALSE(JudgeOpening(Week(Range("", ""), Range("9:00", "17:00")), "2026-12-28 10:15:00").open) << "Monday";
}

// In the start hour only the start minute is compared: 9:00-9:30 is still open at 09:45 and closes
// at 10:00. In a later end hour the end minute is included, so 17:00 is open and 17:01 is not.
TEST(OpeningHoursTest, TheStartHourDecidesAloneAndTheEndMinuteCounts) {
  struct Case {
    const char *start, *end, *at;
    bool open;
  } cases[] = {
      {"9:30", "17:00", "09:29", false}, {"9:30", "17:00", "09:30", true}, {"9:30", "17:00", "17:00", true},
      {"9:30", "17:00", "17:01", false}, {"9:30", "17:00", "18:00", false}, {"9:30", "17:00", "08:59", false},
      {"9:00", "9:30", "09:45", true},   {"9:00", "9:30", "10:00", false}, {"09:00", "24:00", "23:59", true},
  };
  for (const Case& c : cases) {
    // The same range on all seven days keeps the weekday out of the result.
    const std::string week = Week(Range(c.start, c.end), Range(c.start, c.end));
    EXPECT_EQ(JudgeOpening(week, std::string("2026-12-23 ") + c.at + ":00").open, c.open)
        << c.start << "-" << c.end << " at " << c.at;
  }
}

// A zone suffix shifts nothing: 23:59:59+08:00 stays 23:59 on that Sunday. Hour 24 is refused
// here, though a range may end at 24:00.
TEST(OpeningHoursTest, ServerTimesInEitherFormOrNot) {
  struct Case {
    const char* text;
    bool ok;
    int day, hour, minute;
  } cases[] = {
      {"2026-12-23 10:15:00", true, 3, 10, 15},   {"2026-12-23T10:15:00", true, 3, 10, 15},
      {"2026-12-23T10:15", true, 3, 10, 15},      {"2026-12-23T10:15:30.250Z", true, 3, 10, 15},
      {"2026-12-27T23:59:59+08:00", true, 0, 23, 59}, {"2024-02-29 00:00:00", true, 4, 0, 0},
      {"2026-02-30 10:00:00", false, 0, 0, 0},    {"2026-12-23 24:00:00", false, 0, 0, 0},
      {"2026-12-23 10:15:00 and more", false, 0, 0, 0}, {"23/12/2026 10:15", false, 0, 0, 0},
      {"", false, 0, 0, 0},                        {"2026-12-23", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto t = ParseServerTime(c.text);
    ASSERT_EQ(t.has_value(), c.ok) << c.text;
    if (!t) continue;
    EXPECT_EQ(t->dayOfWeek, c.day) << c.text;
    EXPECT_EQ(t->hour, c.hour) << c.text;
    EXPECT_EQ(t->minute, c.minute) << c.text;
  }
}

TEST(OpeningHoursTest, WhatCannotBeReadCountsAsClosed) {
  const std::string good = Week(Range("9:00", "17:00"), Range("9:00", "17:00"));
  struct Case {
    std::string openingTime, systemTime;
    const char* logged;  // nullptr: closed without a word (no hours that day)
  } cases[] = {
      {good, "not a date", "is not a date"},
      {"opening soon", "2026-12-23 10:00:00", "not a JSON array"},
      {"{\"time\":[]}", "2026-12-23 10:00:00", "not a JSON array"},
      {"[{\"time\":[]},{\"time\":[]}]", "2026-12-27 10:00:00", nullptr},  // fewer than seven days
      {Week("", ""), "2026-12-23 10:00:00", nullptr},                       // an empty range list
      {Week(Range("25:99", "26:00"), ""), "2026-12-23 10:00:00", "is not H:MM"},
      {Week(Range("9", "17"), ""), "2026-12-23 10:00:00", "is not H:MM"},
      {Week("{\"startTime\":9}", ""), "2026-12-23 10:00:00", nullptr},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so a line logged for an earlier row can't satisfy this one.
    test::LogCapture log;
    const OpeningStatus s = JudgeOpening(c.openingTime, c.systemTime);
    EXPECT_FALSE(s.open) << c.openingTime << " @ " << c.systemTime;
    EXPECT_TRUE(s.startTime.empty() && s.endTime.empty());
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.openingTime;
    }
  }
}

}  // namespace
}  // namespace lotus
