// The quiz from the host's JSON to its end events, on the scene as its data builds it.
#include <gtest/gtest.h>

#include "games/quiz/QnAData.h"
#include "games/quiz/QnAManager.h"
#include "games/quiz/UIManager.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

// Checks the quiz in two layers: the parsing of the host's JSON, and the scene that asks the
// questions and reports the score. The parsing tests call SplitResultList and ParseQuiz directly,
// without a scene. The scene tests send JSON built by Question through the open command, call the
// UIManager's handlers in place of taps, and read labels and images by object path. A question
// with options takes three steps in a fixed order: choose an option, press next to reveal the
// answer, press next again to move on.
TEST(QuizData, ResultListKeepsBlanksAndDropsBracketsAndQuotes) {
  EXPECT_EQ(SplitResultList("[\"Yes\", \"No\"]"), (std::vector<std::string>{"Yes", " No"}));
  EXPECT_EQ(SplitResultList("[\"a\",\"b\",\"\"]"), (std::vector<std::string>{"a", "b", ""}));
  // Once the brackets are dropped an empty text remains, and splitting it gives one blank entry,
  // not an empty list.
  EXPECT_EQ(SplitResultList("[]"), (std::vector<std::string>{""}));
  // Brackets and quotes are dropped wherever they stand, so an option's own text cannot contain
  // them.
  EXPECT_EQ(SplitResultList("x[y]\"z"), (std::vector<std::string>{"xyz"}));
}

TEST(QuizData, MissingAndMistypedMembersReadAsEmpty) {
  // The id arrives as text and the title as a number, and both are converted. The resultList is
  // itself a string that holds a list, which is why its quotes are escaped.
  auto quiz = ParseQuiz(R"({"id":"7","title":5,"questionList":[{"resultIndex":2},{"textContent":"Q","resultList":"[\"A\"]"}]})");
  ASSERT_TRUE(quiz);
  EXPECT_EQ(quiz->id, 7);
  EXPECT_EQ(quiz->title, "5");
  ASSERT_EQ(quiz->questions.size(), 2u);
  EXPECT_EQ(quiz->questions[0].questionStr, "");
  // A missing resultList gives no options at all, unlike "[]", which gives one blank option.
  EXPECT_TRUE(quiz->questions[0].answerList.empty());
  // The index is kept as sent, although this question has no option 2; parsing does not check it
  // against the options.
  EXPECT_EQ(quiz->questions[0].correctAnswer, 2);
  EXPECT_EQ(quiz->questions[1].correctAnswer, 0);
  // An id past the 32-bit range, or written as a fraction, reads as 0.
  EXPECT_EQ(ParseQuiz(R"({"id":1e10})")->id, 0);
  // A questionList of the wrong type leaves a valid quiz without questions, not a failed parse.
  EXPECT_TRUE(ParseQuiz(R"({"questionList":{"a":1}})")->questions.empty());
}

TEST(QuizData, PastTheMostQuestionsTheRestAreNotReadWithOneLine) {
  std::string list;
  for (std::size_t i = 0; i < kMaxQuestions + 5; ++i) list += (i ? ",{\"textContent\":\"Q" : "{\"textContent\":\"Q") + std::to_string(i) + "\"}";
  test::LogCapture log;
  auto quiz = ParseQuiz(R"({"questionList":[)" + list + "]}");
  ASSERT_TRUE(quiz);
  ASSERT_EQ(quiz->questions.size(), kMaxQuestions);
  EXPECT_EQ(quiz->questions.back().questionStr, "Q" + std::to_string(kMaxQuestions - 1));
  // One line for the whole list, not one for each of the five questions dropped.
  ASSERT_EQ(log.lines().size(), 1u);
  // The numbers are written out here, so this text has to change together with kMaxQuestions.
  EXPECT_TRUE(log.Contains("the quiz has 105 questions; only the first 100 are asked"));
}

TEST(QuizData, TextsThatAreNoQuizGiveNothing) {
  test::LogCapture log;
  EXPECT_FALSE(ParseQuiz("not json"));
  // This is valid JSON, but the top level must be an object, so it is refused like broken text.
  EXPECT_FALSE(ParseQuiz("[1,2]"));
  EXPECT_TRUE(log.Contains("not a JSON object"));
}

// Text and options are pasted in without escaping, so the caller must pass them already escaped
// for a JSON string.
std::string Question(const std::string& text, const std::string& options, int index) {
  return R"({"textContent":")" + text + R"(","resultList":")" + options + R"(","resultIndex":)" + std::to_string(index) + "}";
}
// In a raw string the backslashes reach the JSON, which turns them into plain quotes. Because
// blanks are kept, the options read "A", " B" and " C".
const std::string kThree = R"([\"A\", \"B\", \"C\"])";

