/*
 * Fills a pop-up's texts at its start from JSON held by the bridge, skipping text fields that are
 * not set.
 */
#include "tracked/LotusPopUpController.h"

#include "bridge/APIBridge.h"
#include "platform/ui/Text.h"
#include "tracked/CardContent.h"

namespace lotus {

void LotusPopUpController::Start() {
  APIBridge* bridge = APIBridge::GetSingleton();
  // Without a bridge, without JSON or with content already taken, the texts are left untouched.
  if (bridge == nullptr || bridge->isSetLotusPopUp || !bridge->LotusPopUpJsonStr) return;
  bridge->isSetLotusPopUp = true;
  const std::optional<CardContent> card = CardContent::Parse(*bridge->LotusPopUpJsonStr, "lotus pop-up content");
  if (!card) return;
  if (Text* t = text_title.Get()) t->SetText(card->title);
  if (Text* t = text_content.Get()) t->SetText(card->content);
  if (Text* t = text_button.Get()) t->SetText(card->buttontext);
}

}  // namespace lotus
