// The search's index book against the plain definition of its answer: for titles (one a line; the
// last line is the query), the indices of every position where the query occurs in a title,
// ascending, overlapping occurrences too.
#include <string>
#include <vector>

#include "navigation/SuffixIndex.h"
#include "platform/core/Utf8.h"
#include "support/FuzzInput.h"

using namespace lotus;

namespace {

std::vector<std::int32_t> Occurrences(const std::vector<std::u16string>& titles, const std::u16string& query) {
  std::vector<std::int32_t> out;
  if (query.empty()) return out;
  for (std::size_t t = 0; t < titles.size(); ++t)
    for (std::size_t at = titles[t].find(query); at != std::u16string::npos; at = titles[t].find(query, at + 1))
      out.push_back(static_cast<std::int32_t>(t));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  lotus::fuzz::FuzzInput in(data, size);
  std::vector<std::string_view> lines;
  while (!in.empty()) lines.push_back(in.Until('\n'));
  if (lines.empty()) return 0;
  const std::u16string query = Utf8ToUtf16(lines.back());
  lines.pop_back();
  std::vector<std::u16string> titles;
  for (std::string_view line : lines) titles.push_back(Utf8ToUtf16(line));

  SuffixIndex index;
  index.Build(titles);
  const auto found = index.Find(query);
  const std::vector<std::int32_t> expected = Occurrences(titles, query);
  const std::vector<std::int32_t> got = found ? std::vector<std::int32_t>(found->begin(), found->end())
                                              : std::vector<std::int32_t>{};
  if (got != expected) lotus::fuzz::Broken("the index book's answer is not the query's occurrences");
  if (found && found->empty()) lotus::fuzz::Broken("an empty answer instead of none");
  return 0;
}
