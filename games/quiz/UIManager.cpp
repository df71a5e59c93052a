/*
 * Runs the quiz screen from the first question to the result. SetUp stores the questions, builds
 * the progress dots and has SetQnA fill the card for _questionCount. The next button takes two
 * presses for each question: the first reveals the answer, the second records the choice and
 * either calls NextQuestion or ends in GoToStep3. NextQuestion advances the count and starts the
 * leaving animation and the dots, but the card itself changes only when SetNewQuestion is called
 * through the operation table.
 */
#include "games/quiz/UIManager.h"

#include <algorithm>

#include "bridge/HostEvents.h"
#include "games/quiz/QnAManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/text/Localization.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus {

namespace {

Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// Gives null when the root, the child or the component is absent, so callers need a single test.
template <typename T>
T* ChildComponent(const SceneObject* root, std::string_view path) {
  if (root == nullptr) return nullptr;
  SceneObject* child = root->FindChild(path);
  return child == nullptr ? nullptr : child->GetComponent<T>();
}

std::string Localized(const std::string& key) { return Localization::Current().Text(key); }

// The first "{0}" placeholder and any repeat of it take the value, as the platform's text format does.
std::string FormatFirst(std::string pattern, const std::string& value) {
  // The search goes on behind the inserted value, so a value that itself contains "{0}" is not
  // expanded again and the loop ends.
  for (std::size_t at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at + value.size()))
    pattern.replace(at, 3, value);
  return pattern;
}

}  // namespace

void UIManager::Awake() {
  _C1 = Color{0.8f, 0.627451f, 0.45490196f, 1};
  _C2 = _C1;
  _C3 = Rgb(119, 119, 119);
  _C4 = Rgb(62, 190, 1);
  _C5 = Rgb(255, 1, 7);
  SceneObject& self = gameObject();
  _TPanelQuestion = Ref<RectTransform>(ChildComponent<RectTransform>(&self, "PanelQuestion"));
  _TPanelProgress = Ref<RectTransform>(ChildComponent<RectTransform>(&self, "PanelProgress"));
  mCanvasGrounp = Ref<CanvasGroup>(self.GetComponent<CanvasGroup>());
  mAnimator = Ref<Animator>(self.GetComponent<Animator>());
  mQnAManager = Ref<QnAManager>(engine().FindObjectOfType<QnAManager>());
  _nextBtn = Ref<Button>(ChildComponent<Button>(&self, "ButtonNext"));
  _ListSelectedAns.clear();
}

Button* UIManager::nextButton() const { return _nextBtn.Get(); }

Text* UIManager::questionText() const {
  RectTransform* panel = _TPanelQuestion.Get();
  return panel == nullptr ? nullptr
                          : ChildComponent<Text>(&panel->gameObject(), "ImageQuestionBackground/Panel/TextQuestion");
}

void UIManager::SetUp(const std::vector<QnAData>& list, const std::string& title) {
  _questionCount = 0;
  _questionNum = static_cast<int>(list.size());
  mListQnAData = list;
  mQnATitle = title;
  RectTransform* progress = _TPanelProgress.Get();
  SceneObject* circle = ImageCircle.Get();
  if (progress != nullptr && circle != nullptr) {
    // The scene already holds one circle and one spacer, so only the rest are copied: four
    // questions add three circles and two spacers, which makes four circles with three spacers
    // between them.
    for (int i = 1; i < _questionNum; ++i) {
      engine().Instantiate(*circle, &progress->gameObject());
      if (i < _questionNum - 1 && ImageSpace) engine().Instantiate(*ImageSpace, &progress->gameObject());
    }
    // The scene's own spacer stands after the first dot; a single dot needs none.
    if (_questionNum <= 1 && ImageSpace) ImageSpace->SetActive(false);
    // Done after the copying, so that the copies keep the circle's own look and only the first dot
    // is marked as current.
    SetDot(*circle, _C2, _selectedSize);
  }
  SetQnA();
}

