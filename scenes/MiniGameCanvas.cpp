/*
 * Builds a mini-game's canvas and the state machine that plays it, tied together by panel names.
 * Each animator state has a clip that keys every listed panel, and BindPanel turns those values
 * into opacity and active state on the object of the same name. Clip events and button handlers
 * carry control back to the game. The pause panel has an animator of its own, so it can open
 * without disturbing the game's state. The canvas object must be made first, then the UI manager,
 * then the frame, because the buttons are bound to that manager.
 */
#include "scenes/MiniGameCanvas.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "bridge/PanelPause.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneParts.h"

namespace lotus::scene {

namespace {

// Sizes and positions below are in these units, measured from the centre: the timer, 300 wide at x
// -350, spans -500 to -200 on a canvas that runs from -540 to 540.
constexpr Vector2 kReference{1080, 1920};
constexpr Color kDim{0.05f, 0.03f, 0.02f, 0.62f};
constexpr Color kSaffron{0.93f, 0.55f, 0.12f, 1};
constexpr Color kGold{1.0f, 0.86f, 0.45f, 1};
constexpr Color kBar{0.22f, 0.12f, 0.05f, 0.78f};

// Each name is both an animated property and an object name, so a renamed panel must change here,
// in the clips and where it is created.
const char* const kPanels[] = {"PanelStart", "PanelCount", "Count3",   "Count2",  "Count1",
                               "CountGo",    "PanelGame",  "PauseButton", "PanelEnd", "PanelWin"};

using Keys = std::initializer_list<std::pair<float, float>>;

// A clip that keys every panel: those named in `shown` at 1, the others at 0.
AnimationClip PanelClip(float duration, std::initializer_list<const char*> shown) {
  AnimationClip clip;
  clip.duration = duration;
  // Panels that are not shown get a key at 0 too, so entering a state hides whatever the previous
  // one left visible.
  for (const char* panel : kPanels) {
    float value = 0;
    for (const char* s : shown)
      if (std::string_view(s) == panel) value = 1;
    FloatPropertyCurve curve{panel, {}};
    curve.curve.AddKey(0, value);
    clip.floats.push_back(std::move(curve));
  }
  return clip;
}

// Replaces the constant curve PanelClip made, so it must run after it. A property the clip lacks
// is ignored without an error.
void Curve(AnimationClip& clip, const char* property, Keys keys) {
  for (FloatPropertyCurve& f : clip.floats)
    if (f.property == property) {
      // Emptied first, or the constant key at time 0 would remain among the new ones.
      f.curve = {};
      for (const auto& [t, v] : keys) f.curve.AddKey(t, v);
    }
}

// One number of the countdown: shown for its second, popping in.
void CountNumber(AnimationClip& clip, const char* property, float from, float to) {
  // The millisecond ramps make near-instant steps; with only the outer keys there would be nothing
  // to show. Count2 is 0 at 1 s, 1 from 1.001 to 1.999 s and 0 again at 2 s.
  Curve(clip, property, {{from, 0}, {from + 0.001f, 1}, {to - 0.001f, 1}, {to, 0}});
}

SharedAnimatorController FrameController(bool withWin) {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("startGame");
  c->AddTrigger("endGame");
  c->AddState("Start", PanelClip(1, {"PanelStart"}));

  // The clip lasts 3.5 s but its event comes at 3 s, so the game starts while "CountGo" is still
  // up for the last half second. The pause button waits for the Game state.
  AnimationClip count = PanelClip(kCountSeconds + 0.5f, {"PanelCount", "PanelGame"});
  CountNumber(count, "Count3", 0, 1);
  CountNumber(count, "Count2", 1, 2);
  CountNumber(count, "Count1", 2, 3);
  Curve(count, "CountGo", {{kCountSeconds, 0}, {kCountSeconds + 0.001f, 1}});
  count.events = {{kCountSeconds, "OnCountAnimationEnd"}};
  c->AddState("Count", count);

  c->AddState("Game", PanelClip(1, {"PanelGame", "PauseButton"}));
  AnimationClip end = PanelClip(kEndPanelSeconds, {"PanelGame", "PanelEnd"});
  Curve(end, "PanelEnd", {{0, 0}, {0.3f, 1}});
  // The event sits at the very end of the clip, so changing kEndPanelSeconds moves both together.
  end.events = {{kEndPanelSeconds, "OnGameDone"}};
  c->AddState("End", end);

  c->AddTransition({"Start", "Count", {{"startGame", ConditionMode::IsSet, 0}}});
  // There is no condition here: the state is left when its clip has played through.
  c->AddTransition({"Count", "Game", {}, true, 1.0f});
  // Taken from any state, so a game that ends during the count still reaches the end panel.
  c->AddTransition({std::string(AnimatorController::kAnyState), "End", {{"endGame", ConditionMode::IsSet, 0}}});
  if (withWin) {
    c->AddTrigger("winGame");
    // Unlike a trigger, a bool is not used up by its transition. If it were still true when Win is
    // entered again, the state would pass straight on to WinEnd.
    c->AddBool("endGame2");
    AnimationClip win = PanelClip(1, {"PanelGame", "PanelWin"});
    Curve(win, "PanelWin", {{0, 0}, {0.3f, 1}});
    win.events = {{0, "OnWinAnimationStart"}};
    c->AddState("Win", win);
    AnimationClip winEnd = PanelClip(0.5f, {"PanelGame", "PanelWin"});
    Curve(winEnd, "PanelWin", {{0, 1}, {0.5f, 0}});
    // Fires once the fade is complete, so the win panel is gone before the game is told it is
    // done.
    winEnd.events = {{0.5f, "OnGameDone"}};
    c->AddState("WinEnd", winEnd);
    c->AddTransition({std::string(AnimatorController::kAnyState), "Win", {{"winGame", ConditionMode::IsSet, 0}}});
    c->AddTransition({"Win", "WinEnd", {{"endGame2", ConditionMode::IsTrue, 0}}});
  }
  return c;
}

// Showing fades over 0.2 s, hiding is immediate. Only one of the two bools may be true at a time;
// with both set, the transitions would keep leading back and forth.
SharedAnimatorController PauseController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("show");
  c->AddBool("hide");
  AnimationClip hidden;
  hidden.floats.push_back({"Content", {{0, 0.0f}}});
  c->AddState("Hidden", hidden);
  AnimationClip shown;
  shown.duration = 0.2f;
  shown.floats.push_back({"Content", {{0, 0.0f}, {0.2f, 1.0f}}});
  c->AddState("Shown", shown);
  c->AddTransition({"Hidden", "Shown", {{"show", ConditionMode::IsTrue, 0}}});
  c->AddTransition({"Shown", "Hidden", {{"hide", ConditionMode::IsTrue, 0}}});
  return c;
}

SceneObject* Panel(Engine& e, SceneObject* parent, const char* name, bool dim) {
  SceneObject* panel = e.CreateObject(name, parent);
  Stretch(*panel);
  panel->AddComponent<CanvasGroup>();
  if (dim) {
    // Made before the caller adds any content, so that it lies behind it.
    Image* back = AddImage(e, panel, "Background", {0, 0}, {0, 0}, kDim);
    Stretch(back->gameObject());
  }
  return panel;
}

void TopBar(Engine& e, SceneObject* panelGame, MiniGameUIManager& ui, const MiniGameTexts& texts) {
  Image* timer = AddImage(e, panelGame, "ImageTimer", {300, 150}, {-350, 820}, kBar);
  AddText(e, &timer->gameObject(), "Label", "時間", 34, {300, 50}, {0, 45}, kGold);
  // Text1 is the shadow under Text2; both always show the same time.
  AddText(e, &timer->gameObject(), "Text1", "30", 72, {300, 90}, {4, -24}, Color{0, 0, 0, 0.7f});
  AddText(e, &timer->gameObject(), "Text2", "30", 72, {300, 90}, {0, -20});
  Image* caught = AddImage(e, panelGame, "ImageCaught", {300, 150}, {350, 820}, kBar);
  AddText(e, &caught->gameObject(), "Label", texts.scoreLabel, 34, {300, 50}, {0, 45}, kGold);
  AddText(e, &caught->gameObject(), "Text", "0", 72, {300, 90}, {0, -20});
  Button* pause = AddButton(e, panelGame, "PauseButton", "暫停", {140, 140}, {0, 820}, kSaffron, &ui, "OnClickPauseBtn");
  // Its own group lets the button be hidden while PanelGame stays visible, as in the count and end
  // clips.
  pause->gameObject().AddComponent<CanvasGroup>();
}

void CountPanel(Engine& e, SceneObject* canvas) {
  SceneObject* panel = Panel(e, canvas, "PanelCount", false);
  // All four labels occupy the same place, and the Count clip's timing keeps them from
  // overlapping.
  const char* const numbers[][2] = {{"Count3", "3"}, {"Count2", "2"}, {"Count1", "1"}, {"CountGo", "開始！"}};
  for (const auto& [name, label] : numbers) {
    Text* t = AddText(e, panel, name, label, 260, {900, 400}, {0, 80}, kGold);
    t->gameObject().AddComponent<CanvasGroup>();
  }
}

SceneObject* StartPanel(Engine& e, SceneObject* canvas, MiniGameUIManager& ui, const MiniGameTexts& texts) {
  SceneObject* panel = Panel(e, canvas, "PanelStart", true);
  AddText(e, panel, "Title", texts.title, 110, {960, 180}, {0, 420}, kGold);
  Text* rules = AddText(e, panel, "Rules", texts.rules, 48, {880, 420}, {0, 80});
  rules->lineSpacing = 1.2f;
  AddButton(e, panel, "StartButton", "開始遊戲", {520, 150}, {0, -360}, kSaffron, &ui, "OnClickStartBtn");
  return panel;
}

// The script and animator sit on the root, which stays active; only the Content child is switched.
// Deactivating the root would stop the animator that has to bring the panel back.
void PausePanel(Engine& e, SceneObject* canvas) {
  SceneObject* root = e.CreateObject("PanelPause", canvas);
  Stretch(*root);
  auto* pause = root->AddComponent<PanelPause>();
  auto* animator = root->AddComponent<Animator>();
  animator->controller = PauseController();
  pause->mAnimator = Ref<Animator>(animator);
  SceneObject* content = Panel(e, root, "Content", true);
  AddText(e, content, "Title", "暫停", 110, {800, 180}, {0, 300}, kGold);
  AddButton(e, content, "ResumeButton", "繼續遊戲", {520, 150}, {0, 0}, kSaffron, pause, "OnClickResumeButton");
  AddButton(e, content, "BackButton", "離開", {520, 150}, {0, -220}, Color{0.45f, 0.3f, 0.2f, 1}, pause,
            "OnClickBackButton");
  BindPanel(*animator, *content, "Content");
  // Matches the Hidden state, so nothing shows before the animator first applies a value.
  content->SetActive(false);
}

}  // namespace

