#pragma once
// The catch game's screen: the pop-up that starts and ends the game, the 30-second timer, one counter
// per flower kind, the swipe hint, and the result for the host. Swipes of the touch area and the
// volume keys (as swipes of strength 0.5) become throws.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bridge/CatchSwipeTarget.h"
#include "games/catch/CatchSceneData.h"
#include "platform/engine/Engine.h"

namespace lotus {

class Animator;
class Button;
class CanvasGroup;
class CatchSceneManager;
class Text;
class Tips;

class CatchUIManager : public Behaviour<CatchUIManager>, public CatchSwipeTarget {
 public:
  static constexpr std::int32_t GAME_TIME = 30;
  static constexpr float _showTipTime = 1;

  struct ReturnData {
    std::string flowerIds;
    std::string catchCounts;
    // {"flowerIds":"…", "catchCounts":"…"}: the JSON writer's texts, one blank after the comma.
    std::string ToJson() const;
  };

  // Scene data: one counter, an image tinted with the kind's colour and a text.
  Ref<SceneObject> PanelCaughtCount;

  void SetUp(const CatchSceneData& catchSceneData);
  void OnPopUpButtonClick();
  void StartGame();
  void StartGameAnimFinished();
  void CountDown();
  void TimeUp();
  void OnSwipe(float magnitude) override;
  void OnMouseDown();
  void OnMouseUp();
  void SetTextCaught(std::int32_t lotusId);
  void SetUpPopUp();

  bool isGameStart() const { return _isGameStart; }
  bool isPanelStart() const { return isPanelStart_; }
  std::int32_t timeCount() const { return timeCount_; }
  ReturnData Result() const;
  const std::vector<std::pair<std::int32_t, std::int32_t>>& caughtCounts() const { return _dictCaughtCount; }

  void Awake() override;
  void OnDestroy() override;
  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  Sequence WaitToShowTips();
  Text* PopUpText(const char* path) const;

  Ref<CatchSceneManager> mCatchSceneManager;
  Ref<Animator> mAnimator;
  Ref<Text> _textTimer;
  Ref<SceneObject> _TCaught;
  Ref<CanvasGroup> _canvasGroupPopup;
  Ref<Button> popUpButton_;
  Ref<Tips> _tips;
  std::map<std::int32_t, Ref<Text>> _dictCaughtText;
  std::vector<std::pair<std::int32_t, std::int32_t>> _dictCaughtCount;  // in the flower list's order
  std::int32_t timeCount_ = GAME_TIME;
  bool isPanelStart_ = true;
  bool popUpUsable_ = false;
  bool _isMouseDown = false;
  SequenceId _waitforSecondToSlideIn = 0;
  bool _isGameStart = false;
};

}  // namespace lotus
