/*
 * Resolves each character to the first font that has it and remembers the answer; measuring and
 * rendering both go through OwnerOf.
 */
#include "platform/render/FontSet.h"

#include <algorithm>

namespace lotus {

FontSet::FontSet(std::vector<std::unique_ptr<Font>> fonts) : fonts_(std::move(fonts)) {
  fonts_.erase(std::remove(fonts_.begin(), fonts_.end(), nullptr), fonts_.end());
}

const FontSet::Owner& FontSet::OwnerOf(char32_t cp) const {
  if (auto it = owners_.find(cp); it != owners_.end()) return it->second;
  // Stays null with advance 0 when the loop finds no font; that miss is remembered too.
  Owner owner;
  for (const auto& font : fonts_)
    if (font->Has(cp)) {
      owner = {font.get(), font->AdvanceEm(cp).value_or(0.0f)};
      break;
    }
  // Adding later characters does not move map elements, so the returned reference stays valid.
  return owners_.emplace(cp, owner).first->second;
}

const Font* FontSet::FontFor(char32_t cp) const { return OwnerOf(cp).font; }

float FontSet::AdvanceEm(char32_t cp) const { return OwnerOf(cp).advanceEm; }

std::optional<Glyph> FontSet::Render(char32_t cp, int pixelSize) const {
  const Font* font = FontFor(cp);
  if (font == nullptr) return std::nullopt;
  return font->Render(cp, pixelSize);
}

}  // namespace lotus
