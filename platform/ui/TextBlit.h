#pragma once
// One line of text painted straight into a picture with the process's fonts (SharedFont.h), for
// pictures drawn outside a canvas such as maps. Without a font a faint box stands where each glyph
// would; with fonts, a character that none of them has is left out.
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/media/Picture.h"

namespace lotus {

// The pen starts at `baseline` (picture pixels, y up, left end of the line); returns how far it went.
// '\n' and what lies outside the picture are skipped.
float BlitText(Picture& picture, std::string_view text, Vector2 baseline, int pixelSize, Color color);

}  // namespace lotus
