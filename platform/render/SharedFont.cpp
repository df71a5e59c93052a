#include "platform/render/SharedFont.h"

#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"

namespace lotus {

namespace {

// Traditional and simplified Chinese in one face; the smallest package first.
const char* const kDebianFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

std::unique_ptr<Font> OpenFirst() {
  std::string error;
  if (const char* pinned = std::getenv(kFontVariable); pinned != nullptr && *pinned != '\0') {
    if (auto font = Font::Open(pinned, &error)) return font;
    Log::Warning(Cat(kFontVariable, "=", pinned, ": ", error));
    return nullptr;
  }
  for (const char* path : kDebianFonts)
    if (auto font = Font::Open(path, &error)) return font;
  return nullptr;
}

struct Loaded {
  std::unique_ptr<GlyphCache> cache;
};

// One per thread: each module renders on its own thread, and a glyph found by one must not be
// trimmed away by another.
std::optional<Loaded>& State() {
  static thread_local std::optional<Loaded> state;
  return state;
}

}  // namespace

GlyphCache* SharedGlyphCache() {
  std::optional<Loaded>& state = State();
  if (!state) {
    state.emplace();
    if (auto font = OpenFirst())
      state->cache = std::make_unique<GlyphCache>(std::move(font));
    else
      Log::Warning("no CJK font found: install fonts-wqy-microhei; texts are drawn as boxes");
  }
  return state->cache.get();
}

void ResetSharedFont() { State().reset(); }

}  // namespace lotus
