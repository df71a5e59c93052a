#pragma once
// The AR tour scene: the monk beside a speech-bubble card whose title, body and button label the host
// sends ("SetARTourCardContent", CardContent.h). Each card with a title shows the card and makes the
// monk play the next of his three animations ("a0" → "a1" → "a2" → "a0"); a card with an empty title,
// or one that cannot be read, only hides the card. The card's button reports "OnClickARTour".
//
// Scene data: the child "Canvas" (its Animator takes "Show" and "Hide") with "Bubble" → "Button",
// "Label" and "Scroll View/Viewport/Content", and the child "Shami", the monk.
#include <string>

#include "bridge/HostCommandTargets.h"
#include "platform/engine/Engine.h"

namespace lotus {

class Animator;
class Button;
class Canvas;
class Text;

class ARTourManager : public Behaviour<ARTourManager>, public ARTourTextTarget {
 public:
  Ref<Canvas> mCanvas;
  Ref<Button> button;
  Ref<Text> text_label;
  Ref<Text> text_content;
  Ref<Text> text_button;
  Ref<Animator> uiAnimator;
  Ref<SceneObject> shami;
  Ref<Animator> mAnimator;
  int animationIdx = -1;

  void SetARTourText(const std::string& json) override;
  void OnCallbackBtnClick();

  void Start() override;

  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void Hide();
};

}  // namespace lotus
