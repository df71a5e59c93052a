#pragma once
// JSON reading with the module's lenient rules: a missing member reads as empty text, 0 or false;
// numbers may be written as texts holding numbers; a text that does not parse gives nothing and a
// log line that says what was being read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lotus {

using Json = nlohmann::json;

// Deeper than this, outside JSON is refused before it is parsed: writing a value back out (as the
// lenient readers do with lists and objects) recurses once a level, and no content of this module
// nests more than a few.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Whether no array or object of the text lies deeper than `limit` levels (strings are skipped, so a
// bracket inside one does not count). Linear and without allocation; says nothing of validity.
bool JsonDepthWithin(std::string_view text, std::size_t limit = kMaxJsonDepth);

// Parses a whole text; `what` names the text in the log line when it is not JSON or nests deeper
// than kMaxJsonDepth.
std::optional<Json> ParseJson(std::string_view text, std::string_view what);

// Member readers; `object` may be anything (a non-object reads as having no members).
std::string JsonText(const Json& object, std::string_view key);
std::int32_t JsonInt(const Json& object, std::string_view key);
double JsonNumber(const Json& object, std::string_view key);
bool JsonBool(const Json& object, std::string_view key);
// A value read as text the way it is written: "1" and 1 both read as "1", 1.0 as "1.0", true as "true".
std::string JsonAsText(const Json& value);

}  // namespace lotus
