#pragma once
// The card the host fills for the AR tour and for the lotus pop-up: {"title", "content",
// "buttontext"}, texts all; a missing key reads as empty text, a number as its written form, other
// keys are ignored. A text that is not a JSON object (not JSON at all, an array, invalid UTF-8) gives
// nothing and a log line. A very long text is cut, at a character boundary, to kMaxTextBytes: the card
// shows a screenful, and a megabyte of text would be laid out on every frame.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lotus {

struct CardContent {
  static constexpr std::size_t kMaxTextBytes = 16 * 1024;

  std::string title;
  std::string content;
  std::string buttontext;

  // `what` names the text in the log lines.
  static std::optional<CardContent> Parse(std::string_view json, std::string_view what);
};

}  // namespace lotus