// The panel must not be the animator's own object or a parent of it, since a value of 0
// deactivates it and the animator could not raise it again.
void BindPanel(Animator& animator, SceneObject& panel, const std::string& property) {
  CanvasGroup* group = panel.GetComponent<CanvasGroup>();
  if (group == nullptr) group = panel.AddComponent<CanvasGroup>();
  const Ref<SceneObject> target(&panel);
  animator.BindProperty(property, *group, [group, target](float alpha) {
    group->SetAlpha(alpha);
    // Any value above 0 activates the panel, so it is already active during a fade and goes
    // inactive only at 0.
    if (SceneObject* o = target.Get()) o->SetActive(alpha > 0.0f);
  });
}

SceneObject* MiniGameCanvasObject(Engine& e) {
  SceneObject* canvas = OverlayCanvas(e, "Canvas", kReference);
  canvas->AddComponent<Animator>();
  return canvas;
}

MiniGameCanvas BuildMiniGameFrame(Engine& e, SceneObject& canvas, MiniGameUIManager& ui, const MiniGameTexts& texts,
                                  bool withWin) {
  MiniGameCanvas out;
  out.canvas = &canvas;
  // Dereferenced without a check: the canvas must already have its Animator, as one from
  // MiniGameCanvasObject does.
  Animator& animator = *canvas.GetComponent<Animator>();
  animator.controller = FrameController(withWin);

  // Creation order is stacking order here: the touch area goes first, beneath the panels, and the
  // pause panel last, above them.
  out.touchArea = e.CreateObject("TouchArea", &canvas);
  Stretch(*out.touchArea);
  // Fully clear, so it draws nothing but still gives pointer events something to hit.
  out.touchArea->AddComponent<Image>()->color = Color{0, 0, 0, 0};
  out.touchArea->AddComponent<EventTrigger>();

  out.panelGame = Panel(e, &canvas, "PanelGame", false);
  TopBar(e, out.panelGame, ui, texts);
  CountPanel(e, &canvas);
  out.panelEnd = Panel(e, &canvas, "PanelEnd", true);
  AddText(e, out.panelEnd, "Title", texts.endTitle, 120, {960, 200}, {0, 300}, kGold);
  AddText(e, out.panelEnd, "ScoreLabel", texts.scoreLabel, 48, {600, 80}, {0, 140});
  AddText(e, out.panelEnd, "Score", "0", 140, {800, 180}, {0, 20}, kGold);
  // No dimming: the win's particles and the lit icons show through.
  if (withWin) out.panelWin = Panel(e, &canvas, "PanelWin", false);
  SceneObject* start = StartPanel(e, &canvas, ui, texts);
  PausePanel(e, &canvas);

  for (const char* name : kPanels) {
    SceneObject* panel = canvas.FindChild(name);
    // The numbers are children of PanelCount and the pause button of PanelGame, hence the two
    // further paths. PanelCount is already inactive when "PanelCount/Count3" is looked up, so the
    // search has to find inactive objects too.
    if (panel == nullptr) panel = canvas.FindChild(std::string("PanelCount/") + name);
    if (panel == nullptr) panel = canvas.FindChild(std::string("PanelGame/") + name);
    // Without a win there is no PanelWin object; its curves in the clips then stay unbound.
    if (panel == nullptr) continue;
    BindPanel(animator, *panel, name);
    // Leaves the start panel as the one listed panel visible until the animator takes over.
    if (panel != start) panel->SetActive(false);
  }
  return out;
}

}  // namespace lotus::scene
