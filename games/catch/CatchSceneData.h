#pragma once
// The catch game's content as the host hands it over ("OpenCatchScene"): the flower kinds in the
// order their counters are shown and reported, and how many lotuses float at once.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace lotus {

struct FlowerData {
  std::int32_t flowerId = 0;
  // The lotus model's own colour, kept when the host's colour does not parse.
  Color flowerColor = Color::White();
};

struct CatchSceneData {
  std::int32_t seriesId = 0;
  std::int32_t maxFlowerCount = 0;
  std::vector<FlowerData> listFlower;
};

// More lotuses than this at once would not fit around the viewer, nor in a frame's time.
inline constexpr std::int32_t kMaxFlowerCount = 200;
// Each kind is a lotus model and a counter on the screen: more than fit in the counters' row are not
// read (one log line), so a list of a million entries costs neither objects nor lines.
inline constexpr std::size_t kMaxFlowerKinds = 50;

// Missing members read as 0 or an empty list. Each fault is logged and leaves out only what it
// touches: a count below 0 reads as 0 and one above kMaxFlowerCount as kMaxFlowerCount; a flower whose
// id is not a 32-bit integer, or repeats an earlier id, is left out (ids key the counters); a colour
// that does not parse keeps the default. Nothing when the text is not a JSON object.
std::optional<CatchSceneData> ParseCatchSceneData(std::string_view json);

}  // namespace lotus
