/*
 * Hands each turn to its pixel routine with the picture as both source and destination; a number
 * cast from outside the enum matches no case and reaches the warning.
 */
#include "ar/Texture2DRotate.h"

#include "platform/core/Log.h"
#include "platform/media/Rotate.h"

namespace lotus {

void Texture2DRotate::Rotate(Picture& texture, Rotation rotation) {
  switch (rotation) {
    case Rotation::Left: RotateLeftInto(texture, texture); return;
    case Rotation::Right: RotateRightInto(texture, texture); return;
    case Rotation::HalfCircle: RotateHalfInto(texture, texture); return;
  }
  Log::Warning(Cat("Texture2DRotate: rotation ", static_cast<int>(rotation), " is none of Left, Right, HalfCircle; the picture is left as it is"));
}

}  // namespace lotus
