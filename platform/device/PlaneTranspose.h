#pragma once
// Transposes of one plane of a camera frame: target row x holds source column x. A quarter turn of a
// frame is a transpose with one axis read backwards, which a negative stride gives. Elements are bytes
// (a luma or a planar chroma plane) or byte pairs (interleaved chroma, kept as pairs). Strides are in
// bytes and may be negative; the planes must not overlap.
#include <cstddef>
#include <cstdint>

namespace lotus {

// Whether this processor runs the transposes below in wide registers (x86-64 with AVX2). Elsewhere they
// are correct but slower than libyuv's own turns, which a caller should take instead.
bool WidePlaneTranspose();

// `width` x `height` bytes of `source` into `height` x `width` bytes of `target`.
void TransposeBytes(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                    std::ptrdiff_t targetStride, int width, int height);

// `width` x `height` byte pairs, each moved whole.
void TransposePairs(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                    std::ptrdiff_t targetStride, int width, int height);

}  // namespace lotus
