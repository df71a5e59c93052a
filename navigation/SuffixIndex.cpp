#include "navigation/SuffixIndex.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"

namespace lotus {

namespace {

using Index = std::int32_t;
constexpr std::size_t kMaxUnits = std::numeric_limits<Index>::max() - 1;

// All titles back to back; for each position, its title and where that title ends, so that a suffix
// never runs into the next title.
struct Text {
  std::vector<char16_t> units;
  std::vector<Index> title;
  std::vector<Index> end;
  Index maxLength = 0;

  Index size() const { return static_cast<Index>(units.size()); }
};

Text Concatenate(const std::vector<std::u16string>& titles, std::size_t total) {
  Text t;
  t.units.reserve(total);
  t.title.reserve(total);
  t.end.reserve(total);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const auto& s = titles[i];
    t.units.insert(t.units.end(), s.begin(), s.end());
    t.title.insert(t.title.end(), s.size(), static_cast<Index>(i));
    t.end.insert(t.end.end(), s.size(), t.size());
    t.maxLength = std::max(t.maxLength, static_cast<Index>(s.size()));
  }
  return t;
}

// Stable counting sort of `items` by key(item) in [0, keys).
template <typename Key>
void SortByKey(const std::vector<Index>& items, Index keys, Key key, std::vector<Index>& out) {
  std::vector<Index> first(static_cast<std::size_t>(keys) + 1, 0);
  for (Index item : items) ++first[key(item) + 1];
  for (Index k = 0; k < keys; ++k) first[k + 1] += first[k];
  for (Index item : items) out[first[key(item)]++] = item;
}

// Ranks 1.. of the classes of equal keys along `sa`; returns the number of classes.
template <typename Same>
Index Classify(const std::vector<Index>& sa, std::vector<Index>& rank, Same same) {
  if (sa.empty()) return 0;
  rank[sa[0]] = 1;
  for (std::size_t i = 1; i < sa.size(); ++i) rank[sa[i]] = rank[sa[i - 1]] + (same(sa[i - 1], sa[i]) ? 0 : 1);
  return rank[sa.back()];
}

// One round of prefix doubling: from classes by the first k units to classes by the first 2k.
Index Double(const Text& t, Index k, Index classes, std::vector<Index>& sa, std::vector<Index>& rank) {
  const Index n = t.size();
  std::vector<Index> bySecond;
  bySecond.reserve(n);
  for (Index p = 0; p < n; ++p)
    if (p + k >= t.end[p]) bySecond.push_back(p);
  for (Index q : sa)
    if (q >= k && t.title[q - k] == t.title[q]) bySecond.push_back(q - k);
  SortByKey(bySecond, classes + 1, [&](Index p) { return rank[p]; }, sa);
  auto second = [&](Index p) { return p + k < t.end[p] ? rank[p + k] : 0; };
  std::vector<Index> next(n);
  const Index split = Classify(sa, next, [&](Index a, Index b) {
    return rank[a] == rank[b] && second(a) == second(b);
  });
  rank.swap(next);
  return split;
}

// Suffix start positions in lexicographic order (a suffix ends with its title, and a shorter one
// sorts first). Equal suffixes of different titles are ordered by title, which the common-prefix
// pass relies on.
std::vector<Index> SortSuffixes(const Text& t) {
  const Index n = t.size();
  std::vector<Index> positions(n), sa(n), rank(n);
  for (Index p = 0; p < n; ++p) positions[p] = p;
  SortByKey(positions, 1 << 16, [&](Index p) { return Index{t.units[p]}; }, sa);
  Index classes = Classify(sa, rank, [&](Index a, Index b) { return t.units[a] == t.units[b]; });
  // When a round splits no class, no later round would either.
  for (std::int64_t k = 1; k < t.maxLength; k *= 2) {
    const Index split = Double(t, static_cast<Index>(k), classes, sa, rank);
    if (split == classes) break;
    classes = split;
  }
  // The rounds' stable sorts happen to keep equal suffixes in position order already; one pass more
  // makes that a guarantee instead of a property of how the rounds are written.
  SortByKey(positions, classes + 1, [&](Index p) { return rank[p]; }, sa);
  return sa;
}

// lcp[i]: the common prefix of the suffixes at sa[i - 1] and sa[i] (Kasai: moving one position on
// in a title loses at most one unit of it).
std::vector<Index> CommonPrefixes(const Text& t, const std::vector<Index>& sa) {
  const Index n = t.size();
  std::vector<Index> inverse(n), lcp(n, 0);
  for (Index i = 0; i < n; ++i) inverse[sa[i]] = i;
  Index h = 0;
  for (Index p = 0; p < n; ++p) {
    const Index i = inverse[p];
    if (i == 0) {
      h = 0;
      continue;
    }
    const Index q = sa[i - 1];
    while (p + h < t.end[p] && q + h < t.end[q] && t.units[p + h] == t.units[q + h]) ++h;
    lcp[i] = h;
    if (h > 0) --h;
  }
  return lcp;
}

// A kept node: the suffixes sa[lo, hi) pass through it; its string has `depth` units.
struct RawNode {
  Index parent;
  Index lo;
  Index hi;
  Index depth;
};

// Walks the suffixes in order, keeping the path of open nodes to the previous suffix. A common
// prefix that falls inside an edge splits it there.
std::vector<RawNode> BuildTree(const Text& t, const std::vector<Index>& sa, const std::vector<Index>& lcp) {
  const Index n = t.size();
  std::vector<RawNode> nodes{{-1, 0, n, 0}};
  std::vector<Index> open{0};
  for (Index i = 0; i < n; ++i) {
    const Index h = lcp[i];
    while (nodes[open.back()].depth > h) {
      const Index last = open.back();
      open.pop_back();
      nodes[last].hi = i;
      if (nodes[open.back()].depth < h) {
        nodes.push_back({open.back(), nodes[last].lo, n, h});
        nodes[last].parent = static_cast<Index>(nodes.size() - 1);
        open.push_back(nodes[last].parent);
      }
    }
    const Index length = t.end[sa[i]] - sa[i];
    if (length > h) {
      nodes.push_back({open.back(), i, n, length});
      open.push_back(static_cast<Index>(nodes.size() - 1));
    }
  }
  for (Index v : open) nodes[v].hi = n;
  return nodes;
}

// Breadth-first numbering, siblings in suffix order (so by their first unit): order[new] = old, and
// the children of new node v are [childBegin[v], childBegin[v + 1]).
struct Numbering {
  std::vector<Index> order;
  std::vector<Index> childBegin;
};

Numbering BreadthFirst(const std::vector<RawNode>& nodes, Index n) {
  const auto m = static_cast<Index>(nodes.size());
  std::vector<Index> ids(m), byLo(m), byParent(m);
  for (Index v = 0; v < m; ++v) ids[v] = v;
  SortByKey(ids, n + 1, [&](Index v) { return nodes[v].lo; }, byLo);
  SortByKey(byLo, m + 1, [&](Index v) { return nodes[v].parent + 1; }, byParent);
  // byParent[0] is the root; then the children of node 0, of node 1, ...
  std::vector<Index> kidsBegin(static_cast<std::size_t>(m) + 1, 0);
  for (Index v = 1; v < m; ++v) ++kidsBegin[nodes[v].parent + 1];
  kidsBegin[0] = 1;
  for (Index v = 0; v < m; ++v) kidsBegin[v + 1] += kidsBegin[v];
  Numbering out;
  out.order.reserve(m);
  out.childBegin.reserve(static_cast<std::size_t>(m) + 1);
  out.order.push_back(0);
  for (Index next = 0; next < m; ++next) {
    const Index v = out.order[next];
    out.childBegin.push_back(static_cast<Index>(out.order.size()));
    out.order.insert(out.order.end(), byParent.begin() + kidsBegin[v], byParent.begin() + kidsBegin[v + 1]);
  }
  out.childBegin.push_back(m);
  return out;
}

// An answer naming one title is a stretch of that title's one shared run, as long as its longest such
// answer. The answers naming several titles come in chains, each one's a stretch of the next one's: a
// node extends the chain of its largest such child when everything else it holds sorts before or
// after all of that child's answer, which keeps long titles sharing long repeats linear. A chain's
// values are reversed(front) + back.
struct Chain {
  std::vector<Index> front;
  std::vector<Index> back;
  std::vector<std::pair<Index, std::size_t>> members;  // node, front.size() when it joined

