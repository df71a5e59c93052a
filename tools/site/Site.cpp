/*
 * Reads a JSON site file into a Site, accepting it whole or not at all. LoadSiteFile reads the
 * bytes, ParseSite parses them, and ReadSite walks areas, POIs and paths through one reader each.
 * The readers pass along a text naming the place and throw Invalid at the first bad value;
 * ParseSite catches it and turns it into the error text, so callers get an empty optional instead.
 */
#include "tools/site/Site.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lotus::site {

namespace {

// Thrown while reading; the message names the place in the file.
struct Invalid : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns a reference into the object, which must outlive it. The key is checked first because
// operator[] on a const object requires it to be present.
const Json& Member(const Json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key)) throw Invalid(where + ": no \"" + key + "\"");
  return object[key];
}

double Number(const Json& object, const char* key, const std::string& where) {
  const auto number = LenientNumber(Member(object, key, where));
  if (!number) throw Invalid(where + ": \"" + key + "\" is not a number");
  return *number;
}

// Missing and non-text values both read as empty, so these texts never cause a refusal.
std::string Text(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Stricter than Number: a coordinate written as a text, such as "22.5", is refused in a pair.
LatLng Position(const Json& pair, const std::string& where) {
  if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number())
    throw Invalid(where + ": not a [lat, lng] pair of numbers");
  const LatLng p{pair[0].get<double>(), pair[1].get<double>()};
  if (!IsOnEarth(p)) throw Invalid(where + ": not a position on the earth");
  return p;
}

LatLng CheckedOnEarth(LatLng p, const std::string& where) {
  if (!IsOnEarth(p)) throw Invalid(where + ": not a position on the earth");
  return p;
}

const Json& List(const Json& root, const char* key) {
  const Json& list = Member(root, key, "site");
  if (!list.is_array()) throw Invalid(std::string("site: \"") + key + "\" is not a list");
  return list;
}

SiteArea ReadArea(const Json& area, const std::string& where) {
  SiteArea a;
  const auto id = LenientInt(Member(area, "categoryID", where));
  if (!id) throw Invalid(where + ": \"categoryID\" is not an integer");
  a.categoryID = *id;
  a.titleTc = Text(area, "title_tc");
  a.titleSc = Text(area, "title_sc");
  a.position = CheckedOnEarth({Number(area, "lat", where), Number(area, "lon", where)}, where);
  a.icon = Text(area, "icon");
  return a;
}

void CheckOpeningTime(const Json& poi, const std::string& where) {
  const auto it = poi.find("openingTime");
  if (it == poi.end() || it->is_array()) return;
  // Parsed only to see that the text holds a list. With exceptions off, a bad text gives a
  // discarded value, which is not an array.
  if (it->is_string() && Json::parse(it->get_ref<const std::string&>(), nullptr, false).is_array()) return;
  throw Invalid(where + ": \"openingTime\" is neither a list nor a text holding one");
}

SitePoi ReadPoi(const Json& poi, const std::string& where) {
  if (!poi.is_object()) throw Invalid(where + ": not an object");
  SitePoi p;
  // The whole record is kept, so members not read here still go out with the POI list.
  p.record = poi;
  p.name = Text(poi, "name");
  // Messages from here on carry the name when there is one, as in "poi 3 (Gate)".
  const std::string named = p.name.empty() ? where : where + " (" + p.name + ")";
  p.position = CheckedOnEarth({Number(poi, "lat", named), Number(poi, "lng", named)}, named);
  CheckOpeningTime(poi, named);
  // Unlike an area's categoryID, an absent or unreadable value does not refuse the record.
  if (const auto it = poi.find("categoryId"); it != poi.end()) p.categoryId = LenientInt(*it).value_or(0);
  return p;
}

std::vector<LatLng> ReadPath(const Json& path, const std::string& where) {
  if (!path.is_array() || path.size() < 2) throw Invalid(where + ": not a list of two points or more");
  std::vector<LatLng> points;
  for (std::size_t i = 0; i < path.size(); ++i)
    points.push_back(Position(path[i], where + " point " + std::to_string(i)));
  return points;
}

Site ReadSite(const Json& root) {
  if (!root.is_object()) throw Invalid("site: not a JSON object");
  Site site;
  const Json& areas = List(root, "areas");
  // The default for testLocation below reads areas[0], so an empty list has to stop here.
  if (areas.empty()) throw Invalid("site: \"areas\" is empty");
  for (std::size_t i = 0; i < areas.size(); ++i) site.areas.push_back(ReadArea(areas[i], "area " + std::to_string(i)));
  const Json& pois = List(root, "pois");
  for (std::size_t i = 0; i < pois.size(); ++i) site.pois.push_back(ReadPoi(pois[i], "poi " + std::to_string(i)));
  const Json& paths = List(root, "paths");
  for (std::size_t i = 0; i < paths.size(); ++i) site.paths.push_back(ReadPath(paths[i], "path " + std::to_string(i)));
  site.testLocation =
      root.contains("testLocation") ? Position(root["testLocation"], "testLocation") : site.areas[0].position;
  if (root.contains("session")) {
    // A null session is refused rather than taken as absent, which would let any token pass.
    if (!root["session"].is_string()) throw Invalid("site: \"session\" is not a text");
    site.session = root["session"].get<std::string>();
  }
  return site;
}

}  // namespace

std::optional<Site> ParseSite(std::string_view text, std::string* error) {
  // The extra arguments mean no callback and no exceptions: malformed text comes back as a
  // discarded value and is reported through Invalid like the other errors.
  const Json root = Json::parse(text, nullptr, false);
  try {
    if (root.is_discarded()) throw Invalid("site: not JSON");
    return ReadSite(root);
  } catch (const Invalid& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<Site> LoadSiteFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the site file " + path;
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto site = ParseSite(text, error);
  // ParseSite has already filled *error on failure; the path goes in front, as in "a.json: site:
  // not JSON".
  if (!site && error) *error = path + ": " + *error;
  return site;
}

}  // namespace lotus::site
