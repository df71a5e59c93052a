/*
 * Draws filled boxes and single lines of text into a pixel array in memory. DrawText decodes and
 * measures the line, then has DrawCodePoint draw one character at a time through Blend, which
 * skips pixels outside the picture. Advance supplies the widths for both measuring and drawing, so
 * the two agree.
 */
#include "tools/preview/PanelImage.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SharedFont.h"
#include "platform/ui/CodePoints.h"

namespace lotus::preview {

namespace {

constexpr char32_t kEllipsis = U'\u2026';

}  // namespace

// Negative sizes become 0. pixels_ is sized from width_ and height_, so those two must stay
// declared before it.
PanelImage::PanelImage(int width, int height, Color32 fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

void PanelImage::Fill(int x, int y, int w, int h, Color32 color) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int yy = y0; yy < y1; ++yy) std::fill(pixels_.begin() + yy * width_ + x0, pixels_.begin() + yy * width_ + x1, color);
}

void PanelImage::Blend(int x, int y, Color32 color, std::uint8_t coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage == 0) return;
  Color32& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  // Coverage scales the color's own alpha: 128 on an alpha of 128 gives 64. The + 127 in mix
  // rounds to nearest.
  const int a = coverage * color.a / 255;
  auto mix = [a](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>((under * (255 - a) + over * a + 127) / 255);
  };
  p = Color32{mix(p.r, color.r), mix(p.g, color.g), mix(p.b, color.b), 255};
}

int PanelImage::Advance(char32_t cp, int pixelSize) const {
  const FontSet* fonts = SharedFonts();
  if (fonts != nullptr && fonts->Has(cp)) return static_cast<int>(std::lround(fonts->AdvanceEm(cp) * pixelSize));
  return pixelSize * (cp < 0x2E80 ? 1 : 2) / 2;
}

int PanelImage::DrawCodePoint(char32_t cp, int x, int baseline, int pixelSize, Color32 color) {
  GlyphCache* cache = SharedGlyphCache();
  const Glyph* glyph = cache != nullptr ? cache->Find(cp, pixelSize) : nullptr;
  const int advance = Advance(cp, pixelSize);
  if (glyph == nullptr) {
    if (cp != U' ') {
      // At size 20 with an advance of 10, the box is 8 wide and 14 high, leaving one empty column
      // on each side.
      const int w = std::max(advance - 2, 1), h = pixelSize * 7 / 10;
      for (int i = 0; i < w; ++i) Blend(x + 1 + i, baseline - h, color, 255), Blend(x + 1 + i, baseline - 1, color, 255);
      for (int j = 0; j < h; ++j) Blend(x + 1, baseline - h + j, color, 255), Blend(x + w, baseline - h + j, color, 255);
    }
    return advance;
  }
  // The glyph picture's rows run upwards and the panel's downwards, hence the flipped row; only
  // its alpha is used, as coverage.
  const Picture& pic = glyph->picture;
  for (int gy = 0; gy < pic.height; ++gy)
    for (int gx = 0; gx < pic.width; ++gx)
      Blend(x + glyph->left + gx, baseline - glyph->top + gy, color, pic.at(gx, pic.height - 1 - gy).a);
  return advance;
}

int PanelImage::DrawText(std::string_view text, int x, int baseline, int pixelSize, Color32 color, int maxX) {
  if (GlyphCache* cache = SharedGlyphCache()) cache->Trim();
  std::vector<char32_t> cps;
  int width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const CodePoint cp = DecodeCodePoint(text, at);
    at = cp.end;
    // Control characters such as a tab become spaces.
    cps.push_back(cp.value < U' ' ? U' ' : cp.value);
    width += Advance(cps.back(), pixelSize);
  }
  // The full width must be known before drawing, to keep room for the ellipsis: ten characters of
  // 10 from x = 0, with maxX 50 and an ellipsis of 10, leave room 40, so four are drawn and the
  // pen ends at 50.
  const bool cut = x + width > maxX;
  const int room = cut ? maxX - Advance(kEllipsis, pixelSize) : maxX;
  for (char32_t c : cps) {
    if (x + Advance(c, pixelSize) > room) break;
    x += DrawCodePoint(c, x, baseline, pixelSize, color);
  }
  if (cut) x += DrawCodePoint(kEllipsis, x, baseline, pixelSize, color);
  return x;
}

}  // namespace lotus::preview