  Index First() const { return front.empty() ? back.front() : front.back(); }
  Index Last() const { return back.empty() ? front.front() : back.back(); }
};

// Every kept node's answer: the titles of its suffixes, ascending.
struct Answers {
  std::vector<Index> begin;
  std::vector<Index> count;
  std::vector<Index> results;

  bool overflow = false;  // more answers than 32-bit offsets reach; nothing more is stored

  void Close(Chain& chain) {
    overflow = overflow || results.size() + chain.front.size() + chain.back.size() > kMaxUnits;
    if (overflow) {
      chain = Chain{};
      return;
    }
    const auto base = static_cast<Index>(results.size());
    results.insert(results.end(), chain.front.rbegin(), chain.front.rend());
    results.insert(results.end(), chain.back.begin(), chain.back.end());
    for (const auto& [node, front] : chain.members) begin[node] = base + static_cast<Index>(chain.front.size() - front);
    chain = Chain{};
  }
};

class AnswerBuilder {
 public:
  AnswerBuilder(const Text& t, const std::vector<Index>& sa, const std::vector<RawNode>& nodes,
                const Numbering& numbering)
      : t_(t), sa_(sa), nodes_(nodes), numbering_(numbering), changes_(sa.size(), 0), chainOf_(nodes.size(), -1) {
    answers_.begin.assign(nodes.size(), 0);
    answers_.count.assign(nodes.size(), 0);
    for (std::size_t i = 1; i < sa.size(); ++i)
      changes_[i] = changes_[i - 1] + (TitleAt(static_cast<Index>(i)) != TitleAt(static_cast<Index>(i - 1)) ? 1 : 0);
  }

