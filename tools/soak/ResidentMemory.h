#pragma once
// The process's resident memory as the kernel counts it, and the rule a soak judges it by: after a
// warm-up, no sample may stand more than a given share above the first sample taken after it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lotus::soak {

// Resident bytes from /proc/self/statm; nothing where the kernel does not tell.
std::optional<std::uint64_t> ResidentBytes();

// Hands the allocator's free pages back to the kernel (and, under AddressSanitizer, empties the
// quarantine of freed blocks first), so that a sample counts what is held, not what the allocator
// happens to cache: the quarantine alone fills 256 MiB over the first half hour of a soak.
void ReleaseFreeMemory();

// glibc's allocator moves its threshold for mapping large blocks up to the largest block freed, after
// which screen-sized pictures come from the heap, whose free middle is never handed back: the same
// state then shows megabytes more or less depending on what was freed first. A fixed threshold keeps
// every large block mapped (as the allocators of phones do), so a sample shows what is held. Called once
// before the soak starts; nothing under AddressSanitizer, whose allocator is its own.
void SteadyAllocator();

// Where resident memory lies, by kind of mapping (/proc/self/smaps): the main heap, other anonymous
// mappings (the allocator's other arenas, large blocks, thread stacks), files; and what the allocator
// says of its arenas. One line, for a soak that is asked to show why resident memory moved.
std::string ResidentBreakdown();

// Bytes the program holds from the allocator, as the allocator counts them.
std::uint64_t HeapInUseBytes();

// Under AddressSanitizer resident memory also holds the sanitizer's own records (of every allocation's
// call stack, among others), which grow for hours whatever the program does; there the allocator's count
// of the heap in use is the figure that shows the program's growth.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerCountsInResidentMemory = true;
#else
inline constexpr bool kSanitizerCountsInResidentMemory = false;
#endif

struct MemoryVerdict {
  bool flat = true;
  std::uint64_t warmBytes = 0;   // the first sample after the warm-up: the baseline
  std::uint64_t peakBytes = 0;   // the largest sample after it
  double growth = 0;             // peak over baseline, less one
};

// `samples` in the order taken; the first `warmupSamples` are the warm-up and do not count. With no
// sample after the warm-up there is nothing to judge, and the verdict is flat.
MemoryVerdict JudgeMemoryGrowth(const std::vector<std::uint64_t>& samples, std::size_t warmupSamples,
                                  double allowedGrowth);

// The samples less what a bounded cache held at the same moments, up to its bound: a cache filling
// towards its bound is not growth, whatever it holds past its bound is. For a cache that fills only as
// new content comes (the glyph cache: each new text and size), no warm-up can promise it has reached
// its bound, and its bound may be a large share of a small scene's memory.
std::vector<std::uint64_t> LessBoundedCache(const std::vector<std::uint64_t>& samples,
                                            const std::vector<std::uint64_t>& cacheBytes, std::uint64_t cacheBound);

}  // namespace lotus::soak