class QuizScene : public test::ModuleFixture {
 protected:
  QuizScene() { NameHost(); }

  void Open(const std::string& questions, int id = 1, const std::string& title = "T") {
    Command("OpenQnAScene", R"({"id":)" + std::to_string(id) + R"(,"title":")" + title + R"(","questionList":[)" +
                                questions + "]}");
    Frames(40);  // past the first step's animation
  }
  // Opening the quiz again builds a new scene, so the reference must not be kept across a call of
  // Open.
  UIManager& ui() { return *Run([] { return Engine::Current().FindObjectOfType<UIManager>(); }); }
  template <typename T>
  T* Find(const std::string& path) {
    // The result is null when either the object or its component is not found. TextOf does not
    // check for that, so its path must exist.
    return Run([&]() -> T* {
      SceneObject* o = Engine::Current().FindObject(path);
      return o == nullptr ? nullptr : o->GetComponent<T>();
    });
  }
  std::string TextOf(const std::string& path) { return Find<Text>(path)->text(); }
  std::string Localized(const char* key) { return Run([&] { return Localization::Current().Text(key); }); }
  // Options count from 0 while the buttons are named from 1, so option 0 is ButtonAnswer1.
  void Answer(int option) { Run([&] { ui().OnAnsBtnClick(*ui()._ListAnsBtn[static_cast<std::size_t>(option)]); }); }
  void Next() {
    Run([&] { ui().OnNextBtnClick(); });
    Frames(30);  // the card's change
  }
  // Answers every question with the option given, revealing and moving on.
  void Play(const std::vector<int>& options) {
    for (int o : options) {
      Answer(o);
      // The first press reveals the answer and the second leaves the question; with only one the
      // next answer would be ignored.
      Next();
      Next();
    }
  }
  const std::string kButton1 = "CanvasQnA/PanelQnA/PanelQuestion/ButtonAnswer1";
};

TEST_F(QuizScene, TwoOfThreeGiveTwoStarsAndScoreFourInOrder) {
  Open(Question("Q1", kThree, 0) + "," + Question("Q2", kThree, 1) + "," + Question("Q3", kThree, 2));
  ASSERT_EQ(received.front(), "OnSceneLoaded\\?/ ");
  received.clear();
  // The correct options are 0, 1 and 2, so the third answer is the wrong one.
  Play({0, 1, 0});
  Frames(60);
  EXPECT_EQ(ui().star(), 2);
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/PanelFinalResult/TextCorrectNum"), "2/3");
  int shown = 0;
  for (int i = 1; i <= 3; ++i)
    shown += Run([&] { return Engine::Current().FindObject("CanvasQnA/PanelQnA/PanelFinalResult/Star" + std::to_string(i)) != nullptr; });
  EXPECT_EQ(shown, 2);
  EXPECT_NE(TextOf("CanvasQnA/PanelQnA/PanelFinalResult/Text").find("「T」"), std::string::npos);
  Run([&] { ui().OnFinishGameBtnClick(); });
  // The score goes out under two spellings of the event name, both before the finish event, and
  // the order is part of the check.
  EXPECT_EQ(received, (std::vector<std::string>{"OnScoreReceived\\?/4", "OnScoreRecieved\\?/4", "OnQnAFinished\\?/ "}));
}

