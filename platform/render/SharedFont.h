#pragma once
// The fonts for UI text, one set per thread (each module renders on its own), opened on first use
// from the first of these that is given:
//   the list of font files a host set (SetFontFiles),
//   the list that the environment variable LOTUS_FONT holds (files separated by ':'),
// and then only the files of that list, in its order, so that a run can be pinned to its fonts or to
// none (a file that does not open gets a log line and is passed over); else the first of the CJK fonts
// that Debian's packages install, followed by the emoji font when it is installed. When no font
// opens, one log line for the process says where fonts come from (a phone's host names its own), and
// texts are measured by the em rule of TextLayout.h and drawn as boxes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlyphCache.h"

namespace lotus {

inline constexpr const char* kFontVariable = "LOTUS_FONT";
inline constexpr char kFontListSeparator = ':';

// Null when no font could be opened.
GlyphCache* SharedGlyphCache();
inline const FontSet* SharedFonts() {
  GlyphCache* cache = SharedGlyphCache();
  return cache != nullptr ? &cache->fonts() : nullptr;
}
// For the whole process: every thread opens its set again at its next use. An empty list goes back to
// LOTUS_FONT or the installed fonts.
void SetFontFiles(std::vector<std::string> files);
// The files of a LOTUS_FONT-style list; empty entries are dropped.
std::vector<std::string> SplitFontList(std::string_view list);
// Forgets this thread's fonts, so the next use searches again (after a test changed LOTUS_FONT).
void ResetSharedFont();

}  // namespace lotus
