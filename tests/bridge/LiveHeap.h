#pragma once
// Counts the bytes this test program holds through operator new, so a test can show that what a
// component keeps for the run does not grow with what a host sends.
#include <cstdint>

namespace lotus::test {

std::int64_t LiveHeapBytes();

}  // namespace lotus::test