void UIManager::SetQnA() {
  // An empty quiz, or a count past the last question, leaves the card untouched.
  if (_questionCount < 0 || _questionCount >= _questionNum) return;
  const QnAData& q = mListQnAData[static_cast<std::size_t>(_questionCount)];
  if (RectTransform* panel = _TPanelQuestion.Get()) {
    if (Text* num = ChildComponent<Text>(&panel->gameObject(), "ImageQuestionBackground/Panel/TextQuestionNum"))
      num->SetText(D2(_questionCount + 1));
  }
  if (Text* text = questionText()) {
    text->SetText(q.questionStr);
    RectTransform* r = text->rectTransform();
    // Undoes the shift that AdjustQuestionText gave the question before.
    r->SetAnchoredPosition({r->anchoredPosition().x, 0});
  }
  for (int j = 0; j < kMaxOptions && j < static_cast<int>(_ListAnsBtn.size()); ++j) {
    Button* button = _ListAnsBtn[static_cast<std::size_t>(j)].Get();
    if (button == nullptr) continue;
    SceneObject* container = button->gameObject().FindChild("Container");
    const bool shown = j < static_cast<int>(q.answerList.size());
    // The container is hidden rather than the button, so the button keeps its place in _ListAnsBtn
    // and the indexes still match the options.
    if (container != nullptr) container->SetActive(shown);
    if (!shown) continue;
    if (Text* answer = ChildComponent<Text>(&button->gameObject(), "Container/AnsGroup/TextAnswer"))
      answer->SetText(q.answerList[static_cast<std::size_t>(j)]);
    // Also hides the verdict text that the last question may have left on this button.
    UpdateButton(*button, false, BUTTON_STATE::UNSELECTED);
  }
  // Lets the answer buttons take clicks again, since OnAnsBtnClick ignores them while an answer is
  // shown.
  answerShown = false;
  // A question without options has nothing to choose: it can only be passed, and counts as wrong.
  if (Button* next = _nextBtn.Get()) next->interactable = !HasOptions();
}

bool UIManager::HasOptions() const {
  if (_questionCount < 0 || _questionCount >= _questionNum) return false;
  return !mListQnAData[static_cast<std::size_t>(_questionCount)].answerList.empty();
}

// The badge, number and verdict text follow the state, while the answer's colour follows
// isSelectedAns alone. A correct option that was not chosen therefore gets the correct badge and
// verdict but keeps the colour _C3.
void UIManager::UpdateButton(Button& button, bool isSelectedAns, BUTTON_STATE state) {
  SceneObject* b = &button.gameObject();
  if (Image* badge = ChildComponent<Image>(b, "Container/ImageAnwserNum")) {
    switch (state) {
      case BUTTON_STATE::UNSELECTED: badge->sprite = unselectedButtonSprite; break;
      case BUTTON_STATE::SELECTED: badge->sprite = selectedButtonSprite; break;
      case BUTTON_STATE::ANSWER_CORRECT: badge->sprite = correctButtonSprite; break;
      case BUTTON_STATE::ANSWER_INCORRECT: badge->sprite = incorrectButtonSprite; break;
    }
  }
  if (Text* answer = ChildComponent<Text>(b, "Container/AnsGroup/TextAnswer")) answer->color = isSelectedAns ? _C1 : _C3;
  if (Text* number = ChildComponent<Text>(b, "Container/ImageAnwserNum/Text"))
    number->color = state == BUTTON_STATE::UNSELECTED ? _C3 : Color::White();
  if (Text* status = ChildComponent<Text>(b, "Container/AnsGroup/TextAnswer/TextAnsStatus")) {
    const bool revealed = state == BUTTON_STATE::ANSWER_CORRECT || state == BUTTON_STATE::ANSWER_INCORRECT;
    if (state == BUTTON_STATE::ANSWER_CORRECT) {
      status->SetText(Localized("QnACorrectAns"));
      status->color = _C4;
    } else if (state == BUTTON_STATE::ANSWER_INCORRECT) {
      status->SetText(Localized("QnAInCorrectAns"));
      status->color = _C5;
    }
    status->gameObject().SetActive(revealed);
  }
}

// Compares addresses, so only the very buttons in the list are found; any other gives -1.
int UIManager::IndexOf(const Button& button) const {
  for (std::size_t i = 0; i < _ListAnsBtn.size(); ++i)
    if (_ListAnsBtn[i].Get() == &button) return static_cast<int>(i);
  return -1;
}

