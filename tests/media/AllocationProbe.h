#pragma once
// Watches the test program's operator new, to show that a decoder refuses a huge claimed size before
// it takes memory for it.
#include <cstddef>
#include <functional>

namespace lotus::test {

// Runs `body` and returns the largest single request to operator new made meanwhile. While it runs,
// a request above `refuseAbove` bytes is recorded and then fails with std::bad_alloc instead of being
// tried.
std::size_t LargestAllocationDuring(const std::function<void()>& body, std::size_t refuseAbove = std::size_t{1} << 28);

}  // namespace lotus::test
