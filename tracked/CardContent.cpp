/*
 * Turns the host's JSON text into a card of three length-limited strings, or into nothing if the
 * text is not a JSON object. An empty title still gives a card; the caller decides what that
 * means.
 */
#include "tracked/CardContent.h"

#include "platform/core/Log.h"
#include "platform/text/Json.h"

namespace lotus {

namespace {

// Cuts before the lead byte of the character that would cross the limit.
std::string Capped(std::string text, std::string_view key, std::string_view what) {
  if (text.size() <= CardContent::kMaxTextBytes) return text;
  // If a three-byte character fills bytes 16383 to 16385, the byte at 16384 is a continuation
  // byte, so the end steps back to 16383 and the whole character is dropped.
  std::size_t end = CardContent::kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  Log::Warning(Cat(what, ": \"", key, "\" holds ", text.size(), " bytes; shown up to ", end));
  text.resize(end);
  return text;
}

}  // namespace

std::optional<CardContent> CardContent::Parse(std::string_view json, std::string_view what) {
  const std::optional<Json> parsed = ParseJson(json, what);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    Log::Warning(Cat(what, " is JSON but not an object with \"title\", \"content\" and \"buttontext\"; ignored"));
    return std::nullopt;
  }
  CardContent card;
  card.title = Capped(JsonText(*parsed, "title"), "title", what);
  card.content = Capped(JsonText(*parsed, "content"), "content", what);
  card.buttontext = Capped(JsonText(*parsed, "buttontext"), "buttontext", what);
  return card;
}

}  // namespace lotus
