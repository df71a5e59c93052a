#pragma once
// Visitor-facing texts by key, one table per language code, read from
// <assets>/localization/<code>.json (a flat JSON object of key → text).
#include <string>
#include <unordered_map>

namespace lotus {

class Localization {
 public:
  static Localization& Current();

  // Switches to the table of `code` ("zh_TW", "zh-CN", ...; a '-' and a '_' are the same here).
  // A code without a table keeps the current texts, with a log line. Returns whether it switched.
  bool SwitchLanguage(const std::string& assetsPath, const std::string& code);
  // The text for a key; an unknown key reads as the key itself, so a missing text shows, not a blank.
  std::string Text(const std::string& key) const;
  const std::string& language() const { return language_; }

 private:
  std::string language_;
  std::unordered_map<std::string, std::string> texts_;
};

}  // namespace lotus
