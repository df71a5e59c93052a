/*
 * Loads the scene's areas, test location and directions settings from JSON files and hands them
 * out through getters. The first getter triggers the load, and `loaded_` keeps it from running
 * again. A site file replaces the area table as a whole or not at all, while a settings file
 * overrides just the keys it holds. SetDirections and SetTestLocation load first, so that a later
 * lazy load cannot overwrite what they set.
 */
#include "navigation/NavigationSettings.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/engine/Engine.h"
#include "platform/media/ImageCodec.h"

namespace lotus {

namespace {

// An empty file gives an empty string; nullopt means that the file could not be opened.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::shared_ptr<const Picture> LoadIcon(const std::filesystem::path& file) {
  auto bytes = ReadFile(file.string());
  if (!bytes) {
    Log::Warning(Cat("area icon ", file.filename().string(), " not found; the area has no icon"));
    return nullptr;
  }
  auto picture = DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), {},
                             file.filename().string());
  return picture ? std::make_shared<const Picture>(std::move(*picture)) : nullptr;
}

}  // namespace

NavigationSettings& NavigationSettings::Current() { return Engine::Current().Service<NavigationSettings>(); }

void NavigationSettings::EnsureLoaded() {
  if (loaded_) return;
  // Set before reading, so that a failed load is not retried, with its warning, at every getter
  // call.
  loaded_ = true;
  const std::string config = Application::Current().AssetPath("config/");
  LoadSiteFile(config + "site.json");
  // This file is optional: checking first keeps its absence out of the log.
  if (std::filesystem::exists(config + "navigation.json")) LoadSettingsFile(config + "navigation.json");
}

bool NavigationSettings::LoadSiteFile(const std::string& path) {
  // A direct call counts as the load even if it fails: EnsureLoaded then reads neither default
  // file.
  loaded_ = true;
  auto text = ReadFile(path);
  if (!text) {
    Log::Warning(Cat("site file ", path, " cannot be read; the navigation scene has no areas"));
    return false;
  }
  auto json = ParseJson(*text, "site file");
  if (!json) return false;
  const Json& areas = (*json)["areas"];
  if (!areas.is_array() || areas.size() != 4) {
    Log::Warning("site file: \"areas\" must hold the whole site and three areas; settings unchanged");
    return false;
  }
  // Icons sit in the site's picture folder beside the config folder (assets/config → assets/site).
  const std::filesystem::path iconDir = std::filesystem::path(path).parent_path().parent_path() / "site";
  // Filled aside and moved into areas_ after the loop, so a bad entry leaves the earlier areas
  // untouched.
  std::vector<POICategoryData> table;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const Json& a = areas[i];
    POICategoryData d;
    d.categoryID = JsonInt(a, "categoryID");
    // An area's ID must equal its position: IDs 0, 2, 1, 3 are refused at index 1.
    if (d.categoryID != static_cast<int>(i)) {
      Log::Warning(Cat("site file: area ", i, " has categoryID ", d.categoryID, "; settings unchanged"));
      return false;
    }
    d.title_tc = JsonText(a, "title_tc");
    d.title_sc = JsonText(a, "title_sc");
    d.lat = JsonNumber(a, "lat");
    d.lon = JsonNumber(a, "lon");
    const std::string icon = JsonText(a, "icon");
    // Only a bare file name is looked up: "a.png" is loaded from iconDir, while "../a.png" is
    // skipped without a log line and the area keeps no icon.
    if (!icon.empty() && icon.find('/') == std::string::npos && icon.find("..") == std::string::npos)
      d.iconTexture = LoadIcon(iconDir / icon);
    table.push_back(std::move(d));
  }
  areas_ = std::move(table);
  const Json& test = (*json)["testLocation"];
  if (test.is_array() && test.size() == 2 && test[0].is_number() && test[1].is_number()) {
    testLat_ = test[0].get<double>();
    testLon_ = test[1].get<double>();
  } else {
    // Without a pair of numbers the first area's position serves; the size check above guarantees
    // that it exists.
    testLat_ = areas_[0].lat;
    testLon_ = areas_[0].lon;
  }
  return true;
}

bool NavigationSettings::LoadSettingsFile(const std::string& path) {
  auto text = ReadFile(path);
  if (!text) {
    Log::Warning(Cat("settings file ", path, " cannot be read"));
    return false;
  }
  auto json = ParseJson(*text, "navigation settings");
  if (!json || !json->is_object()) return false;
  // A key missing from the file keeps its current value, so a file with just directionsKey leaves
  // directionsBase_ alone.
  if (json->contains("directionsBase")) directionsBase_ = JsonText(*json, "directionsBase");
  if (json->contains("directionsKey")) directionsKey_ = JsonText(*json, "directionsKey");
  return true;
}

// A later successful LoadSiteFile replaces the elements, so pointers to single areas must not be
// kept across it.
const std::vector<POICategoryData>& NavigationSettings::areas() {
  EnsureLoaded();
  return areas_;
}
double NavigationSettings::testLat() {
  EnsureLoaded();
  return testLat_;
}
double NavigationSettings::testLon() {
  EnsureLoaded();
  return testLon_;
}
const std::string& NavigationSettings::directionsBase() {
  EnsureLoaded();
  return directionsBase_;
}
const std::string& NavigationSettings::directionsKey() {
  EnsureLoaded();
  return directionsKey_;
}

void NavigationSettings::SetDirections(std::string base, std::string key) {
  EnsureLoaded();
  directionsBase_ = std::move(base);
  directionsKey_ = std::move(key);
}

// Warns once per settings object, however many routes are requested.
void NavigationSettings::ReportMissingDirectionsKey() {
  if (missingKeyReported_) return;
  missingKeyReported_ = true;
  Log::Warning(
      "route: no directions key is set: fill \"directionsKey\" in config/navigation.json (or the host's "
      "setting \"directions.key\"); the directions service refuses requests without one, so navigation "
      "leads straight to the POI");
}

// Holds until the next successful LoadSiteFile, which sets the test location again.
void NavigationSettings::SetTestLocation(double lat, double lon) {
  EnsureLoaded();
  testLat_ = lat;
  testLon_ = lon;
}

}  // namespace lotus
