/*
 * Replaces the global operator new so that requests can be measured while a flag is set.
 * LargestAllocationDuring resets the peak and the ceiling, sets the flag, runs the body and clears
 * the flag on both ways out.
 */
#include "media/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> ceiling{0};

void Record(std::size_t size) {
  // A failed exchange reloads seen, so the loop ends once another thread has stored a size at
  // least as large.
  std::size_t seen = largest.load();
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}

}  // namespace

// The replaceable allocation functions; the other forms of new and delete forward to these.
void* operator new(std::size_t size) {
  if (watching.load(std::memory_order_relaxed)) {
    Record(size);
    if (size > ceiling.load()) throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace lotus::test {

std::size_t LargestAllocationDuring(const std::function<void()>& body, std::size_t refuseAbove) {
  largest = 0;
  ceiling = refuseAbove;
  watching = true;
  try {
    body();
  } catch (...) {
    watching = false;
    throw;
  }
  watching = false;
  return largest.load();
}

}  // namespace lotus::test
