#pragma once
// How a force given to a body is applied.
namespace lotus {

enum class ForceMode {
  Force,           // mass × distance / time², spread over one fixed step
  Acceleration,    // distance / time², spread over one fixed step, whatever the mass
  Impulse,         // mass × distance / time, all at once
  VelocityChange,  // distance / time, all at once, whatever the mass
};

enum class ForceMode2D {
  Force,
  Impulse,
};

}  // namespace lotus
