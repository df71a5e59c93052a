/*
 * Fills the tour card from JSON and drives the card's and the monk's animators by triggers. Start
 * collects the scene's parts, then shows the card text the bridge already holds or hides the card,
 * and last tells the host that the scene is loaded. Later cards take the same path through
 * SetARTourText.
 */
#include "tracked/ARTourManager.h"

#include "bridge/APIBridge.h"
#include "bridge/HostEvents.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "tracked/CardContent.h"

namespace lotus {

namespace {

// Gives an empty handle when the root, the path or the component is missing, so Start can look up
// each part without checks of its own.
template <typename T>
Ref<T> Under(const SceneObject* root, std::string_view path) {
  SceneObject* o = root != nullptr ? root->FindChild(path) : nullptr;
  return Ref<T>(o != nullptr ? o->GetComponent<T>() : nullptr);
}

}  // namespace

void ARTourManager::Start() {
  SceneObject* canvas = gameObject().FindChild("Canvas");
  mCanvas = Ref<Canvas>(canvas != nullptr ? canvas->GetComponent<Canvas>() : nullptr);
  button = Under<Button>(canvas, "Bubble/Button");
  text_label = Under<Text>(canvas, "Bubble/Label");
  text_content = Under<Text>(canvas, "Bubble/Scroll View/Viewport/Content");
  if (Button* b = button.Get()) text_button = Ref<Text>(b->gameObject().GetComponentInChildren<Text>(true));
  uiAnimator = Ref<Animator>(canvas != nullptr ? canvas->GetComponent<Animator>() : nullptr);
  shami = Ref<SceneObject>(gameObject().FindChild("Shami"));
  if (SceneObject* monk = shami.Get()) mAnimator = Ref<Animator>(monk->GetComponentInChildren<Animator>(true));
  if (!mCanvas || !text_label || !text_content || !uiAnimator)
    Log::Warning(Cat(Engine::Describe(this), ": the card is incomplete (Canvas, its Animator, Bubble/Label, the content)"));

  if (APIBridge* bridge = APIBridge::GetSingleton()) {
    if (bridge->ARTourJsonStr) SetARTourText(*bridge->ARTourJsonStr);
    else Hide();
  } else {
    Hide();
  }
  // Sent last, so a host that answers with a card finds the handles filled and the first card
  // already dealt with.
  HostEvents::SendSceneLoaded();
}

void ARTourManager::Hide() {
  if (Animator* a = uiAnimator.Get()) a->SetTrigger("Hide");
}

void ARTourManager::SetARTourText(const std::string& json) {
  const std::optional<CardContent> card = CardContent::Parse(json, "AR tour card");
  // Returns before any text or animationIdx is touched, so a rejected card does not use up one of
  // the monk's turns.
  if (!card || card->title.empty()) {
    Hide();
    return;
  }
  if (Text* t = text_label.Get()) t->SetText(card->title);
  if (Text* t = text_content.Get()) t->SetText(card->content);
  // A card without a button label gets no button; a later card with a label brings it back.
  if (Button* b = button.Get()) b->gameObject().SetActive(!card->buttontext.empty());
  if (Text* t = text_button.Get()) t->SetText(card->buttontext);
  if (Animator* a = uiAnimator.Get()) a->SetTrigger("Show");

  // The index starts at -1, so the first card plays "a0". After "a2", 2 + 1 reaches 3 and the
  // index returns to 0.
  animationIdx = animationIdx + 1 >= 3 ? 0 : animationIdx + 1;
  if (Animator* a = mAnimator.Get()) a->SetTrigger("a" + std::to_string(animationIdx));
}

void ARTourManager::OnCallbackBtnClick() { HostEvents::Send(HostEvent::OnClickARTour); }

void ARTourManager::DeclareOperations(OperationTable& ops) {
  ops.Add("SetARTourText", &ARTourManager::SetARTourText);
  ops.Add("OnCallbackBtnClick", &ARTourManager::OnCallbackBtnClick);
}

void ARTourManager::DeclareFields(FieldTable& fields) { fields.Add("button", &ARTourManager::button); }

}  // namespace lotus
