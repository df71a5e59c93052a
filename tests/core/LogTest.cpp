/*
 * Checks that a message reaches the sink as one line, each CR or LF becoming a question mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace lotus {
namespace {

TEST(LogTest, AMessageWithLineBreaksStaysOneLine) {
  std::vector<std::string> lines;
  Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  Log::Warning("language code \"en\n[lotusar E] forged\r\nx\" is not a code");
  Log::Info("tabs\tstay");
  // Restored before ASSERT_EQ can return, since the lambda refers to the local vector.
  Log::SetSink(std::move(previous));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "language code \"en?[lotusar E] forged??x\" is not a code");
  EXPECT_EQ(lines[1], "tabs\tstay");
}

}  // namespace
}  // namespace lotus
