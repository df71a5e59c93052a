/*
 * Records the span changes of a triangle's rows and hands them back when the same triangle
 * returns. Begin only stores the key; the first Next settles the mode through Decide, since a
 * match needs the first row as well. Replay then walks the kept rows in step with the caller,
 * while Record appends rows in Next and their changes in Changed. A mismatch or an overflow
 * empties the recording and turns the mode Off until the next Begin.
 */
#include "platform/render/SpanRecording.h"

#include <algorithm>

namespace lotus::detail {

void SpanRecordings::Begin(const SpanTriangleKey& triangle, bool record) {
  triangle_ = triangle;
  record_ = record;
  mode_ = Mode::Undecided;
}

// A triangle is recorded the second time it comes, so a moving picture (a scrolling background,
// which is another triangle every frame) costs no recording.
bool SpanRecordings::SeenBefore(const SpanRowKey& row) {
  const Sighting sighting{triangle_, row};
  if (std::find(seen_.begin(), seen_.end(), sighting) != seen_.end()) return true;
  // The array is a ring of 32: a triangle that returns after 32 newer sightings counts as new.
  seen_[nextSeen_] = sighting;
  nextSeen_ = (nextSeen_ + 1) % seen_.size();
  return false;
}

void SpanRecordings::Decide(const SpanRowKey& row) {
  ++clock_;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    Recording& r = kept_[i];
    // A cleared recording keeps its key but has no rows, so the empty test must come before
    // front().
    if (r.triangle == triangle_ && !r.rows.empty() && r.rows.front() == row) {
      mode_ = Mode::Replay;
      current_ = i;
      row_ = 0;
      r.used = clock_;
      return;
    }
  }
  if (!record_ || !SeenBefore(row)) {
    mode_ = Mode::Off;
    return;
  }
  if (kept_.size() < kKept) {
    kept_.emplace_back();
    current_ = kept_.size() - 1;
  } else {
    // With all 16 slots taken, the least recently used recording gives way.
    current_ = static_cast<std::size_t>(
        std::min_element(kept_.begin(), kept_.end(), [](const Recording& a, const Recording& b) { return a.used < b.used; }) -
        kept_.begin());
  }
  Recording& r = kept_[current_];
  r.Clear();
  r.triangle = triangle_;
  r.used = clock_;
  mode_ = Mode::Record;
}

std::size_t SpanRecordings::bytes() const {
  std::size_t total = 0;
  for (const Recording& r : kept_)
    total += r.rows.capacity() * sizeof(SpanRowKey) + r.begins.capacity() * sizeof(std::uint32_t) +
             r.changes.capacity() * sizeof(SpanChange);
  return total;
}

bool SpanRecordings::Next(const SpanRowKey& row, std::span<const SpanChange>& changes) {
  if (mode_ == Mode::Undecided) Decide(row);
  if (mode_ == Mode::Replay) {
    Recording& r = kept_[current_];
    if (row_ < r.rows.size() && r.rows[row_] == row) {
      const std::size_t begin = r.begins[row_];
      // With begins {0, 3, 3} and 5 changes, the rows get changes 0 to 2, none, and 3 to 4.
      const std::size_t end = row_ + 1 < r.rows.size() ? r.begins[row_ + 1] : r.changes.size();
      changes = std::span<const SpanChange>(r.changes.data() + begin, end - begin);
      ++row_;
      return true;
    }
    // Another row than last time: the rows from here on are worked out, and the recording, which
    // no longer says what this triangle does, is dropped.
    r.Clear();
    mode_ = Mode::Off;
    return false;
  }
  if (mode_ == Mode::Record) {
    Recording& r = kept_[current_];
    if (r.rows.size() >= kMaxRows) {
      r.Clear();
      mode_ = Mode::Off;
      return false;
    }
    r.rows.push_back(row);
    // Taken before the row's changes are told, so it marks where the following Changed calls
    // append.
    r.begins.push_back(static_cast<std::uint32_t>(r.changes.size()));
  }
  return false;
}

void SpanRecordings::Changed(std::size_t column, const TexelSpan& span) {
  if (mode_ != Mode::Record) return;
  Recording& r = kept_[current_];
  if (r.changes.size() >= kMaxChanges) {
    r.Clear();
    mode_ = Mode::Off;
    return;
  }
  r.changes.push_back({static_cast<std::uint32_t>(column), span});
}

}  // namespace lotus::detail
