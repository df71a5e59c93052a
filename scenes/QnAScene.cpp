// The quiz scene ("Q&AScene"): the camera rig, and on the canvas "CanvasQnA" the picture background,
// the camera ("AR") background, the quiz screen with its question card, four answer buttons, the
// progress row, the next button and the result panel, and the AR toggle.
#include <string>

#include "games/quiz/QnAManager.h"
#include "games/quiz/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/ARRig.h"
#include "scenes/GamePictures.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"

namespace lotus {

namespace {

constexpr Color kInk{0.27f, 0.2f, 0.13f, 1};
constexpr Color kGold{0.8f, 0.627451f, 0.45490196f, 1};
constexpr Color kGrey{119 / 255.0f, 119 / 255.0f, 119 / 255.0f, 1};
constexpr Color kPaper{1, 0.98f, 0.94f, 0.96f};

// The card fades out and in between questions; the result comes up at the end. "questionAlpha" and
// "resultAlpha" drive the two panels' canvas groups.
SharedAnimatorController QuizAnimation() {
  // Step1 passes to Step2 by itself; from then on the card alternates between Step2Out and Step2In
  // until step3 brings up the result. States, triggers and properties are tied together by their
  // strings, so a name changed in one place must change wherever it is used.
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("step2out");
  c->AddTrigger("step2in");
  c->AddTrigger("step3");
  // Makes a two-key curve, "from" at "start" and "to" at "end", with times in seconds from the
  // clip's beginning. Equal values give a steady line.
  auto fade = [](const char* property, float from, float to, float start, float end) {
    FloatPropertyCurve curve{property, {}};
    curve.curve.AddKey(start, from);
    curve.curve.AddKey(end, to);
    return curve;
  };
  AnimationClip step1;
  step1.duration = 0.6f;
  // Both alphas stay at 0 for the full 0.6 s, so neither the card nor the result shows before
  // Step2 begins its fade.
  step1.floats = {fade("questionAlpha", 0, 0, 0, 0.6f), fade("resultAlpha", 0, 0, 0, 0.6f)};
  AnimationClip step2;
  step2.duration = 0.5f;
  step2.floats = {fade("questionAlpha", 0, 1, 0, 0.5f), fade("resultAlpha", 0, 0, 0, 0.5f)};
  step2.events = {{0, "GoToStep2"}};
  AnimationClip out;
  out.duration = 0.4f;
  out.floats = {fade("questionAlpha", 1, 0, 0, 0.4f)};
  // SetNewQuestion is placed at 0.4 s, exactly where the fade reaches 0, so the card is invisible
  // when the event fires. An earlier time would fall while the old card can still be seen.
  out.events = {{0, "StartQuestionTransition"}, {0.4f, "SetNewQuestion"}};
  AnimationClip in;
  in.duration = 0.4f;
  in.floats = {fade("questionAlpha", 0, 1, 0, 0.4f)};
  in.events = {{0.4f, "EndQuestionTransition"}};
  AnimationClip step3;
  step3.duration = 1.0f;
  // The fades run one after the other: the card is gone at 0.3 s, and the result then rises to
  // full at 0.8 s. StartStarAnim waits for that same 0.8 s, so the two times should move together.
  step3.floats = {fade("questionAlpha", 1, 0, 0, 0.3f), fade("resultAlpha", 0, 1, 0.3f, 0.8f)};
  step3.events = {{0.8f, "StartStarAnim"}};
  c->AddState("Step1", step1);
  c->AddState("Step2", step2);
  c->AddState("Step2Out", out);
  c->AddState("Step2In", in);
  c->AddState("Step3", step3);
  // The condition list is empty, so no trigger is needed: Step1 leaves when its clip has run to
  // the end.
  c->AddTransition({"Step1", "Step2", {}, true, 1.0f});
  c->AddTransition({"Step2", "Step2Out", {{"step2out", ConditionMode::IsSet, 0}}});
  c->AddTransition({"Step2In", "Step2Out", {{"step2out", ConditionMode::IsSet, 0}}});
  // Without an exit time, Step2Out holds the hidden card until step2in is set. Step2In leads back
  // to Step2Out, so one pair of clips serves any number of questions.
  c->AddTransition({"Step2Out", "Step2In", {{"step2in", ConditionMode::IsSet, 0}}});
  // Leaves from whichever state is current, so the result can follow the first question as well as
  // a later one.
  c->AddTransition({std::string(AnimatorController::kAnyState), "Step3", {{"step3", ConditionMode::IsSet, 0}}});
  return c;
}

// A canvas group whose alpha an animated property sets; it takes presses only while mostly shown.
void BindFade(Animator& animator, SceneObject& panel, const char* property) {
  auto* group = panel.AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  // Hidden and closed to presses until the animator first applies an alpha above 0.5.
  group->interactable = group->blocksRaycasts = false;
  const Ref<CanvasGroup> g(group);
  // The progress row, the question card and the next button bind the same property, so one curve
  // fades them together. The Ref is checked at each call, so a value that arrives after the group
  // is gone does nothing.
  animator.BindProperty(property, *group, [g](float alpha) {
    if (CanvasGroup* c = g.Get()) {
      c->SetAlpha(alpha);
      c->interactable = c->blocksRaycasts = alpha > 0.5f;
    }
  });
}

Text* Label(Engine& e, SceneObject* parent, const char* name, const std::string& text, int size, Vector2 box,
            Vector2 at, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
  Text* t = scene::AddText(e, parent, name, text, size, box, at, color);
  t->alignment = align;
  return t;
}

Button* AnswerButton(Engine& e, SceneObject* parent, int index, UIManager& ui) {
  SceneObject* root = e.CreateObject("ButtonAnswer" + std::to_string(index + 1), parent);
  // Rows are 112 apart and 96 high, which leaves gaps of 16: index 0 is centred at y = 40, index 1
  // at -72, index 2 at -184.
  scene::Rect(*root, {540, 96}, {0, 40.0f - 112.0f * static_cast<float>(index)});
  Button* button = root->AddComponent<Button>();
  Image* card = scene::AddImage(e, root, "Container", {540, 96}, {0, 0}, Color::White());
  card->sprite = scene::RoundedCard(540, 96, 24, kPaper);
  SceneObject* container = &card->gameObject();
  Image* badge = scene::AddImage(e, container, "ImageAnwserNum", {64, 64}, {-220, 0}, Color::White());
  badge->raycastTarget = false;
  Label(e, &badge->gameObject(), "Text", std::to_string(index + 1), 30, {64, 64}, {0, 0}, kGrey);
  SceneObject* group = e.CreateObject("AnsGroup", container);
  // The text area runs from -150 to 250 across the card, clear of the number badge, which ends at
  // -188.
  scene::Rect(*group, {400, 96}, {50, 0});
  Text* answer = Label(e, group, "TextAnswer", "", 28, {400, 60}, {0, 8}, kGrey, TextAnchor::MiddleLeft);
  // A child of the answer text, so its offset counts from there: 8 - 38 puts it 30 below the
  // card's centre. It also moves and hides with the answer.
  Text* status = Label(e, &answer->gameObject(), "TextAnsStatus", "", 20, {400, 30}, {0, -38}, kGrey,
                       TextAnchor::MiddleLeft);
  status->gameObject().SetActive(false);
  const Ref<UIManager> u(&ui);
  const Ref<Button> self(button);
  // The handler is shared by the answer buttons, so each passes itself to tell which one was
  // pressed. The press is dropped if the manager or the button no longer exists.
  button->onClick.Add(ui, [u, self] {
    if (UIManager* m = u.Get())
      if (Button* b = self.Get()) m->OnAnsBtnClick(*b);
  });
  return button;
}

void BuildQuestionCard(Engine& e, SceneObject* screen, UIManager& ui, Animator& animator) {
  SceneObject* panel = e.CreateObject("PanelQuestion", screen);
  scene::Stretch(*panel);
  // The group sits on the parent of both the card and the answer buttons, so they fade and stop
  // taking presses as one.
  BindFade(animator, *panel, "questionAlpha");
  // Spans y = 110 to 440. The first answer button reaches up to 88 and the progress row starts at
  // 465, so the card has 22 units of room below and 25 above.
  Image* back = scene::AddImage(e, panel, "ImageQuestionBackground", {560, 330}, {0, 275}, Color::White());
  back->sprite = scene::RoundedCard(560, 330, 32, kPaper);
  SceneObject* inner = e.CreateObject("Panel", &back->gameObject());
  scene::Rect(*inner, {520, 300}, {0, 0});
  Label(e, inner, "TextQuestionNum", "01", 40, {120, 56}, {-200, 118}, kGold);
  Text* question = Label(e, inner, "TextQuestion", "", 30, {500, 108}, {0, 10}, kInk);
  // A question too long for the 108-unit box runs on past it instead of being cut off.
  question->verticalOverflow = VerticalWrapMode::Overflow;
  // Filled in index order, so a position in _ListAnsBtn is the option's index, one less than the
  // number on its badge.
  for (int i = 0; i < UIManager::kMaxOptions; ++i) ui._ListAnsBtn.push_back(Ref<Button>(AnswerButton(e, panel, i, ui)));
}

void BuildProgress(Engine& e, SceneObject* screen, UIManager& ui, Animator& animator) {
  SceneObject* progress = e.CreateObject("PanelProgress", screen);
  scene::Rect(*progress, {560, 50}, {0, 490});
  BindFade(animator, *progress, "questionAlpha");
  progress->AddComponent<HorizontalLayoutGroup>();
  Image* dot = scene::AddImage(e, progress, "ImageCircle", {25, 25}, {0, 0}, Color::White());
  dot->sprite = scene::Badge(64, Color::White(), Color{0.85f, 0.8f, 0.72f, 1}, 4);
  // Has a size but no image: it only takes up 24 units of width in the row.
  SceneObject* space = e.CreateObject("ImageSpace", progress);
  scene::Rect(*space, {24, 10}, {0, 0});
  ui.ImageCircle = Ref<SceneObject>(&dot->gameObject());
  ui.ImageSpace = Ref<SceneObject>(space);
}

void BuildResult(Engine& e, SceneObject* screen, UIManager& ui, Animator& animator) {
  Image* card = scene::AddImage(e, screen, "PanelFinalResult", {560, 760}, {0, 0}, Color::White());
  card->sprite = scene::RoundedCard(560, 760, 40, kPaper);
  SceneObject* panel = &card->gameObject();
  // This panel is built after the answer buttons and lies over them even at alpha 0. Because its
  // group blocks no raycasts while hidden, presses still reach the answers.
  BindFade(animator, *panel, "resultAlpha");
  for (int i = 0; i < 3; ++i) {
    // Stars stand at x = -130, 0 and 130 with gaps of 20, the middle one raised by 20. They start
    // inactive and enter starList from left to right.
    Image* star = scene::AddImage(e, panel, "Star" + std::to_string(i + 1), {110, 110},
                                  {-130.0f + 130.0f * static_cast<float>(i), 290.0f + (i == 1 ? 20.0f : 0.0f)},
                                  Color::White());
    star->sprite = scene::Star(128, Color{0.98f, 0.75f, 0.2f, 1});
    star->gameObject().SetActive(false);
    ui.starList.push_back(Ref<SceneObject>(&star->gameObject()));
  }
  Label(e, panel, "TextCorrectNum", "", 72, {400, 100}, {0, 160}, kGold);
  Image* stamp = scene::AddImage(e, panel, "ImageStamp", {220, 220}, {0, -20}, Color::White());
  stamp->color = Color{1, 1, 1, 0.92f};
  Text* closing = Label(e, panel, "Text", "", 30, {480, 120}, {0, -200}, kInk);
  closing->verticalOverflow = VerticalWrapMode::Overflow;
  Button* finish = scene::AddButton(e, panel, "ButtonFinish", Localization::Current().Text("QnAFinish"), {300, 84},
                                    {0, -320}, kGold, &ui, "OnFinishGameBtnClick");
  finish->gameObject().GetComponentInChildren<Text>()->fontSize = 32;
  ui.ListStamp = {scene::Stamp(256, Color{0.78f, 0.12f, 0.1f, 1}, 8), scene::Stamp(256, Color{0.2f, 0.45f, 0.7f, 1}, 6),
                  scene::Stamp(256, Color{0.3f, 0.55f, 0.25f, 1}, 10)};
}

void BuildScreen(Engine& e, SceneObject* canvas) {
  SceneObject* screen = e.CreateObject("PanelQnA", canvas);
  scene::Stretch(*screen);
  screen->AddComponent<CanvasGroup>();
  auto* animator = screen->AddComponent<Animator>();
  animator->controller = QuizAnimation();
  // The builders below fill in this UIManager and bind their panels to the animator, so both
  // components must exist before them.
  auto* ui = screen->AddComponent<UIManager>();
  ui->unselectedButtonSprite = scene::Badge(64, Color::White(), kGrey, 3);
  ui->selectedButtonSprite = scene::Badge(64, kGold, kGold, 3);
  ui->correctButtonSprite = scene::Badge(64, Color{62 / 255.0f, 190 / 255.0f, 1 / 255.0f, 1}, Color::White(), 3);
  ui->incorrectButtonSprite = scene::Badge(64, Color{1, 1 / 255.0f, 7 / 255.0f, 1}, Color::White(), 3);
  BuildProgress(e, screen, *ui, *animator);
  BuildQuestionCard(e, screen, *ui, *animator);
  Button* next = scene::AddButton(e, screen, "ButtonNext", Localization::Current().Text("Confirm"), {300, 84},
                                  {0, -440}, kGold, ui, "OnNextBtnClick");
  next->gameObject().GetComponentInChildren<Text>()->fontSize = 32;
  // This is the button's own flag, apart from the canvas group's, so the fade bound below does not
  // switch it back on.
  next->interactable = false;
  // The button hangs from the screen and not from PanelQuestion, so it needs a group of its own to
  // fade with the card.
  BindFade(*animator, next->gameObject(), "questionAlpha");
  BuildResult(e, screen, *ui, *animator);
}

void BuildARToggle(Engine& e, SceneObject* canvas, QnAManager& manager) {
  Image* face = scene::AddImage(e, canvas, "Toggle", {120, 60}, {240, 520}, Color{0.1f, 0.08f, 0.05f, 0.55f});
  face->sprite = scene::RoundedCard(120, 60, 30, Color::White());
  auto* toggle = face->gameObject().AddComponent<Toggle>();
  Image* check = scene::AddImage(e, &face->gameObject(), "Checkmark", {120, 60}, {0, 0}, kGold);
  // Same shape and size as the face, so the gold covers it exactly. The label is added afterwards
  // to stay on top.
  check->sprite = face->sprite;
  check->raycastTarget = false;
  toggle->graphic = Ref<Graphic>(check);
  scene::AddText(e, &face->gameObject(), "Label", "AR", 28, {120, 60}, {0, 0});
  const Ref<QnAManager> m(&manager);
  const Ref<Toggle> t(toggle);
  toggle->onValueChanged.Add(manager, [m, t](bool) {
    if (QnAManager* q = m.Get())
      if (Toggle* tg = t.Get()) q->OnToogle(*tg);
  });
}

}  // namespace

void BuildQnAScene(Engine& e) {
  scene::BuildARRig(e, scene::kWorldTracking);
  // Created before the canvas parts because the AR toggle's listener needs it.
  auto* manager = e.CreateObject("QnAManager")->AddComponent<QnAManager>();
  SceneObject* canvas = scene::OverlayCanvas(e, "CanvasQnA", {640, 1136});
  // The picture is a quarter of the canvas in both directions (160 × 4 = 640, 284 × 4 = 1136), so
  // stretching keeps its proportions.
  RawImage* picture = scene::AddRawImage(e, canvas, "ImageBackground", {0, 0}, {0, 0},
                                         scene::PaperBackground(160, 284, Color{0.93f, 0.84f, 0.7f, 1},
                                                                Color{0.99f, 0.95f, 0.88f, 1}));
  scene::Stretch(picture->gameObject());
  // A dark tint at a quarter opacity, placed over the picture and under the quiz. It starts
  // inactive, so the scene opens on the plain picture.
  Image* camera = scene::AddImage(e, canvas, "ImageARBackground", {0, 0}, {0, 0}, Color{0.1f, 0.07f, 0.04f, 0.25f});
  camera->raycastTarget = false;
  scene::Stretch(camera->gameObject());
  camera->gameObject().SetActive(false);
  BuildScreen(e, canvas);
  BuildARToggle(e, canvas, *manager);
}

}  // namespace lotus