void UIManager::OnAnsBtnClick(Button& button) {
  if (answerShown) return;
  const int index = IndexOf(button);
  // Past the last question there are no options, so the check below turns every click away.
  const int options = _questionCount < _questionNum
                          ? static_cast<int>(mListQnAData[static_cast<std::size_t>(_questionCount)].answerList.size())
                          : 0;
  if (index < 0 || index >= std::min(options, kMaxOptions)) {
    Log::Info(Cat("quiz: ", Engine::Describe(&button), " shows no option of this question; the click is ignored"));
    return;
  }
  // The old choice is reset before the new one is drawn, so clicking the same button twice still
  // leaves it marked as selected.
  if (Button* old = _selectedBtn.Get()) UpdateButton(*old, false, BUTTON_STATE::UNSELECTED);
  _selectedBtn = Ref<Button>(&button);
  UpdateButton(button, true, BUTTON_STATE::SELECTED);
  if (Button* next = _nextBtn.Get()) next->interactable = true;
}

// The entry for calls by name, which pass an index instead of a button. The index and the button
// behind it are checked here because the reference is dereferenced below.
void UIManager::OnAnsBtnIndex(int index) {
  if (index < 0 || index >= static_cast<int>(_ListAnsBtn.size()) || !_ListAnsBtn[static_cast<std::size_t>(index)]) {
    Log::Warning(Cat("quiz: there is no answer button ", index));
    return;
  }
  OnAnsBtnClick(*_ListAnsBtn[static_cast<std::size_t>(index)]);
}

void UIManager::SetNextLabel(const std::string& key) {
  if (Button* next = _nextBtn.Get())
    if (Text* label = next->gameObject().GetComponentInChildren<Text>(true)) label->SetText(Localized(key));
}

void UIManager::OnNextBtnClick() {
  if (_questionCount >= _questionNum) return;
  const bool hasOptions = HasOptions();
  Button* selected = _selectedBtn.Get();
  if (hasOptions && selected == nullptr) return;
  const bool moreFollow = _questionCount < _questionNum - 1;
  // First press: reveal only. If option 2 is correct and option 0 was chosen, 2 is marked correct,
  // 0 incorrect and 1 stays plain. A correct index that names no option leaves just the chosen one
  // marked, as incorrect.
  if (!answerShown) {
    const int correct = mListQnAData[static_cast<std::size_t>(_questionCount)].correctAnswer;
    const int options = static_cast<int>(mListQnAData[static_cast<std::size_t>(_questionCount)].answerList.size());
    for (int j = 0; j < kMaxOptions && j < options && j < static_cast<int>(_ListAnsBtn.size()); ++j) {
      Button* button = _ListAnsBtn[static_cast<std::size_t>(j)].Get();
      if (button == nullptr) continue;
      const bool isSelected = button == selected;
      const BUTTON_STATE state = j == correct ? BUTTON_STATE::ANSWER_CORRECT
                                 : isSelected ? BUTTON_STATE::ANSWER_INCORRECT
                                              : BUTTON_STATE::UNSELECTED;
      UpdateButton(*button, isSelected, state);
    }
    answerShown = true;
    // The label announces what the second press will do.
    SetNextLabel(moreFollow ? "QnANextQuestion" : "Done");
    return;
  }
  // One entry is added per question, in the order asked, because GetCorrectCount compares the two
  // lists by position. A question without options is recorded as -1.
  _ListSelectedAns.push_back(hasOptions && selected != nullptr ? IndexOf(*selected) : -1);
  if (moreFollow) NextQuestion();
  else GoToStep3();
}

void UIManager::NextQuestion() {
  SetNextLabel("Confirm");
  if (Animator* a = mAnimator.Get()) a->SetTrigger("step2out");
  // Must come before StartProgressChange, which takes the dot at the count as the new one and the
  // dot before it as the old one.
  _questionCount += 1;
  // Nothing may be pressed until the next question is on the card.
  if (Button* next = _nextBtn.Get()) next->interactable = false;
  StartProgressChange();
}

