#include "platform/render/FontSet.h"

#include <algorithm>

namespace lotus {

FontSet::FontSet(std::vector<std::unique_ptr<Font>> fonts) : fonts_(std::move(fonts)) {
  fonts_.erase(std::remove(fonts_.begin(), fonts_.end(), nullptr), fonts_.end());
}

const Font* FontSet::FontFor(char32_t cp) const {
  for (const auto& font : fonts_)
    if (font->Has(cp)) return font.get();
  return nullptr;
}

float FontSet::AdvanceEm(char32_t cp) const {
  const Font* font = FontFor(cp);
  if (font == nullptr) return 0;
  return font->AdvanceEm(cp).value_or(0.0f);
}

std::optional<Glyph> FontSet::Render(char32_t cp, int pixelSize) const {
  const Font* font = FontFor(cp);
  if (font == nullptr) return std::nullopt;
  return font->Render(cp, pixelSize);
}

}  // namespace lotus
