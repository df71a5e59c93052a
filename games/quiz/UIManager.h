#pragma once
// The quiz screen: one question at a time with up to four answer buttons, the confirm-then-next
// button, a row of progress dots, and the result panel with the count, up to three stars and the
// stamp; its finish button reports the score to the host.
//
// The screen's animation controller shows the question card (step 2, left with "step2out" and
// entered again with "step2in" between questions) and the result ("step3"); it calls back through
// the animation events GoToStep2, StartQuestionTransition, SetNewQuestion, EndQuestionTransition and
// StartStarAnim, which is why those are operations.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "games/quiz/QnAData.h"
#include "platform/core/Color.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class Animator;
class Button;
class CanvasGroup;
class QnAManager;
class RectTransform;
class Text;

class UIManager : public Behaviour<UIManager> {
 public:
  enum class BUTTON_STATE { UNSELECTED = 0, SELECTED = 1, ANSWER_CORRECT = 2, ANSWER_INCORRECT = 3 };

  static constexpr float _selectedSize = 40;
  static constexpr float _unselectedSize = 25;
  static constexpr float _progressAnimTime = 0.4f;
  static constexpr float _startAnimTime = 0.5f;
  static constexpr int kMaxOptions = 4;

  // Scene data.
  std::vector<Ref<Button>> _ListAnsBtn;
  Ref<SceneObject> ImageCircle;  // the first dot, and the template of the others
  Ref<SceneObject> ImageSpace;
  std::shared_ptr<const Picture> selectedButtonSprite, unselectedButtonSprite, correctButtonSprite,
      incorrectButtonSprite;
  std::vector<std::shared_ptr<const Picture>> ListStamp;
  std::vector<Ref<SceneObject>> starList;

  void SetUp(const std::vector<QnAData>& list, const std::string& title);
  void OnAnsBtnClick(Button& button);
  void OnNextBtnClick();
  void OnFinishGameBtnClick();

  // Animation events.
  void GoToStep2();
  void StartQuestionTransition();
  void SetNewQuestion();
  void EndQuestionTransition();
  void StartStarAnim();

  int GetCorrectCount() const;

  // What tests and tools read.
  int questionCount() const { return _questionCount; }
  int questionNum() const { return _questionNum; }
  int star() const { return _star; }
  bool isAnswerShown() const { return answerShown; }
  const std::vector<std::int32_t>& selectedAnswers() const { return _ListSelectedAns; }
  Button* nextButton() const;
  Text* questionText() const;

  void Awake() override;
  void Update() override;
  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

  Color _C1, _C2, _C3, _C4, _C5;

 private:
  void SetQnA();
  void UpdateButton(Button& button, bool isSelectedAns, BUTTON_STATE state);
  void NextQuestion();
  void GoToStep3();
  void StartProgressChange();
  void SetDot(SceneObject& dot, Color color, float size);
  void LayOutProgress();
  bool HasOptions() const;
  int IndexOf(const Button& button) const;
  void SetNextLabel(const std::string& key);
  Sequence AdjustQuestionText();
  Sequence StarEntrance();
  void OnAnsBtnIndex(int index);

  Ref<RectTransform> _TPanelQuestion, _TPanelProgress;
  Ref<Button> _selectedBtn, _nextBtn;
  std::vector<std::int32_t> _ListSelectedAns;
  bool _progessAnimOn = false;
  float _elapsedTime = 0;
  Ref<SceneObject> _TOldCircle, _TNewCircle;
  int _questionCount = 0;
  int _questionNum = 0;
  Ref<CanvasGroup> mCanvasGrounp;
  Ref<Animator> mAnimator;
  Ref<QnAManager> mQnAManager;
  std::vector<QnAData> mListQnAData;
  std::string mQnATitle;
  int _star = 0;
  bool answerShown = false;
  SequenceId textSequence_ = 0;
};

}  // namespace lotus
