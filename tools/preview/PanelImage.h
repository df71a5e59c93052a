#pragma once
// The window's own drawing (the side panel and the command line): an RGBA picture whose rows run from
// the TOP down, as the window's are, with filled boxes and one-line texts in the module's UI font.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace lotus::preview {

class PanelImage {
 public:
  PanelImage() = default;
  PanelImage(int width, int height, Color32 fill);

  int width() const { return width_; }
  int height() const { return height_; }
  const Color32* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  Color32 at(int x, int y) const { return row(y)[x]; }

  // Clipped to the picture.
  void Fill(int x, int y, int w, int h, Color32 color);
  // One line of UTF-8 text with its baseline on row `baseline`, from `x`, cut off with "…" where it
  // would pass `maxX`. Returns where the pen ends. Without a font, each character is a box.
  int DrawText(std::string_view text, int x, int baseline, int pixelSize, Color32 color, int maxX);

 private:
  void Blend(int x, int y, Color32 color, std::uint8_t coverage);
  int DrawCodePoint(char32_t cp, int x, int baseline, int pixelSize, Color32 color);
  int Advance(char32_t cp, int pixelSize) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace lotus::preview
