#pragma once
// The navigation panel's instruction icons, drawn by our own code: none, straight on, left, right,
// turn back, arrived.
#include <array>
#include <memory>

#include "platform/media/Picture.h"

namespace lotus::scene {

// Entry 0 (no instruction) is empty on purpose.
std::array<std::shared_ptr<Picture>, 6> NaviIcons(int size);
// The guide button's icon: the monk's round head over his robe, white on transparent.
std::shared_ptr<Picture> GuideIcon(int size);

}  // namespace lotus::scene