void UIManager::StartProgressChange() {
  RectTransform* progress = _TPanelProgress.Get();
  if (progress == nullptr) return;
  int position = 0;
  _TOldCircle = nullptr;
  _TNewCircle = nullptr;
  for (SceneObject* child : progress->gameObject().children()) {
    // Only children with "Circle" in their name are counted, so the spacers between them do not
    // shift the positions. Going from the first question to the second, the circle at 0 becomes
    // the old dot and the one at 1 the new.
    if (child->name().find("Circle") == std::string::npos) continue;
    if (position == _questionCount - 1) _TOldCircle = Ref<SceneObject>(child);
    if (position == _questionCount) _TNewCircle = Ref<SceneObject>(child);
    ++position;
  }
  _elapsedTime = 0;
  _progessAnimOn = true;
}

void UIManager::Update() {
  if (!_progessAnimOn) return;
  _elapsedTime += Time::deltaTime();
  // The share of the animation that has passed. The two dots run in opposite directions over it:
  // at 0.5 both are halfway between the selected and unselected size and colour.
  const float t = _elapsedTime / _progressAnimTime;
  if (t <= 1) {
    if (SceneObject* old = _TOldCircle.Get())
      SetDot(*old, Lerp(_C2, Color::White(), t), _selectedSize + (_unselectedSize - _selectedSize) * t);
    if (SceneObject* now = _TNewCircle.Get())
      SetDot(*now, Lerp(Color::White(), _C2, t), _unselectedSize + (_selectedSize - _unselectedSize) * t);
    return;
  }
  // The last frame usually steps past 1 without landing on it, so the exact end values are set
  // here before the animation is switched off.
  if (SceneObject* old = _TOldCircle.Get()) SetDot(*old, Color::White(), _unselectedSize);
  if (SceneObject* now = _TNewCircle.Get()) SetDot(*now, _C2, _selectedSize);
  _progessAnimOn = false;
}

void UIManager::SetDot(SceneObject& dot, Color color, float size) {
  if (Image* image = dot.GetComponent<Image>()) image->color = color;
  if (RectTransform* r = dot.GetComponent<RectTransform>()) r->SetSizeDelta({size, size});
  // The dot's size has changed, so the row is arranged again for its neighbours to make room or
  // close up.
  LayOutProgress();
}

void UIManager::LayOutProgress() {
  if (RectTransform* progress = _TPanelProgress.Get())
    if (auto* row = progress->gameObject().GetComponent<HorizontalLayoutGroup>()) row->Arrange();
}

void UIManager::GoToStep2() {
  // Stops a run that is still going, as two of them would move the same text against each other.
  StopSequence(textSequence_);
  textSequence_ = StartSequence(AdjustQuestionText());
}

void UIManager::StartQuestionTransition() {
  // Blocks input to the whole group until EndQuestionTransition gives it back.
  if (CanvasGroup* g = mCanvasGrounp.Get()) g->interactable = false;
}

void UIManager::SetNewQuestion() {
  // The new text has to be in place, with its position reset, before GoToStep2 starts the sequence
  // that counts its lines.
  SetQnA();
  if (Animator* a = mAnimator.Get()) a->SetTrigger("step2in");
  GoToStep2();
}

void UIManager::EndQuestionTransition() {
  if (CanvasGroup* g = mCanvasGrounp.Get()) g->interactable = true;
}

Sequence UIManager::AdjustQuestionText() {
  co_await next_frame();  // the new text is laid out by then
  Text* text = questionText();
  if (text == nullptr) co_return;
  // Held as a reference and looked up again in every round, because the text may be destroyed
  // while the sequence waits for a frame.
  const Ref<RectTransform> rect(text->rectTransform());
  const float lines = static_cast<float>(text->Lines().size());
  // Up to three lines need no shift, five lines give 36, and nine would give 108 but stop at 100.
  const float shift = std::clamp((lines - 3) * 18, 0.0f, 100.0f);
  // Moves the text in 20 equal steps, one per frame, so the duration depends on the frame rate.
  for (int i = 1; i <= 20; ++i) {
    RectTransform* r = rect.Get();
    if (r == nullptr) co_return;
    r->SetAnchoredPosition({r->anchoredPosition().x, -(static_cast<float>(i) / 20) * shift});
    co_await next_frame();
  }
}

