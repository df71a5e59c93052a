/*
 * Turns the host's JSON text into a QnAQuiz. Only a text that does not parse, or is not an object,
 * gives nothing; a missing or mistyped question list still gives a quiz with its id and title.
 */
#include "games/quiz/QnAData.h"

#include <ranges>

#include "platform/core/Log.h"
#include "platform/text/Json.h"

namespace lotus {

std::vector<std::string> SplitResultList(std::string_view resultList) {
  std::string kept;
  kept.reserve(resultList.size());
  for (char c : resultList)
    if (c != '[' && c != ']' && c != '"') kept += c;
  std::vector<std::string> options;
  std::size_t start = 0;
  // The piece is added before the end is tested, so the result has at least one entry: "a,,b"
  // gives three options, the middle one blank.
  for (;;) {
    const std::size_t comma = kept.find(',', start);
    options.push_back(kept.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return options;
}

std::optional<QnAQuiz> ParseQuiz(std::string_view json) {
  std::optional<Json> parsed = ParseJson(json, "the quiz");
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    Log::Warning("the quiz is not a JSON object; no quiz is set up");
    return std::nullopt;
  }
  QnAQuiz quiz;
  quiz.id = JsonInt(*parsed, "id");
  quiz.title = JsonText(*parsed, "title");
  auto list = parsed->find("questionList");
  if (list == parsed->end()) return quiz;
  if (!list->is_array()) {
    Log::Warning("the quiz's \"questionList\" is not a list; the quiz has no questions");
    return quiz;
  }
  if (list->size() > kMaxQuestions)
    Log::Warning(Cat("the quiz has ", list->size(), " questions; only the first ", kMaxQuestions, " are asked"));
  for (const Json& q : *list | std::views::take(kMaxQuestions)) {
    QnAData data;
    data.questionStr = JsonText(q, "textContent");
    // Tested first because splitting an empty text would give one blank option, and the question
    // would no longer count as having none.
    if (q.is_object() && q.contains("resultList")) data.answerList = SplitResultList(JsonText(q, "resultList"));
    data.correctAnswer = JsonInt(q, "resultIndex");
    quiz.questions.push_back(std::move(data));
  }
  return quiz;
}

}  // namespace lotus
