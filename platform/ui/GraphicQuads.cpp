#include "platform/ui/GraphicQuads.h"

#include <algorithm>
#include <cmath>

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

void AppendTextLines(const Text& text, Color color, std::vector<GraphicQuad>& out) {
  const float lh = text.lineHeight();
  if (!(lh > 0) || !std::isfinite(lh)) return;
  const Rect r = RectOf(text);
  const std::vector<TextLine> lines = text.Lines();
  const std::size_t n = VisibleLines(text, lines.size(), r.height, lh);
  const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
  const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
  const float block = static_cast<float>(n) * lh;
  const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block * 0.5f : r.yMin() + block;
  color.a *= kTextBoxAlpha;
  for (std::size_t i = 0; i < n; ++i) {
    const float w = lines[i].width;
    const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    Append(out, {x, top - static_cast<float>(i + 1) * lh, w, lh}, color, nullptr, Rect::Unit());
  }
}

}  // namespace

void AppendGraphicQuads(const Graphic& graphic, Color color, std::vector<GraphicQuad>& out) {
  if (!(color.a > 0)) return;
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
    Append(out, image->drawnRect(), color, image->sprite.get(), image->drawnUv());
  } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
    Append(out, RectOf(*raw), color, raw->texture.get(), raw->uvRect);
  } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
    AppendTextLines(*text, color, out);
  }
}

}  // namespace lotus
