#pragma once
// One line of text painted straight into a picture with the process's font (SharedFont.h), for
// pictures drawn outside a canvas such as maps. Without a font, or for a character the font lacks, a
// faint box stands where the glyph would.
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/media/Picture.h"

namespace lotus {

// The pen starts at `baseline` (picture pixels, y up, left end of the line); returns how far it went.
// '\n' and what lies outside the picture are skipped.
float BlitText(Picture& picture, std::string_view text, Vector2 baseline, int pixelSize, Color color);

}  // namespace lotus
