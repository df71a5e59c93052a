#include "platform/render/SharedFont.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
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
// For what the CJK fonts lack: titles carry an emoji now and then.
const char* const kDebianFallbacks[] = {
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

std::mutex gHostFilesMutex;
std::vector<std::string> gHostFiles;
std::atomic<std::uint64_t> gHostFilesGeneration{0};

std::vector<std::unique_ptr<Font>> OpenList(const std::vector<std::string>& files, const char* from) {
  std::vector<std::unique_ptr<Font>> fonts;
  std::string error;
  for (const std::string& path : files) {
    if (auto font = Font::Open(path, &error))
      fonts.push_back(std::move(font));
    else
      Log::Warning(Cat(from, ": ", path, ": ", error, "; passed over"));
  }
  return fonts;
}

std::vector<std::unique_ptr<Font>> OpenInstalled() {
  std::vector<std::unique_ptr<Font>> fonts;
  std::string error;
  for (const char* path : kDebianFonts)
    if (auto font = Font::Open(path, &error)) {
      fonts.push_back(std::move(font));
      break;
    }
  if (fonts.empty()) return fonts;
  for (const char* path : kDebianFallbacks)
    if (auto font = Font::Open(path, &error)) {
      fonts.push_back(std::move(font));
      break;
    }
  if (fonts.size() == 1)
    Log::Info("no emoji font found: install fonts-noto-color-emoji; characters the CJK font lacks are left out");
  return fonts;
}

std::vector<std::unique_ptr<Font>> OpenFonts() {
  {
    std::lock_guard lock(gHostFilesMutex);
    if (!gHostFiles.empty()) return OpenList(gHostFiles, "the host's font files");
  }
  if (const char* pinned = std::getenv(kFontVariable); pinned != nullptr && *pinned != '\0')
    return OpenList(SplitFontList(pinned), kFontVariable);
  return OpenInstalled();
}

// The font generation whose lack of any font has been logged.
std::atomic<std::uint64_t> gNoFontSaidFor{UINT64_MAX};

struct Loaded {
  std::uint64_t generation = 0;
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
  const std::uint64_t generation = gHostFilesGeneration.load(std::memory_order_acquire);
  if (!state || state->generation != generation) {
    state.emplace();
    state->generation = generation;
    FontSet fonts(OpenFonts());
    if (!fonts.empty())
      state->cache = std::make_unique<GlyphCache>(std::move(fonts));
    else if (gNoFontSaidFor.exchange(generation) != generation)  // once for the process, not per thread
      Log::Warning("no font: the host gave none (lotusar_set_font_files), LOTUS_FONT names none that opens, and "
                   "no CJK font is installed (on Debian: fonts-wqy-microhei); texts are drawn as boxes");
  }
  return state->cache.get();
}

void SetFontFiles(std::vector<std::string> files) {
  {
    std::lock_guard lock(gHostFilesMutex);
    gHostFiles = std::move(files);
  }
  gHostFilesGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::vector<std::string> SplitFontList(std::string_view list) {
  std::vector<std::string> files;
  while (!list.empty()) {
    const std::size_t end = list.find(kFontListSeparator);
    std::string_view file = list.substr(0, end);
    if (!file.empty()) files.emplace_back(file);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return files;
}

void ResetSharedFont() {
  State().reset();
  gNoFontSaidFor.store(UINT64_MAX);  // a search made anew says again that it found nothing
}

}  // namespace lotus
