#pragma once
// How a looping tween repeats: each loop from the start again, or back and forth.
namespace lotus {

enum class LoopType { Restart, Yoyo };

}  // namespace lotus
