#pragma once
// The search index in its plainest form, kept as the oracle for SuffixIndex and as its benchmark
// baseline: a map-per-node trie of every suffix of every title. Each title i, each start position p in
// order, walks the suffix from the first level, appending i to every node it passes and creating the
// nodes it lacks. Its memory is counted by an allocator that adds up every byte the containers ask
// for (map nodes at their real size, vectors at their capacity), and the same blocks as the heap
// holds them (rounded up, with their headers).
#include <cstddef>
#include <cstdint>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lotus {

// Bytes held by all reference tries' containers right now (one thread): asked for, and as the heap
// hands them out (each block rounded up, plus its header) where the C library can tell.
struct SuffixTrieReferenceBytes {
  std::size_t asked = 0;
  std::size_t heap = 0;
};
inline SuffixTrieReferenceBytes& SuffixTrieReferenceLiveBytes() {
  static SuffixTrieReferenceBytes live;
  return live;
}
inline std::size_t HeapBlockBytes(void* p, std::size_t asked) {
#if defined(__GLIBC__)
  return malloc_usable_size(p) + sizeof(std::size_t);
#else
  return asked;
#endif
}

template <typename T>
struct CountingAllocator {
  using value_type = T;
  CountingAllocator() = default;
  template <typename U>
  CountingAllocator(const CountingAllocator<U>&) {}
  T* allocate(std::size_t n) {
    T* p = std::allocator<T>().allocate(n);
    SuffixTrieReferenceLiveBytes().asked += n * sizeof(T);
    SuffixTrieReferenceLiveBytes().heap += HeapBlockBytes(p, n * sizeof(T));
    return p;
  }
  void deallocate(T* p, std::size_t n) {
    SuffixTrieReferenceLiveBytes().asked -= n * sizeof(T);
    SuffixTrieReferenceLiveBytes().heap -= HeapBlockBytes(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const CountingAllocator<U>&) const {
    return true;
  }
};

class SuffixTrieReference {
 public:
  struct Index;
  using Nexts = std::map<char16_t, Index, std::less<char16_t>, CountingAllocator<std::pair<const char16_t, Index>>>;
  struct Index {
    std::vector<std::int32_t, CountingAllocator<std::int32_t>> results;
    Nexts nexts;
  };

  void Build(const std::vector<std::u16string>& titles) {
    indexBook.clear();
    const SuffixTrieReferenceBytes before = SuffixTrieReferenceLiveBytes();
    for (std::size_t i = 0; i < titles.size(); ++i)
      for (std::size_t p = 0; p < titles[i].size(); ++p) Insert(std::u16string_view(titles[i]).substr(p), i);
    bytes_ = SuffixTrieReferenceLiveBytes().asked - before.asked;
    heapBytes_ = SuffixTrieReferenceLiveBytes().heap - before.heap;
  }

  std::optional<std::span<const std::int32_t>> Find(std::u16string_view query) const {
    if (query.empty()) return std::nullopt;
    const Nexts* level = &indexBook;
    const Index* node = nullptr;
    for (char16_t c : query) {
      const auto it = level->find(c);
      if (it == level->end()) return std::nullopt;
      node = &it->second;
      level = &node->nexts;
    }
    return std::span<const std::int32_t>(node->results);
  }

  std::size_t bytes() const { return bytes_; }
  std::size_t heapBytes() const { return heapBytes_; }

  std::size_t nodeCount() const { return Count(indexBook); }

  Nexts indexBook;

 private:
  void Insert(std::u16string_view suffix, std::size_t title) {
    Nexts* level = &indexBook;
    for (char16_t c : suffix) {
      Index& node = (*level)[c];
      node.results.push_back(static_cast<std::int32_t>(title));
      level = &node.nexts;
    }
  }

  static std::size_t Count(const Nexts& level) {
    std::size_t n = level.size();
    for (const auto& [c, node] : level) n += Count(node.nexts);
    return n;
  }

  std::size_t bytes_ = 0;
  std::size_t heapBytes_ = 0;
};

}  // namespace lotus
