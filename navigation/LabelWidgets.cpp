/*
 * Reads and writes a label's text, alpha and picture through Refs that may resolve to nothing: a
 * write is then dropped, and a read gives a neutral default, so callers need no null checks.
 */
#include "navigation/LabelWidgets.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace lotus {

void SetLabelText(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->SetText(value);
}

std::string LabelText(const Ref<Text>& text) {
  const Text* t = text.Get();
  return t == nullptr ? std::string() : t->text();
}

void SetGroupAlpha(const Ref<CanvasGroup>& group, float alpha) {
  if (CanvasGroup* g = group.Get()) g->SetAlpha(alpha);
}

float GroupAlpha(const Ref<CanvasGroup>& group) {
  const CanvasGroup* g = group.Get();
  // A label without a group counts as fully opaque.
  return g == nullptr ? 1.0f : g->alpha();
}

bool HasImage(const Ref<RawImage>& image) { return image.Get() != nullptr; }

std::shared_ptr<const Picture> ImageTexture(const Ref<RawImage>& image) {
  const RawImage* r = image.Get();
  return r == nullptr ? nullptr : r->texture;
}

void SetImageTexture(const Ref<RawImage>& image, std::shared_ptr<const Picture> texture) {
  if (RawImage* r = image.Get()) r->texture = std::move(texture);
}

void ShowImageTexture(const Ref<RawImage>& image, std::shared_ptr<const Picture> texture) {
  RawImage* r = image.Get();
  if (r == nullptr) return;
  // Decided before the move below, which leaves `texture` null; a null picture and an empty one
  // both switch the image off.
  r->SetEnabled(texture && !texture->empty());
  r->texture = std::move(texture);
}

}  // namespace lotus
