/*
 * Renders a glyph on its first request and keeps it on the heap, counting its bytes. Find never
 * evicts, so pointers from several look-ups can be held together until Trim or Clear runs.
 */
#include "platform/render/GlyphCache.h"

#include <algorithm>
#include <vector>

namespace lotus {

const Glyph* GlyphCache::Find(char32_t cp, int pixelSize) {
  const int size = std::clamp(pixelSize, kMinGlyphPixels, kMaxGlyphPixels);
  const std::uint64_t key = Key(cp, size);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) {
    it->second.lastUse = trims_;
    return it->second.glyph.get();
  }
  Entry entry;
  entry.lastUse = trims_;
  entry.bytes = sizeof(Entry);
  if (std::optional<Glyph> g = fonts_.Render(cp, size)) {
    entry.bytes += g->picture.pixels.size() * sizeof(Color32) + sizeof(Glyph);
    // A character that no font has keeps a null glyph but still counts sizeof(Entry), so misses
    // fall under the bound too.
    entry.glyph = std::make_unique<const Glyph>(std::move(*g));
  }
  bytes_ += entry.bytes;
  return glyphs_.emplace(key, std::move(entry)).first->second.glyph.get();
}

void GlyphCache::Clear() {
  ++trims_;
  glyphs_.clear();
  bytes_ = 0;
}

void GlyphCache::Trim() {
  ++trims_;
  if (bytes_ <= kGlyphCacheBytes) return;
  // Oldest use first; the glyphs of the texts drawn since the last trims stay.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge;  // (last use, key)
  byAge.reserve(glyphs_.size());
  for (const auto& [key, entry] : glyphs_) byAge.emplace_back(entry.lastUse, key);
  std::sort(byAge.begin(), byAge.end());
  // 3 MiB of the 4 MiB bound; the gap spares the next few new glyphs another sort.
  const std::size_t target = kGlyphCacheBytes - kGlyphCacheBytes / 4;
  for (const auto& [lastUse, key] : byAge) {
    if (bytes_ <= target) break;
    auto it = glyphs_.find(key);
    bytes_ -= it->second.bytes;
    glyphs_.erase(it);
  }
}

}  // namespace lotus
