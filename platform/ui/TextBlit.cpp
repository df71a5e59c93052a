/*
 * Paints a line of text into a picture one code point at a time. BlitText moves a fractional pen
 * along the baseline and hands glyphs from the shared cache to BlitGlyph, or faint rectangles to
 * Box when there is no cache. Both end in Blend, which clips to the picture, so callers may pass
 * positions outside it.
 */
#include "platform/ui/TextBlit.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SharedFont.h"
#include "platform/ui/CodePoints.h"
#include "platform/ui/GraphicQuads.h"
#include "platform/ui/TextLayout.h"

namespace lotus {

namespace {

void Blend(Picture& p, int x, int y, Color color, float coverage) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
  // Negated so that a NaN alpha is dropped too, as well as zero.
  if (!(a > 0)) return;
  Color32& dst = p.at(x, y);
  auto mix = [a](std::uint8_t d, float s) {
    // Source-over mix: d = 100, s = 1 and a = 0.5 give 127.5 + 50 = 177.5, stored as 178.
    return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0f, 1.0f) * 255 * a + d * (1 - a)));
  };
  dst = {mix(dst.r, color.r), mix(dst.g, color.g), mix(dst.b, color.b),
         static_cast<std::uint8_t>(std::lround(255 * a + dst.a * (1 - a)))};
}

void Box(Picture& p, int x0, int y0, int x1, int y1, Color color) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Blend(p, x, y, color, kTextBoxAlpha);
}

// A colour glyph keeps its own colours; the text's colour gives only its alpha.
void BlitGlyph(Picture& picture, const Glyph& g, int left, int top, Color color) {
  for (int gy = 0; gy < g.picture.height; ++gy)
    for (int gx = 0; gx < g.picture.width; ++gx) {
      const Color32 p = g.picture.at(gx, gy);
      if (p.a == 0) continue;
      const Color c = g.color ? Color{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, color.a} : color;
      // y grows upwards, so row 0 of the glyph lands lowest, g.picture.height rows under `top`.
      Blend(picture, left + gx, top - g.picture.height + gy, c, p.a / 255.0f);
    }
}

}  // namespace

float BlitText(Picture& picture, std::string_view text, Vector2 baseline, int pixelSize, Color color) {
  if (pixelSize <= 0) return 0;
  GlyphCache* cache = SharedGlyphCache();
  const FontSet* fonts = cache != nullptr ? &cache->fonts() : nullptr;
  // Trimmed before the first Find, so no glyph pointer is held across it.
  if (cache != nullptr) cache->Trim();
  const float size = static_cast<float>(pixelSize);
  const int y = static_cast<int>(std::lround(baseline.y));
  float pen = baseline.x;
  for (std::size_t at = 0; at < text.size();) {
    const CodePoint cp = DecodeCodePoint(text, at);
    at = cp.end;
    const float advance = AdvanceEm(cp.value, fonts) * size;
    const int x = static_cast<int>(std::lround(pen));
    // Advanced before the skip below, so a space still leaves its gap. The pen stays unrounded,
    // which keeps rounding errors from adding up.
    pen += advance;
    if (cp.value <= U' ') continue;
    if (cache == nullptr) {
      Box(picture, x, y - pixelSize / 5, x + static_cast<int>(advance), y + pixelSize * 4 / 5, color);
      continue;
    }
    // A character that no font has is left out, as it was measured.
    if (const Glyph* g = cache->Find(cp.value, pixelSize)) BlitGlyph(picture, *g, x + g->left, y + g->top, color);
  }
  return pen - baseline.x;
}

}  // namespace lotus
