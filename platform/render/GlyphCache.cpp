#include "platform/render/GlyphCache.h"

#include <algorithm>

namespace lotus {

const Glyph* GlyphCache::Find(char32_t cp, int pixelSize) {
  const int size = std::clamp(pixelSize, kMinGlyphPixels, kMaxGlyphPixels);
  const std::uint64_t key = Key(cp, size);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.get();
  std::unique_ptr<const Glyph> glyph;
  if (std::optional<Glyph> g = fonts_.Render(cp, size)) {
    bytes_ += g->picture.pixels.size() * sizeof(Color32) + sizeof(Glyph);
    glyph = std::make_unique<const Glyph>(std::move(*g));
  }
  return glyphs_.emplace(key, std::move(glyph)).first->second.get();
}

void GlyphCache::Trim() {
  if (bytes_ <= kGlyphCacheBytes) return;
  glyphs_.clear();
  bytes_ = 0;
}

}  // namespace lotus
