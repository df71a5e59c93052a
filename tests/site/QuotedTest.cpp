/*
 * Checks the quoted form of a text: double quotes around it, hex escapes for control bytes, and a
 * cut at a byte limit.
 */
#include <gtest/gtest.h>

#include "tools/site/Quoted.h"

namespace lotus::site {
namespace {

TEST(QuotedTest, EscapesWhatWouldBreakALogLineAndCutsLongTexts) {
  // The explicit length keeps the zero byte, where a plain literal would end at "a".
  const std::pair<std::string, std::string> cases[] = {
      {"22.3,114", "\"22.3,114\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"line\nnext\x7f", "\"line\\x0anext\\x7f\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
      {"蓮池", "\"蓮池\""},
      {"", "\"\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(Quoted(text), quoted);
  // The dots follow the closing quote.
  EXPECT_EQ(Quoted(std::string(kMaxQuotedBytes + 5, 'x')), "\"" + std::string(kMaxQuotedBytes, 'x') + "\"...");
  EXPECT_EQ(Quoted(std::string(kMaxQuotedBytes, 'x')), "\"" + std::string(kMaxQuotedBytes, 'x') + "\"");
}

}  // namespace
}  // namespace lotus::site
