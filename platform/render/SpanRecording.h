#pragma once
// What a blit's column spans did row by row over one triangle, kept to be done again without the
// sampling arithmetic when the same triangle is drawn again: a full-screen picture is, every frame,
// and its second triangle (whose rows start along the diagonal) otherwise works out and compares
// the spans of every row anew.
//
// A row is done again only when it starts at the same column with the same coordinate, step and w
// to the bit, and every row before it in the triangle was too; the spans it gives are then the same,
// since they follow from those alone, so the recorded changes leave the very state the arithmetic
// would. At the first row that differs the recording is dropped and the caller works out the rest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/TextureSampler.h"

namespace lotus::detail {

struct SpanChange {
  std::uint32_t column;  // from the triangle's first column
  TexelSpan span;
};

struct SpanRowKey {
  std::int64_t lo;               // the row's first column
  std::uint32_t u, step, w;      // the floats' bits
  bool operator==(const SpanRowKey&) const = default;
};

struct SpanTriangleKey {
  std::array<std::int64_t, 6> corners;  // snapped, in subpixels: the two triangles of a quad differ
  std::int64_t origin;                  // the triangle's first column
  std::size_t columns;
  int textureWidth;
  int wrap;
  bool operator==(const SpanTriangleKey&) const = default;
};

class SpanRecordings {
 public:
  // A new triangle; `record` says whether it is worth keeping (large enough) if it is not kept yet.
  void Begin(const SpanTriangleKey& triangle, bool record);
  // The row at hand: its recorded changes, to be taken in order, when it is done again; otherwise
  // false, and the caller works the row out (telling each change with Changed while recording).
  bool Next(const SpanRowKey& row, std::span<const SpanChange>& changes);
  void Changed(std::size_t column, const TexelSpan& span);

  // The memory the recordings hold, and the most they can hold: a bounded cache, which a judge of
  // memory growth sets aside.
  std::size_t bytes() const;

  // Recordings kept, and the most changes and rows one may hold (beyond them the triangle is not kept).
  static constexpr std::size_t kKept = 16;
  static constexpr std::size_t kMaxChanges = 1 << 18;
  static constexpr std::size_t kMaxRows = 1 << 13;
  static constexpr std::size_t kBoundBytes =
      kKept * (kMaxChanges * sizeof(SpanChange) + kMaxRows * (sizeof(SpanRowKey) + sizeof(std::uint32_t)));

 private:
  struct Recording {
    SpanTriangleKey triangle{};
    std::vector<SpanRowKey> rows;
    std::vector<std::uint32_t> begins;  // per row, where its changes begin
    std::vector<SpanChange> changes;
    std::uint64_t used = 0;
    // Its memory goes too: a slot is taken over by triangles of every size, and a slot that kept the
    // largest one's capacity would hold it for as long as the module runs.
    void Clear() {
      rows = {};
      begins = {};
      changes = {};
    }
  };
  enum class Mode { Off, Undecided, Replay, Record };
  void Decide(const SpanRowKey& row);
  bool SeenBefore(const SpanRowKey& row);

  struct Sighting {
    SpanTriangleKey triangle{};
    SpanRowKey first{};
    bool operator==(const Sighting&) const = default;
  };
  std::array<Sighting, 2 * kKept> seen_{};  // triangles worth recording met once, lately
  std::size_t nextSeen_ = 0;

  std::vector<Recording> kept_;
  Mode mode_ = Mode::Off;
  bool record_ = false;
  SpanTriangleKey triangle_{};
  std::size_t current_ = 0;  // the recording replayed or made
  std::size_t row_ = 0;      // the next row to replay
  std::uint64_t clock_ = 0;
};

}  // namespace lotus::detail