  // Children before parents: the breadth-first numbering backwards.
  Answers Run(Index titles) {
    LayRuns(titles);
    for (auto v = static_cast<Index>(nodes_.size()) - 1; v > 0; --v) Answer(v);
    for (Index c = numbering_.childBegin[0]; c < numbering_.childBegin[1]; ++c) CloseChainOf(c);
    answers_.results.shrink_to_fit();
    return std::move(answers_);
  }

 private:
  const RawNode& Raw(Index v) const { return nodes_[numbering_.order[v]]; }
  Index Size(Index v) const { return Raw(v).hi - Raw(v).lo; }
  Index TitleAt(Index i) const { return t_.title[sa_[i]]; }
  // changes_[i] counts the title changes along sa[0, i].
  bool Single(Index v) const { return changes_[Raw(v).hi - 1] == changes_[Raw(v).lo]; }

  void LayRuns(Index titles) {
    runBegin_.assign(static_cast<std::size_t>(titles) + 1, 0);
    for (Index v = 1; v < static_cast<Index>(nodes_.size()); ++v)
      if (Single(v)) runBegin_[TitleAt(Raw(v).lo) + 1] = std::max(runBegin_[TitleAt(Raw(v).lo) + 1], Size(v));
    for (Index i = 0; i < titles; ++i) {
      answers_.results.insert(answers_.results.end(), runBegin_[i + 1], i);
      runBegin_[i + 1] = static_cast<Index>(answers_.results.size());
    }
  }

  void CloseChainOf(Index v) {
    if (chainOf_[v] >= 0) answers_.Close(chains_[chainOf_[v]]);
  }

  // The titles of sa[lo, hi), ascending, into `out`.
  void Titles(Index lo, Index hi, std::vector<Index>& out) const {
    for (Index i = lo; i < hi; ++i) out.push_back(t_.title[sa_[i]]);
    std::sort(out.end() - (hi - lo), out.end());
  }

  void Answer(Index v) {
    answers_.count[v] = Size(v);
    if (Single(v)) {
      answers_.begin[v] = runBegin_[TitleAt(Raw(v).lo)];
      return;
    }
    const Index first = numbering_.childBegin[v], last = numbering_.childBegin[v + 1];
    Index heavy = -1;
    for (Index c = first; c < last; ++c)
      if (chainOf_[c] >= 0 && (heavy < 0 || Size(c) > Size(heavy))) heavy = c;
    for (Index c = first; c < last; ++c)
      if (c != heavy) CloseChainOf(c);
    if (heavy >= 0 && Extend(chains_[chainOf_[heavy]], v, heavy)) {
      chainOf_[v] = chainOf_[heavy];
      return;
    }
    if (heavy >= 0) CloseChainOf(heavy);
    chainOf_[v] = static_cast<Index>(chains_.size());
    chains_.emplace_back();
    Titles(Raw(v).lo, Raw(v).hi, chains_.back().back);
    chains_.back().members.emplace_back(v, 0);
  }

