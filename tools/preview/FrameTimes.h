#pragma once
// What each frame of the window cost, in milliseconds of wall time: the whole frame (input, module
// frame, present), the module's frame, its late step and render phase, and the present.
#include <string>
#include <vector>

namespace lotus::preview {

struct FrameSample {
  double total = 0, module = 0, render = 0, present = 0;
};

class FrameTimes {
 public:
  void Add(const FrameSample& s) { samples_.push_back(s); }
  std::size_t count() const { return samples_.size(); }
  // Medians over the samples from `first` on (all of them by default); zeros without samples.
  FrameSample Median(std::size_t first = 0) const;
  // One line for the terminal: frames, view size, medians, frames per second and the render's share.
  std::string Summary(int viewWidth, int viewHeight) const;

 private:
  std::vector<FrameSample> samples_;
};

}  // namespace lotus::preview
