/*
 * Checks how one script line becomes tokens, each with its text, a flag for having been quoted and
 * the column where it starts. Spaces and tabs separate tokens, double quotes hold a token
 * together, and a # where a token would start drops the rest of the line. Tokenize reports failure
 * by returning false and putting the reason in its error string, so the tests for good and bad
 * lines read different outputs of the same call.
 */
#include <gtest/gtest.h>

#include "tools/host/ScriptParser.h"

namespace lotus::host {
namespace {

// The flag is what tells a deliberate "" from nothing at all: an empty token can come from quotes
// alone.
struct Expected {
  std::string text;
  bool quoted;
};

struct TokenCase {
  const char* line;
  std::vector<Expected> tokens;
};

TEST(TokenizerTest, SplitsQuotesEscapesAndComments) {
  // Quotes and # have their special meaning at the start of a token only. So a#b stays one token,
  // and the JSON text keeps its inner quotes and counts as unquoted. A trailing \r is dropped,
  // which gives lines with Windows endings the same tokens.
  const TokenCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b", {{"a", false}, {"b", false}}},
      {"  a\t\tb  ", {{"a", false}, {"b", false}}},
      {"\"a b\" c", {{"a b", true}, {"c", false}}},
      {"\"\" x", {{"", true}, {"x", false}}},
      {"x \"\"", {{"x", false}, {"", true}}},
      {R"("say \"hi\" \\ ok")", {{R"(say "hi" \ ok)", true}}},
      // Only \" and \\ are escapes: the separator survives inside quotes as well as outside.
      {R"("a\?/b c")", {{R"(a\?/b c)", true}}},
      {R"(raw N\?/p)", {{"raw", false}, {R"(N\?/p)", false}}},
      {R"("ends in \\")", {{R"(ends in \)", true}}},
      {"a # a comment \"with quotes", {{"a", false}}},
      {"# the whole line", {}},
      {"\"# kept\" x", {{"# kept", true}, {"x", false}}},
      {"a#b", {{"a#b", false}}},
      {R"({"k":"v","n":1})", {{R"({"k":"v","n":1})", false}}},
      {"a b\r", {{"a", false}, {"b", false}}},
      {"within \"within\"", {{"within", false}, {"within", true}}},
  };
  for (const auto& c : cases) {
    std::vector<Token> tokens;
    std::string error;
    ASSERT_TRUE(Tokenize(c.line, tokens, error)) << c.line << ": " << error;
    // The sizes must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(tokens.size(), c.tokens.size()) << c.line;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens[i].text, c.tokens[i].text) << c.line << " token " << i;
      EXPECT_EQ(tokens[i].quoted, c.tokens[i].quoted) << c.line << " token " << i;
    }
  }
}

TEST(TokenizerTest, ColumnsPointAtTheTokenStart) {
  std::vector<Token> tokens;
  std::string error;
  // Columns count from 1, and a quoted token starts at its opening quote: ab at 1, the quote at 5
  // after two spaces, e at 11.
  ASSERT_TRUE(Tokenize("ab  \"c d\" e", tokens, error));
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].column, 1);
  EXPECT_EQ(tokens[1].column, 5);
  EXPECT_EQ(tokens[2].column, 11);
}

TEST(TokenizerTest, RefusesUnterminatedQuotesAndTextGluedToAClosingQuote) {
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"\"abc", "unterminated quote (opened at column 1)"},
      {"send x \"a b", "unterminated quote (opened at column 8)"},
      {R"(x "a\")", "unterminated quote"},  // the last quote is escaped
      {R"("a"b)", "text right after the closing quote"},
      {R"("a""b")", "text right after the closing quote"},
  };
  // The reason is matched as a substring, so a case may leave out the column. In the second case
  // the quote is the eighth character of the line.
  for (const auto& c : cases) {
    std::vector<Token> tokens;
    std::string error;
    EXPECT_FALSE(Tokenize(c.line, tokens, error)) << c.line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
  }
}

}  // namespace
}  // namespace lotus::host
