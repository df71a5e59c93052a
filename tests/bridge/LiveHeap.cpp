/*
 * Replaces the global operator new and delete of the program it is linked into, so that a running
 * total of live heap bytes can be kept. Allocate adds the size of each block to gLive, Release
 * takes it off, and LiveHeapBytes reads the total. A test takes one reading before and one after
 * the work it measures and looks at the difference.
 */
#include "bridge/LiveHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Initialised at compile time, so it is ready for allocations made by the constructors of other
// globals.
std::atomic<std::int64_t> gLive{0};

// Every form of operator new comes here and every operator delete goes to Release, so that no block
// is taken by one allocator and handed back to another.
void* Allocate(std::size_t size, std::size_t alignment = 0, bool nothrow = false) {
  // new must return a non-null pointer even for size 0, whereas malloc(0) may return null, which
  // would look like a failure below.
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  if (p == nullptr) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  // Counts the usable size of the block, not the size asked for, because Release can get the same
  // figure from the pointer alone. Relaxed order is enough for a counter that guards no other
  // data.
  gLive.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  // Has to come before free, after which the block may no longer be asked for its size.
  gLive.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a), true);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The size and alignment passed to these forms are not needed, since free takes blocks from both
// malloc and aligned_alloc.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace lotus::test {
// Covers all threads, so work going on elsewhere in the process moves the figure too.
std::int64_t LiveHeapBytes() { return gLive.load(std::memory_order_relaxed); }
}  // namespace lotus::test
