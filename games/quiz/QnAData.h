#pragma once
// One quiz as the host hands it over ("OpenQnAScene"): the id that picks the stamp, the title for the
// closing text, and the questions in the order they are asked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lotus {

struct QnAData {
  std::string questionStr;
  std::vector<std::string> answerList;
  std::int32_t correctAnswer = 0;  // 0-based; may name no option at all
};

// A visitor's quiz is a handful of questions; past this many the rest are not read (one log line).
inline constexpr std::size_t kMaxQuestions = 100;

struct QnAQuiz {
  std::int32_t id = 0;
  std::string title;
  std::vector<QnAData> questions;
};

// "resultList" is a text shaped like a JSON list of strings, read the way hosts rely on: every "[",
// "]" and double quote removed, then split at each comma, blanks kept ("[\"Yes\", \"No\"]" gives
// "Yes" and " No").
std::vector<std::string> SplitResultList(std::string_view resultList);

// Missing members read as empty text or 0; a question without "resultList" has no options. Nothing
// when the text is not a JSON object (with a log line).
std::optional<QnAQuiz> ParseQuiz(std::string_view json);

}  // namespace lotus
