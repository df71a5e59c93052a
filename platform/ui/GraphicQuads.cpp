#include "platform/ui/GraphicQuads.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/render/SharedFont.h"
#include "platform/ui/CodePoints.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus {

namespace {

bool HasArea(const Rect& r) { return r.width > 0 && r.height > 0 && std::isfinite(r.width) && std::isfinite(r.height); }

const Picture* Usable(const Picture* p) { return p != nullptr && !p->empty() ? p : nullptr; }

void Append(std::vector<GraphicQuad>& out, const Rect& local, Color color, const Picture* texture, Rect uv) {
  if (HasArea(local)) out.push_back({local, color, Usable(texture), uv});
}

Rect RectOf(const Graphic& g) {
  const RectTransform* rt = g.rectTransform();
  return rt != nullptr ? rt->rect() : Rect{};
}

// How many lines a Truncate text shows: only those that fit whole; the slack absorbs rounding of
// rects sized to the text's own preferred height.
std::size_t VisibleLines(const Text& text, std::size_t count, float height, float lineHeight) {
  if (text.verticalOverflow != VerticalWrapMode::Truncate) return count;
  const float fit = std::floor(height / lineHeight + 1e-3f);
  return fit <= 0 ? 0 : std::min(count, static_cast<std::size_t>(fit));
}

// Glyphs of one line, pen from `x` on `baseline`, each advancing as TextLayout measured it.
class GlyphLine {
 public:
  GlyphLine(const Text& text, Color color, float pixelsPerUnit, GlyphCache& cache, std::vector<GraphicQuad>& out)
      : cache_(cache), out_(out), color_(color), size_(static_cast<float>(text.fontSize)) {
    const float wanted = std::round(size_ * pixelsPerUnit);
    pixels_ = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0f, 1e4f)) : kMinGlyphPixels;
    pixels_ = std::clamp(pixels_, kMinGlyphPixels, kMaxGlyphPixels);
    unit_ = size_ / static_cast<float>(pixels_);
  }

  void Draw(std::string_view line, float x, float baseline) {
    const FontSet& fonts = cache_.fonts();
    for (std::size_t at = 0; at < line.size();) {
      const CodePoint cp = DecodeCodePoint(line, at);
      at = cp.end;
      if (cp.value > U' ') DrawGlyph(cp.value, x, baseline);
      x += AdvanceEm(cp.value, &fonts) * size_;
    }
  }

 private:
  // A character that no font has is left out, as it was measured.
  void DrawGlyph(char32_t cp, float x, float baseline) {
    const lotus::Glyph* g = cache_.Find(cp, pixels_);
    if (g == nullptr || g->picture.empty()) return;
    const float w = static_cast<float>(g->picture.width) * unit_;
    const float h = static_cast<float>(g->picture.height) * unit_;
    // A colour glyph keeps its own colours; the text's colour gives only its alpha.
    const Color color = g->color ? Color{1, 1, 1, color_.a} : color_;
    Append(out_, {x + static_cast<float>(g->left) * unit_, baseline + static_cast<float>(g->top) * unit_ - h, w, h},
           color, &g->picture, Rect::Unit());
  }

  GlyphCache& cache_;
  std::vector<GraphicQuad>& out_;
  Color color_;
  float size_;
  int pixels_ = kMinGlyphPixels;
  float unit_ = 1;  // rect units per glyph pixel
};

void AppendTextLines(const Text& text, Color color, float pixelsPerUnit, std::vector<GraphicQuad>& out) {
  const float lh = text.lineHeight();
  if (!(lh > 0) || !std::isfinite(lh)) return;
  const Rect r = RectOf(text);
  const std::vector<TextLine> lines = text.Lines();
  const std::size_t n = VisibleLines(text, lines.size(), r.height, lh);
  const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
  const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
  const float block = static_cast<float>(n) * lh;
  const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block * 0.5f : r.yMin() + block;
  GlyphCache* cache = SharedGlyphCache();
  std::optional<GlyphLine> glyphs;
  if (cache != nullptr) {
    cache->Trim();  // no glyph of an earlier text is held any more
    glyphs.emplace(text, color, pixelsPerUnit, *cache, out);
  }
  Color faint = color;
  faint.a *= kTextBoxAlpha;
  const float size = static_cast<float>(text.fontSize);
  for (std::size_t i = 0; i < n; ++i) {
    const float w = lines[i].width;
    const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    const float bottom = top - static_cast<float>(i + 1) * lh;
    if (!glyphs) {
      Append(out, {x, bottom, w, lh}, faint, nullptr, Rect::Unit());
      continue;
    }
    // The em box sits in the middle of the line.
    const FontSet& fonts = cache->fonts();
    const float em = (fonts.ascenderEm() - fonts.descenderEm()) * size;
    const float baseline = bottom + (lh - em) * 0.5f - fonts.descenderEm() * size;
    glyphs->Draw(std::string_view(text.text()).substr(lines[i].begin, lines[i].end - lines[i].begin), x, baseline);
  }
}

}  // namespace

void AppendGraphicQuads(const Graphic& graphic, Color color, std::vector<GraphicQuad>& out, float pixelsPerUnit) {
  if (!(color.a > 0)) return;
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
    Append(out, image->drawnRect(), color, image->sprite.get(), image->drawnUv());
  } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
    Append(out, RectOf(*raw), color, raw->texture.get(), raw->uvRect);
  } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
    AppendTextLines(*text, color, pixelsPerUnit, out);
  }
}

}  // namespace lotus
