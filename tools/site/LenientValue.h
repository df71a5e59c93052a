#pragma once
// Readers of a JSON value that may hold a number either as a number or as a text of one, as the
// site's records do.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace lotus::site {

using Json = nlohmann::ordered_json;

// A finite number, or a text that holds one (blanks around it allowed).
std::optional<double> LenientNumber(const Json& value);

// As LenientNumber, when the number is whole and fits 32 bits.
std::optional<std::int32_t> LenientInt(const Json& value);

}  // namespace lotus::site
