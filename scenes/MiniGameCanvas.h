#pragma once
// The scene data of the mini-game frame (games/MiniGameUIManager.h): the game canvas with its panels
// and the animation controller that plays them. The balloon, runner and parts scenes build their
// canvas with it and add their own panels to what it returns.
//
// The canvas animator drives the panels through float properties named after them (1 shown, 0
// hidden, fading in between): "PanelStart", "PanelCount" with "Count3", "Count2", "Count1" and
// "CountGo", "PanelGame", "PauseButton", "PanelEnd", and for games with a win "PanelWin". A panel
// that is hidden is also inactive, so it neither draws nor takes taps. The pause button shows only
// while the clock runs.
//
// States: "Start" → (trigger "startGame") "Count", whose event "OnCountAnimationEnd" at 3 s starts the
// game → "Game" → (trigger "endGame", from any state) "End", whose event "OnGameDone" comes when the
// end panel has shown for kEndPanelSeconds. With a win: (trigger "winGame") "Win", whose event
// "OnWinAnimationStart" comes at once → (bool "endGame2", the win button) "WinEnd" → "OnGameDone".
#include <string>

#include "games/MiniGameUIManager.h"
#include "platform/engine/Engine.h"

namespace lotus::scene {

inline constexpr float kCountSeconds = 3.0f;
inline constexpr float kEndPanelSeconds = 2.5f;

struct MiniGameTexts {
  std::string title;     // on the start panel
  std::string rules;     // under the title
  std::string endTitle;  // on the end (time-up) panel
  std::string scoreLabel = "得分";
};

struct MiniGameCanvas {
  SceneObject* canvas = nullptr;
  SceneObject* touchArea = nullptr;  // below every panel: the game's pointer events start here
  SceneObject* panelGame = nullptr;
  SceneObject* panelEnd = nullptr;
  SceneObject* panelWin = nullptr;  // with `withWin` only
};

// Makes the canvas object "Canvas" with an Animator and returns it; the caller adds its UI manager to
// it and then calls BuildMiniGameFrame, so that the buttons can be bound to that manager.
SceneObject* MiniGameCanvasObject(Engine& e);
MiniGameCanvas BuildMiniGameFrame(Engine& e, SceneObject& canvas, MiniGameUIManager& ui, const MiniGameTexts& texts,
                                  bool withWin);

// Lets `animator` show and hide `panel` through the float property `property` (see above).
void BindPanel(Animator& animator, SceneObject& panel, const std::string& property);

}  // namespace lotus::scene
