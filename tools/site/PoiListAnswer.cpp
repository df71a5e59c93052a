/*
 * Builds the JSON body of the POI list answer, either the site's records or a refusal.
 * PoiListAnswer asks Refusal first; only a request that passes has the records copied and
 * rewritten by Record, which sends picture values through CoverAddress. The lang value is echoed
 * in both cases.
 */
#include "tools/site/PoiListAnswer.h"

#include <optional>

#include "platform/core/Log.h"
#include "tools/site/PictureFiles.h"

namespace lotus::site {

namespace {

// Why the request is refused, or nothing when it is served.
std::optional<std::string> Refusal(const Site& site, const QueryParams& query) {
  // Presence is checked first because the checks below dereference QueryValue's result without
  // testing it.
  for (const char* key : {"userId", "session", "lng", "lat", "lang"})
    if (!QueryValue(query, key)) return std::string("missing parameter ") + key;
  for (const char* key : {"lng", "lat"})
    if (!LenientNumber(Json(*QueryValue(query, key)))) return std::string("invalid parameter ") + key;
  if (site.session && *QueryValue(query, "session") != *site.session) return std::string("invalid session");
  return std::nullopt;
}

Json Record(const SitePoi& poi, const PoiListContext& context) {
  // Works on a copy, so the rewrites stay in this answer and the loaded site keeps its values.
  Json record = poi.record;
  // Only a list is converted; a value that is already a text goes out unchanged.
  if (auto it = record.find("openingTime"); it != record.end() && it->is_array()) *it = it->dump();
  if (auto it = record.find("detailCoverImage"); it != record.end() && it->is_string())
    *it = CoverAddress(it->get<std::string>(), context.baseAddress);
  record["systemTime"] = context.systemTime;
  return record;
}

}  // namespace

std::string CoverAddress(const std::string& value, const std::string& baseAddress) {
  if (value.empty() || !IsPlainFileName(value)) return value;
  return baseAddress + "/pictures/" + PercentEncoded(value);
}

Json PoiListAnswer(const Site& site, const QueryParams& query, const PoiListContext& context) {
  Json answer = Json::object();
  if (const auto why = Refusal(site, query)) {
    Log::Warning(Cat("POI list refused: ", *why));
    answer["code"] = 401;
    answer["message"] = *why;
  } else {
    Json result = Json::array();
    for (const SitePoi& poi : site.pois) result.push_back(Record(poi, context));
    answer["result"] = std::move(result);
    answer["code"] = 0;
  }
  if (const auto lang = QueryValue(query, "lang")) answer["lang"] = *lang;
  return answer;
}

}  // namespace lotus::site
