/*
 * Parses JSON from text and reads members leniently, with a default in place of an error.
 * ParseJson measures the nesting first and parses only what passes, reporting failure through an
 * empty result and the log. The member readers share one lookup, Member, and then convert by the
 * type they find, so a wrong type ends up like a missing member.
 */
#include "platform/text/Json.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Parse.h"

namespace lotus {

namespace {
// The pointer leads into `object` and holds only while that is alive and unchanged. A member that
// is present but null is still found.
const Json* Member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
}  // namespace

bool JsonDepthWithin(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Inside a string only its end matters; the character after a backslash is skipped, so \" does
    // not close it.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 1, "[[1]]" fails at its second bracket.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

std::optional<Json> ParseJson(std::string_view text, std::string_view what) {
  if (!JsonDepthWithin(text)) {
    Log::Warning(Cat(what, " nests deeper than ", kMaxJsonDepth, " levels (", text.size(), " bytes); ignored"));
    return std::nullopt;
  }
  // No callback and no exceptions: a syntax error comes back as a discarded value.
  Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) {
    Log::Warning(Cat(what, " is not valid JSON (", text.size(), " bytes); ignored"));
    return std::nullopt;
  }
  return parsed;
}

std::string JsonAsText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  if (value.is_number_float()) {
    // Keep the written form of whole floats ("1.0"), which text comparisons rely on.
    double d = value.get<double>();
    std::string s = FormatGeneral(d);
    // A whole float formatted as "1" becomes "1.0"; text that already has a point or an exponent,
    // or is not finite, stays as it is.
    if (std::isfinite(d) && s.find_first_of(".E") == std::string::npos) s += ".0";
    return s;
  }
  // Integers, booleans, lists and objects are written as compact JSON.
  return value.dump();
}

std::string JsonText(const Json& object, std::string_view key) {
  const Json* m = Member(object, key);
  return m == nullptr ? std::string() : JsonAsText(*m);
}

double JsonNumber(const Json& object, std::string_view key) {
  const Json* m = Member(object, key);
  if (m == nullptr) return 0;
  if (m->is_number()) return m->get<double>();
  if (m->is_string()) {
    auto v = ParseDouble(m->get<std::string>());
    // Text that parses to an infinity or NaN counts as no number.
    if (v && std::isfinite(*v)) return *v;
  }
  return 0;
}

std::int32_t JsonInt(const Json& object, std::string_view key) {
  const Json* m = Member(object, key);
  if (m == nullptr) return 0;
  if (m->is_number_integer()) {
    auto v = m->get<std::int64_t>();
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(v);
    return 0;
  }
  if (m->is_string()) return ParseInt32(m->get<std::string>()).value_or(0);
  // A number written as 5.0 is held as a float and ends here as 0, where JsonNumber gives 5.
  return 0;
}

bool JsonBool(const Json& object, std::string_view key) {
  const Json* m = Member(object, key);
  if (m == nullptr) return false;
  if (m->is_boolean()) return m->get<bool>();
  if (m->is_string()) return ParseBoolWord(m->get<std::string>()).value_or(false);
  // Numbers are not taken as truth values: 1 reads as false.
  return false;
}

}  // namespace lotus
