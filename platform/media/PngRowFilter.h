#pragma once
// PNG's per-row prediction filters (the five of filter method 0) and the choice of one per row.
#include <cstddef>
#include <cstdint>

namespace lotus {

enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Writes the filtered bytes of `row` to `out` (rowBytes bytes, without the filter-type byte). `above`
// is the previous unfiltered row; for the first row it is a row of zeros. `bpp` is 3 or 4.
void ApplyPngFilter(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t rowBytes,
                    int bpp, std::uint8_t* out);

// Filters `row` with the filter most likely to compress best, judged on samples spread across the row,
// and writes the filter-type byte followed by the filtered bytes to `out` (1 + rowBytes bytes).
void FilterPngRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t rowBytes, int bpp,
                  std::uint8_t* out);

}  // namespace lotus
