#pragma once
// The pictures of our own that the quiz and catch scenes show, drawn by code: badges, stars, stamps,
// backgrounds and the swipe hint's ring and arrow frames.
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/media/Picture.h"

namespace lotus::scene {

// A filled disc of `fill` inside a ring of `edge` (`edge` alone when `fill` is clear).
std::shared_ptr<Picture> Badge(int size, Color fill, Color edge, float edgeWidth);
// A five-pointed star, point up.
std::shared_ptr<Picture> Star(int size, Color fill);
// A round seal: a ring and a rosette of `petals` petals in one colour.
std::shared_ptr<Picture> Stamp(int size, Color ink, int petals);
// A vertical blend from `bottom` to `top` with a soft lotus rosette in the middle.
std::shared_ptr<Picture> PaperBackground(int width, int height, Color bottom, Color top);
// The hint's ring seen from the side, and an arrow pointing up, shifted up by `phase` (0 to 1).
std::shared_ptr<Picture> HintRing(int size, Color color);
std::shared_ptr<Picture> HintArrow(int width, int height, Color color, float phase);
// A rounded card of one colour with a soft edge.
std::shared_ptr<Picture> RoundedCard(int width, int height, int radius, Color fill);

}  // namespace lotus::scene
