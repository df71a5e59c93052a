#pragma once
// The search's index book: answers, for a query, the title indices of every suffix of every title
// that begins with the query — ascending, a title once per position where the query occurs in it
// (overlapping occurrences too). That is exactly the result list of the query's node in a trie of
// all title suffixes, without paying a node per character.
//
// Shape: a compressed suffix trie over 16-bit code units. Only nodes where the answer changes are
// kept (a branch, or where some suffix ends); the trie nodes on the edge into such a node share its
// answer. Nodes are numbered breadth-first so that siblings are contiguous and sorted by their first
// code unit; a query is one binary search per kept node plus a comparison of edge labels against the
// concatenated title text.
//
// Cost: about 22 bytes per kept node (at most two per title code unit), 2 bytes per code unit of
// text, and the answers. An answer naming a single title points into one shared run of that title's
// index, so one long title costs memory linear in its length (10,000 distinct units: 0.3 MB, where
// the plain trie holds 50 million nodes). Answers naming several titles are stored in chains where
// each node's answer is a stretch of its parent's whenever the parent's extra titles sort before or
// after it; otherwise a node pays for its own answer. Ordinary titles stay small that way, and so do
// two long titles sharing a long repeat, but three or more titles sharing a repeat of length L cost
// about L^2/2 entries per title: no layout of contiguous answers avoids that, since each answer
// 0^c 1^c 2^c needs its own run of ones.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lotus {

class SuffixIndex {
 public:
  // Replaces whatever was built before. Titles whose total length, or whose answers, do not fit the
  // index's 32-bit offsets are refused with a log line, and the previous index stays.
  void Build(const std::vector<std::u16string>& titles);

  // The answer for `query`, valid until the next Build; std::nullopt when the query is empty or no
  // suffix begins with it.
  std::optional<std::span<const std::int32_t>> Find(std::u16string_view query) const;

  // Heap memory held: the capacities of the arrays.
  std::size_t bytes() const;
  // Nodes of the equivalent uncompressed trie (one per distinct non-empty substring).
  std::size_t nodeCount() const;

 private:
  std::vector<char16_t> text_;             // all titles, back to back
  // Per kept node, breadth-first; node 0 is the root (the empty string, never answered).
  std::vector<std::int32_t> childBegin_;   // children of v are [childBegin_[v], childBegin_[v + 1])
  std::vector<char16_t> edgeUnit_;         // first code unit of the edge into v
  std::vector<std::int32_t> start_;        // text position of one occurrence of v's string
  std::vector<std::int32_t> depth_;        // length of v's string
  std::vector<std::int32_t> resultBegin_;  // v's answer is results_[resultBegin_[v], + resultCount_[v])
  std::vector<std::int32_t> resultCount_;
  std::vector<std::int32_t> results_;
  std::size_t trieNodes_ = 0;

  std::int32_t Child(std::int32_t node, char16_t unit) const;
};

}  // namespace lotus
