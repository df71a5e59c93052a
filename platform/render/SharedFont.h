#pragma once
// The font for UI text, one per thread (each module renders on its own), opened on first use: the
// file that the environment variable LOTUS_FONT names when it is set (and then only that one, so a run
// can be pinned to a font or to none), else the first of the CJK fonts that Debian's packages install.
// When none opens, one log line names the package to install, and texts are measured by the em rule of
// TextLayout.h and drawn as boxes.
#include <string>

#include "platform/render/GlyphCache.h"

namespace lotus {

inline constexpr const char* kFontVariable = "LOTUS_FONT";

// Null when no font could be opened.
GlyphCache* SharedGlyphCache();
inline const Font* SharedFont() {
  GlyphCache* cache = SharedGlyphCache();
  return cache != nullptr ? &cache->font() : nullptr;
}
// Forgets the font, so the next use searches again (after a test changed LOTUS_FONT).
void ResetSharedFont();

}  // namespace lotus
