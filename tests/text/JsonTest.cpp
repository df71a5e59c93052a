#include "platform/text/Json.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace lotus {
namespace {

std::string Nested(std::size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonDepth, TextsNestedPastTheLimitAreRefusedBeforeParsing) {
  const struct {
    std::string text;
    bool within;
  } cases[] = {
      {Nested(kMaxJsonDepth), true},
      {Nested(kMaxJsonDepth + 1), false},
      {Nested(kMaxJsonDepth + 1, '{', '}'), false},
      {"[" + Nested(kMaxJsonDepth, '{', '}') + "]", false},
      {"[\"" + std::string(1000, '[') + "\"]", true},        // brackets in a string are text
      {"[\"\\\"" + std::string(1000, '{') + "\"]", true},     // so are those after an escaped quote
      {std::string(100, ']') + Nested(kMaxJsonDepth), true},  // closing what was never opened counts nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(JsonDepthWithin(c.text), c.within);
  }
}

TEST(JsonDepth, ADeepTextGivesNothingAndOneLineNamingIt) {
  test::LogCapture log;
  // Written back out, a value this deep would recurse a hundred thousand times.
  const std::string deep = "{\"name\": " + Nested(100000) + "}";
  EXPECT_FALSE(ParseJson(deep, "the POI list").has_value());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("the POI list nests deeper than 64 levels"), std::string::npos) << log.lines()[0];
  auto shallow = ParseJson("{\"name\": " + Nested(10) + "}", "the POI list");
  ASSERT_TRUE(shallow.has_value());
  EXPECT_EQ(JsonText(*shallow, "name"), Nested(10));
}

}  // namespace
}  // namespace lotus
