/*
 * Turns the host's JSON text into the catch game's data, checking each value before it is narrowed
 * or stored. ParseCatchSceneData gives up only when the text is not a JSON object; below that
 * level FlowerCount bounds the number of lotuses and FlowerId decides whether a list entry can be
 * kept. The kinds keep the order of the list.
 */
#include "games/catch/CatchSceneData.h"

#include <algorithm>
#include <limits>
#include <ranges>
#include <set>

#include "platform/core/HtmlColor.h"
#include "platform/core/Log.h"
#include "platform/core/Parse.h"
#include "platform/text/Json.h"

namespace lotus {

namespace {

// The flower's id, or nothing when it is written but is no 32-bit integer.
std::optional<std::int32_t> FlowerId(const Json& flower) {
  // An entry without an id, or one that is not an object at all, becomes kind 0 rather than being
  // refused.
  if (!flower.is_object() || !flower.contains("flowerId")) return 0;
  const Json& id = flower["flowerId"];
  if (id.is_number_integer()) {
    // Large unsigned values must be caught before the signed read, where 18446744073709551615
    // would wrap to -1 and pass the range check.
    if (id.is_number_unsigned() && id.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return std::nullopt;
    const std::int64_t v = id.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
  }
  if (id.is_string()) return ParseInt32(id.get<std::string>());
  return std::nullopt;
}

std::int32_t FlowerCount(const Json& data) {
  // Held as a double until it is bounded, so a huge number cannot overflow the cast below. A
  // fraction is cut off: 5.9 gives 5.
  double wanted = JsonNumber(data, "maxFlowerCount");
  if (wanted < 0) {
    Log::Warning(Cat("catch game: \"maxFlowerCount\" ", wanted, " is below 0; no lotus floats"));
    return 0;
  }
  if (wanted > kMaxFlowerCount) {
    Log::Warning(Cat("catch game: \"maxFlowerCount\" ", wanted, " is more than can be placed; ", kMaxFlowerCount, " float"));
    return kMaxFlowerCount;
  }
  return static_cast<std::int32_t>(wanted);
}

}  // namespace

std::optional<CatchSceneData> ParseCatchSceneData(std::string_view json) {
  std::optional<Json> parsed = ParseJson(json, "the catch game's data");
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    Log::Warning("the catch game's data is not a JSON object; no game is set up");
    return std::nullopt;
  }
  CatchSceneData data;
  data.seriesId = JsonInt(*parsed, "seriesId");
  data.maxFlowerCount = FlowerCount(*parsed);
  auto list = parsed->find("flowerList");
  if (list == parsed->end() || !list->is_array()) {
    // An absent list is accepted silently and a wrong type is logged; both still return the data
    // read so far, with no kinds.
    if (list != parsed->end()) Log::Warning("catch game: \"flowerList\" is not a list; there are no flower kinds");
    return data;
  }
  std::set<std::int32_t> seen;
  if (list->size() > kMaxFlowerKinds)
    Log::Warning(Cat("catch game: \"flowerList\" has ", list->size(), " entries; only the first ", kMaxFlowerKinds,
                     " are read"));
  // The limit counts entries read, not kinds kept: if 5 of the first 50 are left out, 45 kinds
  // remain and entry 51 is still not read.
  for (const Json& flower : *list | std::views::take(kMaxFlowerKinds)) {
    const std::optional<std::int32_t> id = FlowerId(flower);
    if (!id) {
      Log::Warning(Cat("catch game: the flower id ", flower.is_object() ? flower.at("flowerId").dump() : flower.dump(),
                       " is not a 32-bit integer; that kind is left out"));
      continue;
    }
    if (!seen.insert(*id).second) {
      Log::Warning(Cat("catch game: the flower id ", *id, " is listed twice; the first is kept, the repeat left out"));
      continue;
    }
    FlowerData kind;
    kind.flowerId = *id;
    const std::string colour = JsonText(flower, "flowerColor");
    // The warning below is for a colour that was written but does not parse; an absent one keeps
    // the default without a log line.
    if (auto c = ParseHtmlColor(colour)) kind.flowerColor = *c;
    else if (flower.contains("flowerColor"))
      Log::Warning(Cat("catch game: the colour \"", colour, "\" of flower ", *id,
                       " is not #RRGGBB or #RRGGBBAA; the lotus keeps its own"));
    data.listFlower.push_back(kind);
  }
  return data;
}

}  // namespace lotus
