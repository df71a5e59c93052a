#pragma once
// What a graphic puts on its canvas, as rectangles of its rect's own space: an Image its sprite over
// drawnRect(), a RawImage its texture's uvRect over its rect, a Text a faint box (kTextBoxAlpha of its
// alpha) over each laid-out line, placed by its alignment. Other graphics draw nothing. A texture that
// is missing or empty gives a plain box of the colour.
#include <vector>

#include "platform/core/Color.h"
#include "platform/media/Picture.h"
#include "platform/render/Rect.h"

namespace lotus {

class Graphic;

// Until glyphs are drawn, texts show only where their lines lie.
inline constexpr float kTextBoxAlpha = 0.35f;

struct GraphicQuad {
  Rect local;  // in the graphic's rect space
  Color color;
  const Picture* texture = nullptr;  // owned by the graphic, valid while it is
  Rect uv = Rect::Unit();
};

// Appends the quads of `graphic` drawn in `color` (its colour with the groups' alpha); none when the
// colour is fully transparent or the area empty.
void AppendGraphicQuads(const Graphic& graphic, Color color, std::vector<GraphicQuad>& out);

}  // namespace lotus
