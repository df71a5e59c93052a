/*
 * Checks SuffixIndex, which answers a query with the numbers of the titles containing it, one
 * entry per occurrence, or with nullopt when no title does. Fixed cases spell out small answers,
 * then random titles go through both the index and SuffixTrieReference, whose lists and node
 * counts must match. The long-title tests run without the trie and derive their expected counts by
 * arithmetic, while also bounding the memory used. A Find before any Build finds nothing, and a
 * second Build discards the first one's titles.
 */
#include "navigation/SuffixIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "navigation/SuffixTrieReference.h"

namespace lotus {
namespace {

using Titles = std::vector<std::u16string>;
using List = std::vector<std::int32_t>;
using Answer = std::optional<List>;

// Copies the span into a vector so that lists compare by value, and keeps "not found" as nullopt.
// Search depends on the copy, because its index is destroyed on return and a span does not own its
// elements.
Answer Collect(std::optional<std::span<const std::int32_t>> found) {
  if (!found) return std::nullopt;
  return std::vector<std::int32_t>(found->begin(), found->end());
}

Answer Search(const Titles& titles, std::u16string_view query) {
  SuffixIndex index;
  index.Build(titles);
  return Collect(index.Find(query));
}

struct Case {
  const char* name;
  Titles titles;
  std::u16string query;
  Answer expected;
};

// GoogleTest finds this overload by argument lookup and prints the case name on failure instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Built from a count and a unit, because a string made from the literal u"\0" would stop at the
// terminator and be empty.
const std::u16string kNul(1, u'\0');

class SuffixIndexCases : public ::testing::TestWithParam<Case> {};

TEST_P(SuffixIndexCases, AnswersLikeTheTrie) {
  const Case& c = GetParam();
  EXPECT_EQ(Search(c.titles, c.query), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SuffixIndex, SuffixIndexCases,
    ::testing::Values(
        // Two titles, w x y z and y v.
        Case{"SharedLetterListsBoth", {u"wxyz", u"yv"}, u"y", {{0, 1}}},
        Case{"ContinuationListsTheFirstOnly", {u"wxyz", u"yv"}, u"yz", {{0}}},
        Case{"ReversedOrderHasNoNode", {u"wxyz", u"yv"}, u"zy", std::nullopt},
        Case{"StartingInsideATitle", {u"wxyz", u"yv"}, u"xyz", {{0}}},
        Case{"WholeTitle", {u"wxyz", u"yv"}, u"wxyz", {{0}}},
        Case{"PastTheEndOfEveryTitle", {u"wxyz", u"yv"}, u"wxyzw", std::nullopt},
        Case{"UnknownLetter", {u"wxyz", u"yv"}, u"q", std::nullopt},
        Case{"EmptyQuery", {u"wxyz", u"yv"}, u"", std::nullopt},
        // A title once per occurrence, overlapping ones included.
        Case{"OverlappingOccurrences", {u"aaa"}, u"aa", {{0, 0}}},
        Case{"EveryPosition", {u"aaa"}, u"a", {{0, 0, 0}}},
        Case{"LongerThanTheRun", {u"aaa"}, u"aaaa", std::nullopt},
        Case{"RepeatsAcrossTitlesStayAscending", {u"abab", u"bab", u"ab"}, u"ab", {{0, 0, 1, 2}}},
        Case{"EqualTitles", {u"西門", u"東門", u"西門"}, u"西門", {{0, 2}}},
        Case{"EmptyTitleKeepsItsNumber", {u"", u"寺", u""}, u"寺", {{1}}},
        // A character beyond 16 bits is two code units; either half alone still finds it.
        Case{"SurrogatePair", {u"寺\U0001F600廟", u"\U00020000"}, u"\U0001F600", {{0}}},
        Case{"SurrogatePairThenUnit", {u"寺\U0001F600廟", u"\U00020000"}, u"\U0001F600廟", {{0}}},
        Case{"HighHalfAlone", {u"寺\U0001F600廟", u"\U0001F601"}, std::u16string(1, u'\xD83D'), {{0, 1}}},
        Case{"OtherLowHalf", {u"寺\U0001F600廟"}, u"\U0001F601", std::nullopt},
        // The ends of the 16-bit range.
        Case{"NulUnit", {kNul + u"a" + kNul, u"\uFFFF"}, kNul, {{0, 0}}},
        Case{"TopUnit", {kNul + u"a" + kNul, u"\uFFFF\uFFFF"}, u"\uFFFF", {{1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuffixIndex, NothingBuiltFindsNothing) {
  SuffixIndex index;
  EXPECT_EQ(index.Find(u"a"), std::nullopt);
  EXPECT_EQ(index.nodeCount(), 0u);
  index.Build({});
  EXPECT_EQ(index.Find(u"a"), std::nullopt);
}

TEST(SuffixIndex, RebuildReplacesTheTitles) {
  SuffixIndex index;
  index.Build({u"wxyz", u"yv"});
  index.Build({u"yq"});
  // Numbers restart with the new list: "yq" is title 0, although title 0 was "wxyz" before.
  EXPECT_EQ(Collect(index.Find(u"y")), Answer(List{0}));
  EXPECT_EQ(index.Find(u"x"), std::nullopt);
  EXPECT_EQ(index.Find(u"yv"), std::nullopt);
  EXPECT_EQ(index.nodeCount(), 3u);  // y, yq, q
}

// The one map-per-node trie and the index must agree on every query, present or not, and on the
// number of trie nodes. Small alphabets make repeats, shared prefixes and overlaps common.
TEST(SuffixIndex, AgreesWithTheTrieOnRandomTitles) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(seed);
    // The alphabet cycles through one to four letters with the seed. A one-letter alphabet gives
    // pure runs, the densest overlaps.
    const int letters = 1 + static_cast<int>(seed % 4);
    // With extra = 1 the range reaches one letter past the alphabet, so queries can hold a unit
    // that occurs in no title.
    auto letter = [&](int extra) { return static_cast<char16_t>(u'a' + rng() % (letters + extra)); };
    Titles titles(rng() % 9);
    for (auto& t : titles)
      for (unsigned n = rng() % 11; n > 0; --n) t.push_back(letter(0));
    SuffixIndex index;
    index.Build(titles);
    SuffixTrieReference trie;
    trie.Build(titles);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ASSERT_EQ(index.nodeCount(), trie.nodeCount());
    std::vector<std::u16string> queries;
    for (const auto& t : titles)
      for (std::size_t p = 0; p < t.size(); ++p) {
        // A piece of the title starting at p, between one unit and the whole rest, so it must be
        // found. The next lines add a copy with one unit redrawn, which may or may not occur.
        queries.push_back(t.substr(p, 1 + rng() % (t.size() - p)));
        queries.push_back(queries.back());
        queries.back()[rng() % queries.back().size()] = letter(1);
      }
    for (int q = 0; q < 40; ++q) {
      queries.emplace_back();
      for (unsigned n = 1 + rng() % 6; n > 0; --n) queries.back().push_back(letter(1));
    }
    for (const auto& q : queries) ASSERT_EQ(Collect(index.Find(q)), Collect(trie.Find(q))) << "query length " << q.size();
  }
}

// Ten thousand distinct units: fifty million trie nodes, all answering [0].
TEST(SuffixIndex, LongTitleStaysSmall) {
  std::u16string title;
  // The units run from 0x4E00 to 0x750F without repeats, and u'門' (0x9580) lies outside them, so
  // the two titles share nothing.
  for (int i = 0; i < 10'000; ++i) title.push_back(static_cast<char16_t>(0x4E00 + i));
  SuffixIndex index;
  index.Build({u"門", title});
  // With no repeated unit each substring is its own node: 10,000 * 10,001 / 2 = 50,005,000, plus
  // one for the single-unit title.
  EXPECT_EQ(index.nodeCount(), 10'000u * 10'001u / 2 + 1);
  EXPECT_LT(index.bytes(), 1'000'000u);
  EXPECT_EQ(Collect(index.Find(title)), Answer(List{1}));
  EXPECT_EQ(Collect(index.Find(title.substr(4'000, 5'000))), Answer(List{1}));
  EXPECT_EQ(index.Find(title + u"門"), std::nullopt);
  std::u16string wrongEnd = title;
  // The replacement is a unit the index knows from title 0, so the miss has to come from comparing
  // the very last position.
  wrongEnd.back() = u'門';
  EXPECT_EQ(index.Find(wrongEnd), std::nullopt);
}

// A run of one unit: every prefix of it is a node whose answer repeats the title.
TEST(SuffixIndex, LongRunOfOneUnit) {
  const std::u16string run(10'000, u'寺');
  SuffixIndex index;
  index.Build({run});
  EXPECT_EQ(index.nodeCount(), 10'000u);
  EXPECT_LT(index.bytes(), 1'000'000u);
  const auto half = index.Find(run.substr(0, 5'000));
  ASSERT_TRUE(half);
  // A piece of 5,000 fits into a run of 10,000 at 10,000 - 5,000 + 1 = 5,001 starts, and each
  // start adds an entry.
  EXPECT_EQ(half->size(), 5'001u);
  EXPECT_EQ(std::count(half->begin(), half->end(), 0), 5'001);
  EXPECT_EQ(Collect(index.Find(run)), Answer(List{0}));
  EXPECT_EQ(index.Find(run + u"寺"), std::nullopt);
}

// Two such runs: each prefix's answer is the one shorter lists both titles' occurrences of it.
TEST(SuffixIndex, TwoTitlesSharingALongRun) {
  const std::u16string run(10'000, u'寺');
  SuffixIndex index;
  index.Build({run, u"門", run});
  EXPECT_LT(index.bytes(), 1'000'000u);
  // 5,001 entries for title 0, then the resize appends 5,001 entries for title 2. Title 1 holds a
  // different unit and is absent.
  List expected(5'001, 0);
  expected.resize(10'002, 2);
  EXPECT_EQ(Collect(index.Find(run.substr(0, 5'000))), expected);
  EXPECT_EQ(Collect(index.Find(run)), Answer(List{0, 2}));
}

}  // namespace
}  // namespace lotus
