// The search's index book on a site's worth of POI titles: 4 to 12 Chinese characters each, drawn from
// 3,000 characters with a Zipf-like frequency (a few very common, most rare). Building and querying
// SuffixIndex beside the map-per-node trie it replaces and beside a plain scan of the titles.
// Memory: SuffixIndex counts the capacity of its arrays; the trie counts every byte its maps and
// vectors ask the allocator for (map nodes at their real size, vectors at capacity) as "bytes", and
// the same blocks as the C library's heap holds them (rounded up, with their headers) as "heap_bytes".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../tests/navigation/SuffixTrieReference.h"
#include "navigation/SuffixIndex.h"

namespace lotus {
namespace {

constexpr int kAlphabet = 3'000;
constexpr int kQueries = 4'096;

std::vector<char16_t> Alphabet(std::mt19937& rng) {
  std::vector<char16_t> block(0x9FA5 - 0x4E00 + 1);
  std::iota(block.begin(), block.end(), char16_t{0x4E00});
  std::shuffle(block.begin(), block.end(), rng);
  block.resize(kAlphabet);
  return block;
}

std::vector<std::u16string> MakeTitles(int count) {
  std::mt19937 rng(7);
  const std::vector<char16_t> alphabet = Alphabet(rng);
  std::vector<double> weights(kAlphabet);
  for (int r = 0; r < kAlphabet; ++r) weights[r] = 1.0 / (r + 1);
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  std::uniform_int_distribution<int> length(4, 12);
  std::vector<std::u16string> titles(count);
  for (auto& t : titles)
    for (int n = length(rng); n > 0; --n) t.push_back(alphabet[pick(rng)]);
  return titles;
}

const std::vector<std::u16string>& Titles(int count) {
  static std::map<int, std::vector<std::u16string>> cache;
  auto [it, added] = cache.try_emplace(count);
  if (added) it->second = MakeTitles(count);
  return it->second;
}

// Substrings of random titles, so every query hits.
std::vector<std::u16string> Queries(const std::vector<std::u16string>& titles, int length) {
  std::mt19937 rng(11);
  std::vector<std::u16string> out;
  while (out.size() < kQueries) {
    const auto& t = titles[rng() % titles.size()];
    out.push_back(t.substr(rng() % (t.size() - length + 1), length));
  }
  return out;
}

struct Scan {
  const std::vector<std::u16string>* titles = nullptr;
  mutable std::vector<std::int32_t> found;

  void Build(const std::vector<std::u16string>& t) { titles = &t; }
  std::size_t Find(std::u16string_view q) const {
    found.clear();
    for (std::size_t i = 0; i < titles->size(); ++i) {
      const std::u16string_view title = (*titles)[i];
      for (auto p = title.find(q); p != std::u16string_view::npos; p = title.find(q, p + 1))
        found.push_back(static_cast<std::int32_t>(i));
    }
    return found.size();
  }
};

template <typename T>
std::size_t Hits(const T& searcher, std::u16string_view q) {
  if constexpr (std::is_same_v<T, Scan>) {
    return searcher.Find(q);
  } else {
    const auto found = searcher.Find(q);
    return found ? found->size() : 0;
  }
}

template <typename T>
void Report(benchmark::State& state, const T& built) {
  state.counters["bytes"] = static_cast<double>(built.bytes());
  state.counters["nodes"] = static_cast<double>(built.nodeCount());
  if constexpr (std::is_same_v<T, SuffixTrieReference>) state.counters["heap_bytes"] = static_cast<double>(built.heapBytes());
}

template <typename T>
void BM_Build(benchmark::State& state) {
  const auto& titles = Titles(static_cast<int>(state.range(0)));
  std::unique_ptr<T> built;
  for (auto _ : state) {
    state.PauseTiming();
    built.reset();  // tearing the previous one down is not part of building
    built = std::make_unique<T>();
    state.ResumeTiming();
    built->Build(titles);
    benchmark::ClobberMemory();
  }
  Report(state, *built);
}

template <typename T>
const T& Built(int count) {
  static std::map<int, std::unique_ptr<T>> cache;
  auto& slot = cache[count];
  if (!slot) {
    slot = std::make_unique<T>();
    slot->Build(Titles(count));
  }
  return *slot;
}

// Arguments: number of titles, query length.
template <typename T>
void BM_Query(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const T& searcher = Built<T>(count);
  const auto queries = Queries(Titles(count), static_cast<int>(state.range(1)));
  std::size_t next = 0, hits = 0;
  for (auto _ : state) {
    hits += Hits(searcher, queries[next]);
    next = (next + 1) % queries.size();
    benchmark::DoNotOptimize(hits);
  }
  if (hits == 0) state.SkipWithError("no query found its titles");
  state.counters["hits_per_query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond); }
void QueryShapes(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{1'000, 10'000}, {1, 2}})->ArgNames({"titles", "length"});
}

BENCHMARK(BM_Build<SuffixIndex>)->Apply(Sizes);
BENCHMARK(BM_Build<SuffixTrieReference>)->Apply(Sizes);
BENCHMARK(BM_Query<SuffixIndex>)->Apply(QueryShapes);
BENCHMARK(BM_Query<SuffixTrieReference>)->Apply(QueryShapes);
BENCHMARK(BM_Query<Scan>)->Apply(QueryShapes);

}  // namespace
}  // namespace lotus
