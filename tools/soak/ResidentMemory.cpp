#include "tools/soak/ResidentMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace lotus::soak {

std::optional<std::uint64_t> ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t sizePages = 0, residentPages = 0;
  if (!(statm >> sizePages >> residentPages)) return std::nullopt;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return std::nullopt;
  return residentPages * static_cast<std::uint64_t>(page);
}

void ReleaseFreeMemory() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#else
  ::malloc_trim(0);
#endif
}

void SteadyAllocator() {
#if !defined(__SANITIZE_ADDRESS__)
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

std::uint64_t HeapInUseBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

MemoryVerdict JudgeMemoryGrowth(const std::vector<std::uint64_t>& samples, std::size_t warmupSamples,
                                  double allowedGrowth) {
  MemoryVerdict verdict;
  if (samples.size() <= warmupSamples) return verdict;
  verdict.warmBytes = samples[warmupSamples];
  verdict.peakBytes = *std::max_element(samples.begin() + static_cast<std::ptrdiff_t>(warmupSamples), samples.end());
  if (verdict.warmBytes == 0) return verdict;
  verdict.growth = static_cast<double>(verdict.peakBytes) / static_cast<double>(verdict.warmBytes) - 1.0;
  verdict.flat = verdict.growth <= allowedGrowth;
  return verdict;
}

}  // namespace lotus::soak
