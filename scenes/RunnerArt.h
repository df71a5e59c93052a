#pragma once
// The runner scene's own pictures and music, made in code: road segments with their lane marks, the
// start line, the cars seen from above, the obstacles and pickups, and a short looping tune.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Color.h"
#include "platform/media/Picture.h"

namespace lotus::scene {

// A segment of three-lane road, `lanes` lanes wide, with dashed lane marks and solid edge lines.
std::shared_ptr<Picture> RoadPicture(int width, int height, int lanes);
std::shared_ptr<Picture> StartLinePicture(int width, int height);
// A car from above, nose up; the wheels' treads are drawn off centre, so that mirroring the picture
// (the run animation) makes them roll.
std::shared_ptr<Picture> CarPicture(int width, int height, Color body, Color roof);
std::shared_ptr<Picture> BarrierPicture(int width, int height);
std::shared_ptr<Picture> ConePicture(int size);
std::shared_ptr<Picture> RockPicture(int size);
std::shared_ptr<Picture> LotusPicture2D(int size);
std::shared_ptr<Picture> IngotPicture(int size);
// A soft glow for the headlights.
std::shared_ptr<Picture> GlowPicture(int size);

// About eight seconds of a pentatonic tune on a plucked tone, made to loop.
SharedAudioClip RunnerMusic();

}  // namespace lotus::scene