struct StarCase {
  int questions, correct, stars;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the namespace of StarCase.
void PrintTo(const StarCase& c, std::ostream* os) { *os << c.correct << " of " << c.questions; }

class QuizStars : public QuizScene, public ::testing::WithParamInterface<StarCase> {};

TEST_P(QuizStars, StarsFollowTheShareOfCorrectAnswers) {
  const StarCase c = GetParam();
  std::string list;
  std::vector<int> picks;
  for (int i = 0; i < c.questions; ++i) {
    list += (i ? "," : "") + Question("Q", kThree, 1);
    // Option 1 is always the correct one, so the first `correct` picks are right and the picks of
    // 2 after them are wrong.
    picks.push_back(i < c.correct ? 1 : 2);
  }
  Open(list);
  Play(picks);
  EXPECT_EQ(ui().star(), c.stars);
  EXPECT_EQ(ui().GetCorrectCount(), c.correct);
}

// The pairs close in on each limit: three stars begin above 98 and at the latest at 99 of 100, two
// above 65 of 100 and at the latest at 2 of 3, one above 32 of 100 and at the latest at 1 of 3.
INSTANTIATE_TEST_SUITE_P(Ratios, QuizStars,
                         ::testing::Values(StarCase{3, 3, 3}, StarCase{3, 2, 2}, StarCase{3, 1, 1}, StarCase{3, 0, 0},
                                           StarCase{1, 1, 3}, StarCase{100, 99, 3}, StarCase{100, 98, 2},
                                           StarCase{100, 65, 1}, StarCase{100, 32, 0}));

TEST_F(QuizScene, RevealFreezesTheChoiceAndLabelsTheLastNextDone) {
  Open(Question("Q1", kThree, 0) + "," + Question("Q2", R"([\"Yes\", \"No\"])", 1));
  Button* next = ui().nextButton();
  EXPECT_FALSE(next->interactable);
  Run([&] { ui().OnNextBtnClick(); });  // nothing chosen: nothing happens
  EXPECT_FALSE(ui().isAnswerShown());
  Answer(1);
  EXPECT_TRUE(next->interactable);
  Run([&] { ui().OnNextBtnClick(); });
  EXPECT_TRUE(ui().isAnswerShown());
  // The label goes through three texts: Confirm while choosing, the next-question text after a
  // reveal, and Done after the reveal of the last question.
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/ButtonNext/Label"), Localized("QnANextQuestion"));
  EXPECT_EQ(TextOf(kButton1 + "/Container/AnsGroup/TextAnswer/TextAnsStatus"), Localized("QnACorrectAns"));
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/PanelQuestion/ButtonAnswer2/Container/AnsGroup/TextAnswer/TextAnsStatus"),
            Localized("QnAInCorrectAns"));
  Answer(0);  // ignored once revealed
  Next();
  // The choice of 1 made before the reveal is what was stored, not the later 0.
  EXPECT_EQ(ui().selectedAnswers(), std::vector<std::int32_t>{1});
  // questionCount works as an index from 0, so 1 means that the second question is on show.
  EXPECT_EQ(ui().questionCount(), 1);
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/ButtonNext/Label"), Localized("Confirm"));
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/PanelQuestion/ImageQuestionBackground/Panel/TextQuestionNum"), "02");
  // The progress row: the first dot has shrunk back to white, the second grown in the selected colour.
  Run([&] {
    SceneObject* row = Engine::Current().FindObject("CanvasQnA/PanelQnA/PanelProgress");
    std::vector<SceneObject*> dots;
    for (SceneObject* c : row->children())
      if (c->name().find("Circle") != std::string::npos) dots.push_back(c);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0]->GetComponent<RectTransform>()->sizeDelta().x, UIManager::_unselectedSize);
    EXPECT_EQ(dots[0]->GetComponent<Image>()->color, Color::White());
    EXPECT_EQ(dots[1]->GetComponent<RectTransform>()->sizeDelta().x, UIManager::_selectedSize);
    EXPECT_EQ(dots[1]->GetComponent<Image>()->color, ui()._C2);
    EXPECT_LT(dots[0]->GetComponent<RectTransform>()->anchoredPosition().x,
              dots[1]->GetComponent<RectTransform>()->anchoredPosition().x);
  });

  // Two options: the third and fourth buttons show nothing and take no click.
  EXPECT_EQ(TextOf(kButton1 + "/Container/AnsGroup/TextAnswer"), "Yes");
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/PanelQuestion/ButtonAnswer2/Container/AnsGroup/TextAnswer"), " No");
  EXPECT_FALSE(Find<RectTransform>("CanvasQnA/PanelQnA/PanelQuestion/ButtonAnswer3/Container"));
  // The handler is called directly although the button is hidden, so it must itself refuse an
  // option that the question does not have.
  Answer(3);
  EXPECT_FALSE(next->interactable);
  Answer(1);
  Run([&] { ui().OnNextBtnClick(); });
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/ButtonNext/Label"), Localized("Done"));
  Next();
  EXPECT_EQ(ui().questionCount(), 1);  // the result, not another question
  // The first question was answered 1 where 0 was correct; the second was answered 1 correctly.
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/PanelFinalResult/TextCorrectNum"), "1/2");
}

TEST_F(QuizScene, StampIsPickedByIdWithinTheList) {
  for (int id : {0, 2, 3, -1}) {
    Open(Question("Q", kThree, 0), id);
    Play({0});
    const Image* stamp = Find<Image>("CanvasQnA/PanelQnA/PanelFinalResult/ImageStamp");
    const auto& stamps = ui().ListStamp;
    // The id is compared as a signed number first, since -1 cast to size_t would become a huge
    // index. An id outside the list leaves the stamp without a sprite.
    if (id >= 0 && id < static_cast<int>(stamps.size())) EXPECT_EQ(stamp->sprite, stamps[static_cast<std::size_t>(id)]) << id;
    else EXPECT_EQ(stamp->sprite, nullptr) << id;
  }
}

