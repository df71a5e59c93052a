/*
 * Reads the process's memory figures from /proc/self and from glibc's allocator, or from the
 * sanitizer's under AddressSanitizer, and judges a series of samples for growth. The readers and
 * the two allocator controls act on the live process, while the last two functions are plain
 * arithmetic on samples the caller has collected. LessBoundedCache gives a corrected series that
 * can be passed to JudgeMemoryGrowth.
 */
#include "tools/soak/ResidentMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace lotus::soak {

std::optional<std::uint64_t> ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t sizePages = 0, residentPages = 0;
  // The first two fields are the total and the resident size, both in pages: 2560 resident pages
  // of 4096 bytes make 10485760 bytes.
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

namespace {

struct Mapping {
  std::string name;
  std::uint64_t size = 0, rss = 0;
  bool writable = false;
};

std::vector<Mapping> ReadSmaps() {
  std::vector<Mapping> maps;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  while (std::getline(smaps, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    // A mapping starts with a line whose first field is an address range such as 7f00-7f10; the
    // lines of figures after it start with a name ending in a colon.
    if (first.find('-') != std::string::npos && first.back() != ':') {
      Mapping m;
      std::string perms, offset, device, inode;
      fields >> perms >> offset >> device >> inode;
      // Takes the rest of the line, since a path may hold spaces; an anonymous mapping leaves the
      // name empty.
      std::getline(fields >> std::ws, m.name);
      m.writable = perms.size() > 1 && perms[1] == 'w';
      maps.push_back(std::move(m));
    } else if (!maps.empty() && (first == "Size:" || first == "Rss:")) {
      std::uint64_t kib = 0;
      fields >> kib;
      (first == "Size:" ? maps.back().size : maps.back().rss) = kib * 1024;
    }
  }
  return maps;
}

}  // namespace

std::string ResidentBreakdown() {
  std::uint64_t heap = 0, anon = 0, file = 0, other = 0, bigAnon = 0;
  int anonCount = 0;
  std::ostringstream big;
  for (const Mapping& m : ReadSmaps()) {
    if (m.name == "[heap]") {
      heap += m.rss;
    } else if (m.name.empty()) {
      anon += m.rss;
      ++anonCount;
      // Chosen by resident size, so a large mapping that is barely touched is not listed.
      if (m.rss >= (1u << 20)) {
        bigAnon += m.rss;
        big << " " << m.size / 1024 << "K:" << m.rss / 1024 << "K";
      }
    } else if (m.name.front() == '/') {
      file += m.rss;
    } else {
      other += m.rss;
    }
  }
  std::ostringstream out;
  out << "main heap " << heap / 1024 << " KiB, anonymous " << anon / 1024 << " KiB in " << anonCount
      << " mappings (of which those of 1 MiB or more, size:resident," << big.str() << "), files " << file / 1024
      << " KiB, other " << other / 1024 << " KiB";
#if !defined(__SANITIZE_ADDRESS__)
  const struct mallinfo2 info = ::mallinfo2();
  out << "; allocator: arena " << info.arena / 1024 << " KiB, in use " << info.uordblks / 1024 << " KiB, free "
      << info.fordblks / 1024 << " KiB, mapped blocks " << info.hblks << " of " << info.hblkhd / 1024
      << " KiB, releasable top " << info.keepcost / 1024 << " KiB";
  char* text = nullptr;
  std::size_t length = 0;
  // The stream's buffer and length are settled by fclose, so the text is read after it; the buffer
  // is then ours to free.
  if (FILE* f = ::open_memstream(&text, &length)) {
    ::malloc_info(0, f);
    std::fclose(f);
    const std::string xml(text, length);
    std::free(text);
    std::size_t arenas = 0;
    // Stepping one character past each match lets the next search find the following heap element.
    for (std::size_t at = 0; (at = xml.find("<heap nr=", at)) != std::string::npos; ++at) ++arenas;
    out << ", " << arenas << " arenas";
  }
#endif
  return out.str();
}

std::uint64_t HeapInUseBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  // uordblks leaves out blocks mapped on their own, so hblkhd is added, or large blocks would be
  // missed.
  return info.uordblks + info.hblkhd;
#endif
}

MemoryVerdict JudgeMemoryGrowth(const std::vector<std::uint64_t>& samples, std::size_t warmupSamples,
                                  double allowedGrowth) {
  MemoryVerdict verdict;
  if (samples.size() <= warmupSamples) return verdict;
  verdict.warmBytes = samples[warmupSamples];
  // The baseline is in the range too, so growth is never negative. For samples 50, 100, 104, 102
  // and a warm-up of 1, the baseline is 100, the peak 104 and the growth 0.04: flat when 0.05 is
  // allowed.
  verdict.peakBytes = *std::max_element(samples.begin() + static_cast<std::ptrdiff_t>(warmupSamples), samples.end());
  // A zero baseline allows no ratio; the verdict stays flat.
  if (verdict.warmBytes == 0) return verdict;
  verdict.growth = static_cast<double>(verdict.peakBytes) / static_cast<double>(verdict.warmBytes) - 1.0;
  verdict.flat = verdict.growth <= allowedGrowth;
  return verdict;
}

std::vector<std::uint64_t> LessBoundedCache(const std::vector<std::uint64_t>& samples,
                                            const std::vector<std::uint64_t>& cacheBytes, std::uint64_t cacheBound) {
  std::vector<std::uint64_t> less = samples;
  // A sample of 100 with a cache of 30 bound to 20 becomes 80, so the 10 past the bound still
  // count. Including the sample in the minimum keeps the unsigned subtraction from wrapping;
  // samples without a cache reading stay as they are.
  for (std::size_t i = 0; i < less.size() && i < cacheBytes.size(); ++i)
    less[i] -= std::min({cacheBytes[i], cacheBound, less[i]});
  return less;
}

}  // namespace lotus::soak