  bool Extend(Chain& chain, Index v, Index heavy) {
    others_.clear();
    Titles(Raw(v).lo, Raw(heavy).lo, others_);
    const auto middle = static_cast<std::ptrdiff_t>(others_.size());
    Titles(Raw(heavy).hi, Raw(v).hi, others_);
    std::inplace_merge(others_.begin(), others_.begin() + middle, others_.end());
    const auto split = std::partition_point(others_.begin(), others_.end(), [&](Index x) { return x <= chain.First(); });
    if (split != others_.end() && *split < chain.Last()) return false;
    chain.front.insert(chain.front.end(), std::make_reverse_iterator(split), others_.rend());
    chain.back.insert(chain.back.end(), split, others_.end());
    chain.members.emplace_back(v, chain.front.size());
    return true;
  }

  const Text& t_;
  const std::vector<Index>& sa_;
  const std::vector<RawNode>& nodes_;
  const Numbering& numbering_;
  std::vector<Index> changes_;
  std::vector<Index> runBegin_;  // where each title's run starts in the results
  std::vector<Index> chainOf_;   // -1 for a node answered from a run
  std::vector<Chain> chains_;
  std::vector<Index> others_;
  Answers answers_;
};

}  // namespace

void SuffixIndex::Build(const std::vector<std::u16string>& titles) {
  std::size_t total = 0;
  for (const auto& title : titles) total += title.size();
  if (titles.size() > kMaxUnits || total > kMaxUnits) {
    Log::Error(Cat("SuffixIndex: ", titles.size(), " titles of ", total,
                   " code units in all are more than the index can address; the previous index is kept"));
    return;
  }
  Text t = Concatenate(titles, total);
  const std::vector<Index> sa = SortSuffixes(t);
  const std::vector<RawNode> nodes = BuildTree(t, sa, CommonPrefixes(t, sa));
  const Numbering numbering = BreadthFirst(nodes, t.size());

  SuffixIndex next;
  next.childBegin_ = numbering.childBegin;
  const std::size_t m = nodes.size();
  next.edgeUnit_.resize(m);
  next.start_.resize(m);
  next.depth_.resize(m);
  for (std::size_t v = 0; v < m; ++v) {
    const RawNode& node = nodes[numbering.order[v]];
    if (v == 0) continue;  // the root: no edge, no answer, and maybe no suffix at all
    next.start_[v] = sa[node.lo];
    next.depth_[v] = node.depth;
    const Index above = nodes[node.parent].depth;
    next.edgeUnit_[v] = t.units[next.start_[v] + above];
    next.trieNodes_ += static_cast<std::size_t>(node.depth - above);
  }
  Answers answers = AnswerBuilder(t, sa, nodes, numbering).Run(static_cast<Index>(titles.size()));
  if (answers.overflow) {
    Log::Error(Cat("SuffixIndex: ", titles.size(), " titles of ", total,
                   " code units repeat so much that their answers are more than the index can address;"
                   " the previous index is kept"));
    return;
  }
  next.resultBegin_ = std::move(answers.begin);
  next.resultCount_ = std::move(answers.count);
  next.results_ = std::move(answers.results);
  next.text_ = std::move(t.units);
  *this = std::move(next);
}

std::int32_t SuffixIndex::Child(std::int32_t node, char16_t unit) const {
  const auto first = edgeUnit_.begin() + childBegin_[node];
  const auto last = edgeUnit_.begin() + childBegin_[node + 1];
  const auto it = std::lower_bound(first, last, unit);
  return it != last && *it == unit ? static_cast<std::int32_t>(it - edgeUnit_.begin()) : -1;
}

std::optional<std::span<const std::int32_t>> SuffixIndex::Find(std::u16string_view query) const {
  if (query.empty() || childBegin_.empty()) return std::nullopt;
  std::int32_t node = 0;
  std::size_t matched = 0;
  while (matched < query.size()) {
    node = Child(node, query[matched]);
    if (node < 0) return std::nullopt;
    const std::size_t stop = std::min<std::size_t>(depth_[node], query.size());
    const char16_t* label = text_.data() + start_[node];
    if (!std::equal(query.begin() + matched + 1, query.begin() + stop, label + matched + 1)) return std::nullopt;
    matched = stop;
  }
  return std::span<const std::int32_t>(results_.data() + resultBegin_[node], resultCount_[node]);
}

std::size_t SuffixIndex::bytes() const {
  return text_.capacity() * sizeof(char16_t) + edgeUnit_.capacity() * sizeof(char16_t) +
         (childBegin_.capacity() + start_.capacity() + depth_.capacity() + resultBegin_.capacity() +
          resultCount_.capacity() + results_.capacity()) *
             sizeof(std::int32_t);
}

std::size_t SuffixIndex::nodeCount() const { return trieNodes_; }

}  // namespace lotus
