/*
 * Joins and cuts the name-and-payload text; Split undoes Join unless the name or payload itself
 * contains the separator.
 */
#include "bridge/HostMessage.h"

namespace lotus {

std::string HostMessage::Join(std::string_view name, std::string_view payload) {
  std::string text;
  text.reserve(name.size() + kSeparator.size() + std::max<std::size_t>(payload.size(), 1));
  text.append(name).append(kSeparator).append(payload.empty() ? kBlank : payload);
  return text;
}

// Always returns at least one piece: an empty message gives one empty string, and a separator at
// the end adds an empty last piece.
std::vector<std::string> HostMessage::Split(std::string_view message) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (true) {
    std::size_t at = message.find(kSeparator, from);
    if (at == std::string_view::npos) {
      pieces.emplace_back(message.substr(from));
      return pieces;
    }
    pieces.emplace_back(message.substr(from, at - from));
    from = at + kSeparator.size();
  }
}

}  // namespace lotus
