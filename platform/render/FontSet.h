#pragma once
// The fonts a text is drawn with, in order: each character comes from the first font that has it (a
// CJK face first, then fallbacks such as an emoji font), and a character that no font has is left
// out: it neither advances nor draws. Lines are measured by the first font's ascender and descender.
// Thread-compatible, as its fonts are.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/Font.h"

namespace lotus {

class FontSet {
 public:
  // At least one font; null entries are dropped.
  explicit FontSet(std::vector<std::unique_ptr<Font>> fonts);

  bool empty() const { return fonts_.empty(); }
  std::size_t size() const { return fonts_.size(); }
  const Font& primary() const { return *fonts_.front(); }
  const Font& at(std::size_t i) const { return *fonts_[i]; }

  // The first font that has `cp`; null when none has it.
  const Font* FontFor(char32_t cp) const;
  bool Has(char32_t cp) const { return FontFor(cp) != nullptr; }
  // The advance of `cp` in em from the font that has it; 0 when none has it.
  float AdvanceEm(char32_t cp) const;
  float ascenderEm() const { return primary().ascenderEm(); }
  float descenderEm() const { return primary().descenderEm(); }
  // From the font that has `cp`; none when no font has it.
  std::optional<Glyph> Render(char32_t cp, int pixelSize) const;

 private:
  std::vector<std::unique_ptr<Font>> fonts_;
  struct Owner {
    const Font* font = nullptr;  // none has it
    float advanceEm = 0;
  };
  const Owner& OwnerOf(char32_t cp) const;
  // Each character looked up so far, so that measuring and drawing a text asks the faces once per
  // character, not on every pass.
  mutable std::unordered_map<char32_t, Owner> owners_;
};

}  // namespace lotus