int UIManager::GetCorrectCount() const {
  int count = 0;
  // Bounded by the shorter list, so a count taken before all questions are answered covers just
  // the recorded ones.
  const std::size_t n = std::min(_ListSelectedAns.size(), mListQnAData.size());
  for (std::size_t i = 0; i < n; ++i)
    if (_ListSelectedAns[i] == mListQnAData[i].correctAnswer) ++count;
  return count;
}

void UIManager::GoToStep3() {
  const int c = GetCorrectCount();
  const float ratio = _questionNum > 0 ? static_cast<float>(c) / static_cast<float>(_questionNum) : 0;
  // The limits sit just under the thirds so that rounding does not cost a star: 1 of 3 (0.333)
  // gives one, 2 of 3 (0.667) two, and all correct three. Below 0.33 _star keeps the value it had.
  if (ratio >= 0.99f) _star = 3;
  else if (ratio >= 0.66f) _star = 2;
  else if (ratio >= 0.33f) _star = 1;
  SceneObject* self = &gameObject();
  if (Text* count = ChildComponent<Text>(self, "PanelFinalResult/TextCorrectNum"))
    count->SetText(Cat(c, "/", _questionNum));
  const int id = mQnAManager ? mQnAManager->QnAId() : 0;
  // An id without a stamp in the list leaves the image's sprite as it is.
  if (id >= 0 && id < static_cast<int>(ListStamp.size()))
    if (Image* stamp = ChildComponent<Image>(self, "PanelFinalResult/ImageStamp"))
      stamp->sprite = ListStamp[static_cast<std::size_t>(id)];
  if (Text* closing = ChildComponent<Text>(self, "PanelFinalResult/Text"))
    closing->SetText(FormatFirst(Localized("QnASceneDone"), mQnATitle));
  if (Animator* a = mAnimator.Get()) a->SetTrigger("step3");
}

// Separate from GoToStep3, which must have run first because it sets _star.
void UIManager::StartStarAnim() { StartSequence(StarEntrance()); }

Sequence UIManager::StarEntrance() {
  for (int i = 0; i < _star && i < static_cast<int>(starList.size()); ++i) {
    if (SceneObject* star = starList[static_cast<std::size_t>(i)].Get()) {
      // Each star starts at three times its size and a quarter turn round, then shrinks and turns
      // into place.
      star->transform().SetLocalScale({3, 3, 3});
      star->transform().SetLocalEulerAngles({0, 0, 90});
      star->SetActive(true);
      Tweens::Scale(*star, 1.0f, _startAnimTime);
      Tweens::LocalRotate(*star, {0, 0, 0}, _startAnimTime);
    }
    // Spaces the starts 0.3 s apart without waiting for the tweens, so entrances overlap when
    // _startAnimTime is longer. An empty entry in the list still takes its 0.3 s.
    co_await seconds(0.3);
  }
}

void UIManager::OnFinishGameBtnClick() {
  // Two points for each correct answer, so 7 correct ones report 14.
  HostEvents::SendGameEnd(ScoredGame::Quiz, 2 * static_cast<std::int64_t>(GetCorrectCount()));
}

void UIManager::DeclareOperations(OperationTable& ops) {
  // The name is bound to the version that takes an index, not to the method of the same name that
  // takes a Button.
  ops.Add("OnAnsBtnClick", &UIManager::OnAnsBtnIndex);
  ops.Add("OnNextBtnClick", &UIManager::OnNextBtnClick);
  ops.Add("OnFinishGameBtnClick", &UIManager::OnFinishGameBtnClick);
  ops.Add("GoToStep2", &UIManager::GoToStep2);
  ops.Add("StartQuestionTransition", &UIManager::StartQuestionTransition);
  ops.Add("SetNewQuestion", &UIManager::SetNewQuestion);
  ops.Add("EndQuestionTransition", &UIManager::EndQuestionTransition);
  ops.Add("StartStarAnim", &UIManager::StartStarAnim);
}

void UIManager::DeclareFields(FieldTable& fields) { fields.Add("_nextBtn", &UIManager::_nextBtn); }

}  // namespace lotus
