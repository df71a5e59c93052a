// The row filters checked by undoing them as a PNG decoder does, byte by byte from the reconstructed
// row: a different computation from the encoder's, which predicts from the original row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Random.h"
#include "platform/media/PngRowFilter.h"

namespace lotus {
namespace {

using Row = std::vector<std::uint8_t>;

// Here a is the byte one pixel to the left, b the byte above and c the byte above a. They come as
// int so that sums do not wrap: Average of 200 and 100 is 300 / 2 = 150.
std::uint8_t Predict(PngFilter f, int a, int b, int c) {
  switch (f) {
    case PngFilter::None: return 0;
    case PngFilter::Sub: return static_cast<std::uint8_t>(a);
    case PngFilter::Up: return static_cast<std::uint8_t>(b);
    case PngFilter::Average: return static_cast<std::uint8_t>((a + b) / 2);
    case PngFilter::Paeth: {
      const int p = a + b - c;
      const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // Ties go to a, then b, then c, and encoder and decoder must agree on that. With a = 8, b =
      // 11, c = 10, p is 9 and the distances are 1, 2 and 1, so a wins over c.
      return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }
  }
  return 0;
}

// Runs left to right because a is read from the row being rebuilt. `above` must be at least as
// long as `filtered`.
Row Unfilter(PngFilter f, const Row& filtered, const Row& above, int bpp) {
  Row row(filtered.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The first pixel has no left neighbour, so its a and c count as 0.
    const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
    const int c = i >= static_cast<std::size_t>(bpp) ? above[i - bpp] : 0;
    // The sum is taken modulo 256, which undoes the encoder's wrapped subtraction: 250 + 10 gives
    // 4.
    row[i] = static_cast<std::uint8_t>(filtered[i] + Predict(f, a, above[i], c));
  }
  return row;
}

Row RandomRow(Random& random, std::size_t n) {
  Row r(n);
  for (auto& b : r) b = static_cast<std::uint8_t>(random.NextU32());
  return r;
}

TEST(PngRowFilter, EveryFilterIsUndoneByTheDecodersRule) {
  Random random(8);
  for (int bpp : {3, 4})
    for (int pixels : {1, 2, 5, 6, 17, 37, 300}) {
      const std::size_t n = static_cast<std::size_t>(pixels) * bpp;
      const Row row = RandomRow(random, n);
      const Row above = RandomRow(random, n);
      for (PngFilter f : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth}) {
        SCOPED_TRACE(testing::Message() << "bpp " << bpp << ", " << pixels << " pixels, filter " << int(f));
        Row filtered(n);
        ApplyPngFilter(f, row.data(), above.data(), n, bpp, filtered.data());
        EXPECT_EQ(Unfilter(f, filtered, above, bpp), row);
      }
    }
}

TEST(PngRowFilter, ChoiceIsRecordedAndUndoesToTheRow) {
  Random random(9);
  const std::size_t n = 333 * 4;
  const Row above = RandomRow(random, n);
  Row ramp(n);  // under a random row, only Sub predicts a horizontal ramp well
  // All four bytes of a pixel are equal and grow by 1 per pixel, so Sub leaves 0 for the first
  // pixel and 1 everywhere after it, even where the ramp wraps from 255 to 0.
  for (std::size_t i = 0; i < n; ++i) ramp[i] = static_cast<std::uint8_t>(i / 4);
  for (const Row& row : {RandomRow(random, n), ramp, above}) {
    // The extra byte in front holds the number of the chosen filter.
    Row out(n + 1);
    FilterPngRow(row.data(), above.data(), n, 4, out.data());
    // Checked before the cast below, since Predict has cases only for the five filters.
    ASSERT_LE(out[0], 4);
    EXPECT_EQ(Unfilter(static_cast<PngFilter>(out[0]), Row(out.begin() + 1, out.end()), above, 4), row);
    if (row == ramp) {
      EXPECT_EQ(out[0], static_cast<std::uint8_t>(PngFilter::Sub));
    }
  }
}

TEST(PngRowFilter, RowThatRepeatsTheOneAboveFiltersToZeros) {
  Random random(10);
  const std::size_t n = 500 * 3;
  const Row above = RandomRow(random, n);
  Row out(n + 1);
  // Up subtracts equal bytes and leaves zeros. The check is on the bytes, and the filter number is
  // only printed on failure.
  FilterPngRow(above.data(), above.data(), n, 3, out.data());
  EXPECT_EQ(Row(out.begin() + 1, out.end()), Row(n, 0)) << "filter " << int(out[0]);
}

}  // namespace
}  // namespace lotus
