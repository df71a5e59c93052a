#pragma once
// One live particle of a ParticleSystem, in world coordinates, as a renderer would draw it: a small
// sprite of `size` world units and `color` at `position`.
#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace lotus {

struct Particle {
  Vector3 position;
  Vector3 velocity;  // world units per second
  float size = 0.0f;
  Color color;
  float age = 0.0f;       // seconds since it was emitted
  float lifetime = 0.0f;  // it dies once age reaches this
};

}  // namespace lotus
