/*
 * Loads one language's table of texts from a JSON file and looks texts up by key. SwitchLanguage
 * turns the code into a file name, reads and parses the file, and replaces the current table only
 * when all of that has worked; Text then reads from it.
 */
#include "platform/text/Localization.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/text/Json.h"

namespace lotus {

Localization& Localization::Current() { return Engine::Current().Service<Localization>(); }

bool Localization::SwitchLanguage(const std::string& assetsPath, const std::string& code) {
  std::string file = code;
  for (char& c : file) {
    // "pt-BR" is looked up as pt_BR.json, and language_ keeps that form.
    if (c == '-') c = '_';
    // A code names a file; nothing in it may climb out of the folder.
    if (c == '/' || c == '\\' || c == '.') {
      Log::Warning(Cat("language code \"", code, "\" is not a code; the texts stay in ", language_));
      return false;
    }
  }
  std::ifstream in(assetsPath + "/localization/" + file + ".json", std::ios::binary);
  if (!in || file.empty()) {
    Log::Warning(Cat("no texts for language \"", code, "\"; the texts stay in ", language_.empty() ? "keys" : language_));
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto json = ParseJson(buffer.str(), Cat("localisation table ", file));
  if (!json || !json->is_object()) return false;
  std::unordered_map<std::string, std::string> texts;
  // Filled aside, so a failure above leaves the old table whole. Values that are not strings are
  // skipped, and their keys then read as missing.
  for (auto& [key, value] : json->items())
    if (value.is_string()) texts[key] = value.get<std::string>();
  texts_ = std::move(texts);
  language_ = file;
  return true;
}

std::string Localization::Text(const std::string& key) const {
  auto it = texts_.find(key);
  // A missing text shows its key; one that is present but empty stays empty.
  return it == texts_.end() ? key : it->second;
}

}  // namespace lotus