TEST_F(QuizScene, LongQuestionsShiftByEighteenPerLineBeyondThreeUpToAHundred) {
  // Six lines are three too many, 3 × 18 = 54. Ten lines would give 7 × 18 = 126, which is cut to
  // 100.
  for (auto [lines, shift] : {std::pair{1, 0.0f}, {3, 0.0f}, {6, 54.0f}, {10, 100.0f}}) {
    std::string text = "L";
    // The doubled backslash puts \n into the JSON text, where it becomes a line break when parsed.
    for (int i = 1; i < lines; ++i) text += "\\nL";
    Open(Question(text, kThree, 0));
    Text* question = ui().questionText();
    ASSERT_EQ(static_cast<int>(question->Lines().size()), lines);
    EXPECT_FLOAT_EQ(question->rectTransform()->anchoredPosition().y, -shift) << lines << " lines";
  }
}

TEST_F(QuizScene, AQuestionWithoutOptionsCanBePassedAndCountsAsWrong) {
  Open(R"({"textContent":"no options"},)" + Question("Q2", kThree, 0));
  // With nothing to choose, next has to be enabled from the start, or the quiz would be stuck on
  // this question.
  EXPECT_TRUE(ui().nextButton()->interactable);
  Next();
  Next();
  Play({0});
  // -1 stands for no choice. It can never equal the correct index, which reads as 0 when missing,
  // so the question counts as wrong.
  EXPECT_EQ(ui().selectedAnswers(), (std::vector<std::int32_t>{-1, 0}));
  EXPECT_EQ(ui().GetCorrectCount(), 1);
}

TEST_F(QuizScene, BadQuizzesStillLoadTheSceneEmpty) {
  const std::string huge(10000, 'x');
  for (const std::string& json : {std::string("not json"), std::string("[1]"), std::string(R"({"questionList":3})"),
                                  R"({"title":")" + huge + R"(","questionList":[)" + Question("Q", R"([\"1\",\"2\",\"3\",\"4\",\"5\",\"6\"])", 5) + "]}"}) {
    // Clearing the list for each text makes sure that every load reports itself exactly once.
    received.clear();
    Command("OpenQnAScene", json);
    Frames(40);
    EXPECT_EQ(received, std::vector<std::string>{"OnSceneLoaded\\?/ "}) << json.substr(0, 40);
  }
  // Six options: four are shown; the correct one is not among them, so every choice is wrong.
  EXPECT_EQ(TextOf("CanvasQnA/PanelQnA/PanelQuestion/ButtonAnswer4/Container/AnsGroup/TextAnswer"), "4");
  // The last text of the loop is still open here. Its correct index is 5, the sixth option, so
  // choosing the fourth is wrong.
  Play({3});
  EXPECT_EQ(ui().GetCorrectCount(), 0);
}

TEST_F(QuizScene, TheHostAndTheToggleSwitchTheBackground) {
  Open(Question("Q", kThree, 0));
  // An object that cannot be found by its path counts as not shown.
  auto shown = [&](const char* name) {
    return Run([&] { return Engine::Current().FindObject(std::string("CanvasQnA/") + name) != nullptr; });
  };
  EXPECT_TRUE(shown("ImageBackground"));
  EXPECT_FALSE(shown("ImageARBackground"));
  // Blanks around the word and its case do not matter.
  Command("QnASceneAROn", " TRUE ");
  EXPECT_FALSE(shown("ImageBackground"));
  EXPECT_TRUE(shown("ImageARBackground"));
  // A word that is neither true nor false leaves the background as it was.
  Command("QnASceneAROn", "maybe");
  EXPECT_TRUE(shown("ImageARBackground"));
  Command("QnASceneAROn", "False");
  EXPECT_TRUE(shown("ImageBackground"));
  // The host's command also moves the toggle, so that the two cannot disagree.
  EXPECT_FALSE(Run([] { return Engine::Current().FindObject("CanvasQnA/Toggle")->GetComponent<Toggle>()->isOn(); }));
  Run([] {
    auto* toggle = Engine::Current().FindObject("CanvasQnA/Toggle")->GetComponent<Toggle>();
    toggle->SetIsOn(true);
  });
  EXPECT_TRUE(shown("ImageARBackground"));
  // The host can override what the toggle has set, and takes the toggle back with it.
  Command("QnASceneAROn", "false");
  EXPECT_FALSE(Run([] { return Engine::Current().FindObject("CanvasQnA/Toggle")->GetComponent<Toggle>()->isOn(); }));
  EXPECT_TRUE(shown("ImageBackground"));
}

}  // namespace
}  // namespace lotus
