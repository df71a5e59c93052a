#pragma once
// What a graphic puts on its canvas, as rectangles of its rect's own space: an Image its sprite over
// drawnRect(), a RawImage its texture's uvRect over its rect, a Text its glyphs along each laid-out
// line, placed by its alignment. Other graphics draw nothing. A texture that is missing or empty gives
// a plain box of the colour. Without a font (SharedFont.h) a text shows a faint box (kTextBoxAlpha of
// its alpha) over each line instead; with fonts, a character that none of them has is left out.
#include <vector>

#include "platform/core/Color.h"
#include "platform/media/Picture.h"
#include "platform/render/Rect.h"

namespace lotus {

class Graphic;

inline constexpr float kTextBoxAlpha = 0.35f;

struct GraphicQuad {
  Rect local;  // in the graphic's rect space
  Color color;
  const Picture* texture = nullptr;  // owned by the graphic, valid while it is
  Rect uv = Rect::Unit();
};

// Appends the quads of `graphic` drawn in `color` (its colour with the groups' alpha); none when the
// colour is fully transparent or the area empty. `pixelsPerUnit`, the target pixels one unit of the
// rect's space covers, picks the size glyphs are rendered at so that they land about one texel a pixel.
void AppendGraphicQuads(const Graphic& graphic, Color color, std::vector<GraphicQuad>& out, float pixelsPerUnit = 1);

}  // namespace lotus
