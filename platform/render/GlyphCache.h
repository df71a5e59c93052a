#pragma once
// Rendered glyphs of a font set by (code point, pixel size), so a screen of labels renders each glyph
// once. Bounded: past kGlyphCacheBytes of pixels the next Trim() lets go of the glyphs used longest
// ago until a quarter of the bound is free, which is why Trim is called only where no glyph of an
// earlier look-up is still held (before a text's glyphs are looked up). Labels that change size as
// the visitor walks keep asking for new sizes; the glyphs of the texts on screen stay, the sizes of
// a minute ago go, so the cache neither empties all at once nor grows for ever.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/FontSet.h"

namespace lotus {

inline constexpr std::size_t kGlyphCacheBytes = 4u << 20;
// Glyphs are rendered between these pixel sizes and scaled beyond them.
inline constexpr int kMinGlyphPixels = 4;
inline constexpr int kMaxGlyphPixels = 256;

class GlyphCache {
 public:
  explicit GlyphCache(FontSet fonts) : fonts_(std::move(fonts)) {}

  const FontSet& fonts() const { return fonts_; }
  // The glyph of `cp` at `pixelSize` (clamped to the range above); null when no font has it. Valid
  // until the next Trim().
  const Glyph* Find(char32_t cp, int pixelSize);
  void Trim();
  // Lets go of every glyph, as a Trim that keeps none: a newly loaded scene draws texts of its own,
  // and the last scene's glyphs would otherwise stay until the bound pushed them out.
  void Clear();
  // Whether `cp` has been rendered at exactly `pixelSize`.
  bool Holds(char32_t cp, int pixelSize) const { return glyphs_.count(Key(cp, pixelSize)) != 0; }
  std::size_t bytes() const { return bytes_; }

 private:
  static std::uint64_t Key(char32_t cp, int pixelSize) {
    return (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(pixelSize & 0xFFFF);
  }

  FontSet fonts_;
  // Null entries remember code points that no font has.
  struct Entry {
    std::unique_ptr<const Glyph> glyph;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;  // the Trim() count when it was last found
  };
  std::unordered_map<std::uint64_t, Entry> glyphs_;
  std::size_t bytes_ = 0;
  std::uint64_t trims_ = 0;
};

}  // namespace lotus
