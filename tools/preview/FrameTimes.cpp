/*
 * Boils the recorded frame samples down to medians and formats them as one line of text. Median
 * takes the median of each of the four columns on its own, so the results may come from different
 * frames. Summary derives the frame rate and the render share from those medians.
 */
#include "tools/preview/FrameTimes.h"

#include <algorithm>

#include "platform/core/NumberFormat.h"

namespace lotus::preview {

namespace {

// Takes a copy because nth_element reorders the values. Nothing in front of values[mid] is larger
// than it afterwards, so for an even count the largest of that part is the lower middle value: 4,
// 1, 3, 2 gives 3 and 2, median 2.5.
double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + mid, values.end());
  if (values.size() % 2 == 1) return values[mid];
  const double upper = values[mid];
  return (*std::max_element(values.begin(), values.begin() + mid) + upper) / 2;
}

}  // namespace

FrameSample FrameTimes::Median(std::size_t first) const {
  std::vector<double> total, module, render, present;
  for (std::size_t i = first; i < samples_.size(); ++i) {
    total.push_back(samples_[i].total);
    module.push_back(samples_[i].module);
    render.push_back(samples_[i].render);
    present.push_back(samples_[i].present);
  }
  return {MedianOf(total), MedianOf(module), MedianOf(render), MedianOf(present)};
}

std::string FrameTimes::Summary(int viewWidth, int viewHeight) const {
  const FrameSample m = Median();
  // A median of 16 ms gives 62.5 fps; without samples it is 0 and must not be divided by.
  const double fps = m.total > 0 ? 1000.0 / m.total : 0;
  const double share = m.total > 0 ? 100.0 * m.render / m.total : 0;
  return std::to_string(samples_.size()) + " frames at " + std::to_string(viewWidth) + "x" + std::to_string(viewHeight) +
         ": median frame " + FormatFixed(m.total, 2) + " ms (" + FormatFixed(fps, 1) + " fps); module frame " +
         FormatFixed(m.module, 2) + " ms, of which late step and render " + FormatFixed(m.render, 2) + " ms (" +
         FormatFixed(share, 0) + " % of the frame); present " + FormatFixed(m.present, 2) + " ms";
}

}  // namespace lotus::preview
