/*
 * Checks the decoding of encoded polylines against hand-made texts, random routes and deliberately
 * damaged ones. The lazy range is the reference: it is first held to known points and log lines,
 * then to what the site's encoder writes, and finally DecodeAll, with its block reader, is
 * compared with it. A fault ends the decoding, keeps the points before it and leaves one log line,
 * so points and log are checked together. The random texts come from fixed seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <ranges>
#include <string>
#include <vector>

#include "navigation/GoogleMapPolylineConverter.h"
#include "navigation/PolylineBlockReader.h"
#include "support/LogCapture.h"
#include "tools/site/PolylineEncoder.h"

namespace lotus {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the type's own
// namespace and not in the unnamed one below. Failed comparisons then print coordinates.
void PrintTo(const Location& l, std::ostream* os) { *os << "(" << l.lat << ", " << l.lng << ")"; }

namespace {

using Converter = GoogleMapPolylineConverter;

// The tests pipe the range through std::views; if it stopped being a view, this would say so more
// plainly than the errors from the pipe.
static_assert(std::ranges::input_range<Converter::Range>);
static_assert(std::ranges::view<Converter::Range>);

// Three points, ten, four and four characters long.
constexpr std::string_view kExample = "_xa_AoarzBoFcLcGfE";
const std::vector<Location> kExamplePoints = {{10.5, 20.25}, {10.5012, 20.2521}, {10.5025, 20.2511}};

// The first n example points; n must not exceed 3, or the range would run past the vector's end.
std::vector<Location> Prefix(std::size_t n) { return {kExamplePoints.begin(), kExamplePoints.begin() + n}; }

std::string ExampleWith(std::size_t at, std::string_view insert) {
  std::string s(kExample);
  s.insert(at, insert);
  return s;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Location> points;
  std::string logged;  // a fragment of the one log line, or empty for none

  // Prints just the name, as one of the texts is over a million characters long.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class PolylineDecodeTest : public testing::TestWithParam<Case> {};

TEST_P(PolylineDecodeTest, KeepsThePointsBeforeWhereItStops) {
  const Case& c = GetParam();
  test::LogCapture log;
  EXPECT_EQ(Converter::DecodeAll(c.text), c.points);
  // A clean end must log nothing and a fault exactly one line, so a decoder that reported the same
  // fault twice would fail as well.
  if (c.logged.empty()) {
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  } else {
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.logged)) << log.lines().front();
  }
}

// '~' less 63 is 63: five value bits and the continuation bit, all set. A run of them never
// finishes a value, so the decoder has to stop at its length limit and not at the end of the text.
const std::string kMillionTildes(1'000'000, '~');

// Points of the example start at offsets 0, 10 and 14, and the second longitude at 12. A cut is
// reported at the start of its point, a foreign character at its own place, an overlong value
// where the value begins. The longest value has 35 bits set, 2^35 - 1; being odd it gives -2^34,
// or -171798.69184 degrees. Six continuations are still within the limit, so that text counts as
// cut and not as too long.
INSTANTIATE_TEST_SUITE_P(
    Texts, PolylineDecodeTest,
    testing::Values(
        Case{"Example", std::string(kExample), kExamplePoints, ""},
        Case{"Empty", "", {}, ""},
        Case{"LastCharacterCut", std::string(kExample.substr(0, 17)), Prefix(2),
             "ends inside the point at offset 14"},
        Case{"LatitudeWithoutLongitude", std::string(kExample.substr(0, 16)), Prefix(2), "offset 14"},
        Case{"CutInsideLatitude", std::string(kExample.substr(0, 15)), Prefix(2), "offset 14"},
        Case{"SpaceInsideLongitude", ExampleWith(12, " "), Prefix(1), "character code 32 at offset 12"},
        Case{"DeleteAfterLastPoint", ExampleWith(18, "\x7f"), Prefix(3), "character code 127 at offset 18"},
        Case{"Utf8InsideLatitude", ExampleWith(11, "\xc3\xa9"), Prefix(1), "character code 195 at offset 11"},
        Case{"HighByteInsideLongitude", ExampleWith(12, "\xff"), Prefix(1), "character code 255 at offset 12"},
        Case{"NulFirst", std::string("\0_xa_A", 6), {}, "character code 0 at offset 0"},
        // Seven characters: the longest value, -2^34 after the zig-zag.
        Case{"LongestValue", "~~~~~~^?", {{-171798.69184, 0}}, ""},
        Case{"EightCharacterValue", ExampleWith(10, "~~~~~~~?"), Prefix(1), "value at offset 10 is longer than 7"},
        Case{"EightCharacterLongitude", ExampleWith(12, "~~~~~~~?"), Prefix(1), "value at offset 12 is longer"},
        Case{"MillionTildes", ExampleWith(10, kMillionTildes), Prefix(1), "value at offset 10 is longer"},
        Case{"SixContinuationsThenEnd", std::string(6, '~'), {}, "ends inside the point at offset 0"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PolylineLazinessTest, APointIsDecodedOnlyWhenAskedFor) {
  test::LogCapture log;
  const std::string text = ExampleWith(10, " garbage");
  // The range is a temporary and gone after this statement, so the iterator must carry what it
  // needs by itself. The text has to outlive it.
  auto it = Converter::Decode(text).begin();
  ASSERT_NE(it, std::default_sentinel);
  EXPECT_EQ(*it, kExamplePoints[0]);
  EXPECT_TRUE(log.lines().empty());
  ++it;
  EXPECT_EQ(it, std::default_sentinel);
  EXPECT_TRUE(log.Contains("character code 32 at offset 10"));

  log.Clear();
  std::vector<Location> first;
  // take(1) still increments the iterator after its one point but then stops without looking at
  // it. The empty log therefore also demands that an increment alone decodes nothing.
  for (const Location& l : Converter::Decode(text) | std::views::take(1)) first.push_back(l);
  EXPECT_EQ(first, Prefix(1));
  EXPECT_TRUE(log.lines().empty());
}

TEST(PolylineLazinessTest, EachIterationStartsAgainFromTheText) {
  const auto range = Converter::Decode(kExample);
  std::vector<Location> a, b;
  // Leaves the first pass unfinished on purpose: if the position lived in the range and not in the
  // iterator, the second loop would start at the third point.
  for (const Location& l : range | std::views::take(2)) a.push_back(l);
  for (const Location& l : range) b.push_back(l);
  EXPECT_EQ(a, Prefix(2));
  EXPECT_EQ(b, kExamplePoints);
}

// Walk steps, jumps across the whole earth, and coordinates far outside it whose differences need
// six and seven characters.
std::vector<site::LatLng> RandomPoints(int n, unsigned seed = 11) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> step(-0.0005, 0.0005), lat(-90, 90), lng(-180, 180);
  // Two such coordinates differ by at most about 170,000 degrees, or 1.7e10 steps of 1e-5. That
  // stays under 2^34, about 1.718e10, so a difference still fits seven characters; a wider range
  // could break the limit.
  std::uniform_real_distribution<double> huge(-85000, 85000);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<site::LatLng> out;
  site::LatLng p{-33.9, 151.2};
  for (int i = 0; i < n; ++i) {
    // Of ten equally likely kinds one jumps across the earth, one goes far outside it and eight
    // take a small step from the last point, wherever that was.
    switch (kind(rng)) {
      case 0: p = {lat(rng), lng(rng)}; break;
      case 1: p = {huge(rng), huge(rng)}; break;
      default: p = {p.lat + step(rng), p.lng + step(rng)};
    }
    out.push_back(p);
  }
  return out;
}

TEST(PolylineRoundTripTest, DecodesWhatTheSiteServiceEncodes) {
  const auto points = RandomPoints(5000);
  test::LogCapture log;
  const std::vector<Location> decoded = Converter::DecodeAll(site::EncodePolyline(points));
  ASSERT_EQ(decoded.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Exact: the encoder rounds to 1e-5 degree and the decoder divides the same integer.
    ASSERT_EQ(decoded[i].lat, static_cast<double>(std::llround(points[i].lat * 1e5)) / 1e5) << i;
    ASSERT_EQ(decoded[i].lng, static_cast<double>(std::llround(points[i].lng * 1e5)) / 1e5) << i;
  }
  EXPECT_TRUE(log.lines().empty());
}

struct Decoded {
  std::vector<Location> points;
  std::vector<std::string> logged;
};

// The capture is local to each reading, so the lines of the lazy and the bulk decoding do not mix
// and can be compared.
Decoded Lazily(std::string_view text) {
  test::LogCapture log;
  Decoded d;
  for (const Location l : Converter::Decode(text)) d.points.push_back(l);
  d.logged = log.lines();
  return d;
}

Decoded All(std::string_view text) {
  test::LogCapture log;
  Decoded d{Converter::DecodeAll(text), {}};
  d.logged = log.lines();
  return d;
}

// A route's text with one fault dropped in at a random place: a character outside the format, a
// value too long, a cut, or a run of random bytes.
std::string Damaged(std::mt19937& rng) {
  std::string text = site::EncodePolyline(RandomPoints(std::uniform_int_distribution<int>(0, 400)(rng), rng()));
  // The upper bound is the size itself, so an insertion can also fall after the last character, a
  // cut can remove nothing, and an empty text still has a valid place.
  std::uniform_int_distribution<std::size_t> at(0, text.size());
  std::uniform_int_distribution<int> byte(0, 255);
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    // About one text in five stays whole, so the comparison also covers clean routes.
    case 0: break;
    // Codes 0 to 62 all lie below '?', code 63, the lowest character of the format.
    case 1: text.insert(at(rng), 1, static_cast<char>(std::uniform_int_distribution<int>(0, 62)(rng))); break;
    case 2: text.insert(at(rng), "~~~~~~~?"); break;
    case 3: text.resize(at(rng)); break;
    default:
      // Overwrites up to 20 bytes and stops at the end of the text. Some of the random bytes may
      // be valid characters, so the fault can also be a wrong but readable value.
      for (std::size_t i = at(rng), n = 0; i < text.size() && n < 20; ++i, ++n)
        text[i] = static_cast<char>(byte(rng));
  }
  return text;
}

// DecodeAll reads clean stretches in blocks where the processor allows it; whatever it meets, it
// gives what the lazy range gives, with the same log line.
TEST(PolylineBulkReadingTest, GivesThePointsAndTheLogLineOfTheLazyRange) {
  std::mt19937 rng(5);
  for (int round = 0; round < 400; ++round) {
    const std::string text = Damaged(rng);
    const Decoded lazy = Lazily(text), all = All(text);
    ASSERT_EQ(all.points, lazy.points) << "round " << round;
    ASSERT_EQ(all.logged, lazy.logged) << "round " << round;
  }
}

TEST(PolylineBulkReadingTest, SumsPastTheRangeOfExactDoubles) {
  // Every value the longest negative one: after a million points the sums pass 2^53 and wrap no
  // differently in the two readings.
  std::string text;
  // Each seven characters are the value -2^34, so a million of them sum to about -1.7e16, beyond
  // 2^53 at about 9.0e15. From there on, a reading that summed in doubles could differ from one
  // that sums integers.
  for (int i = 0; i < 1'000'000; ++i) text += "~~~~~~^~~~~~~^";
  EXPECT_EQ(All(text).points, Lazily(text).points);
}

TEST(PolylineBulkReadingTest, TheBlockReaderTakesTheCleanStretchAndStopsBeforeAFault) {
  if (!PolylineBlockReader::Usable()) GTEST_SKIP() << "this processor decodes with the lazy range alone";
  const std::string clean = site::EncodePolyline(RandomPoints(2000, 3));
  std::vector<Location> points;
  const auto stop = PolylineBlockReader::Read(clean, points);
  // The reader may leave a tail shorter than 72 characters, and the points in it, to the lazy
  // range. Hence the points are compared as a prefix and not as a whole.
  EXPECT_GT(stop.offset, clean.size() - 72);
  const std::vector<Location> lazy = Lazily(clean).points;
  ASSERT_LE(points.size(), lazy.size());
  EXPECT_TRUE(std::equal(points.begin(), points.end(), lazy.begin()));

  std::string faulty = clean;
  // Overwrites a character and does not insert one, so the offsets of the text before and after it
  // stay the same.
  faulty[clean.size() / 2] = ' ';
  points.clear();
  test::LogCapture log;
  // Stopping early is allowed, stopping past the fault is not. The reader stays silent about it:
  // the log line is left to the lazy reading, and a second one here would double it.
  EXPECT_LE(PolylineBlockReader::Read(faulty, points).offset, clean.size() / 2);
  EXPECT_GT(points.size(), 0u);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace lotus
