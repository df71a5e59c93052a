#pragma once
// The text form of every message between host and module: name, the separator, payload.
#include <string>
#include <string_view>
#include <vector>

namespace lotus {

struct HostMessage {
  static constexpr std::string_view kSeparator = "\\?/";  // backslash, question mark, slash
  static constexpr std::string_view kBlank = " ";

  // An outbound message never has an empty payload: it travels as a single blank.
  static std::string Join(std::string_view name, std::string_view payload);
  // Every occurrence of the separator cuts; empty pieces are kept.
  static std::vector<std::string> Split(std::string_view message);
};

}  // namespace lotus
