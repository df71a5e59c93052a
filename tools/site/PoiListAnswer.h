#pragma once
// The body of the POI list answer ("/listArGuideScenic.do").
#include <string>

#include "tools/site/LenientValue.h"
#include "tools/site/QueryParams.h"
#include "tools/site/Site.h"

namespace lotus::site {

struct PoiListContext {
  std::string baseAddress;  // "http://127.0.0.1:PORT", for the picture addresses
  std::string systemTime;   // set on every record
};

// {"result": [records in file order], "code": 0, "lang": LANG} for a request with userId, session,
// lng, lat and lang (lat and lng numbers, session the site's token when it names one). Each record
// is the file's, with "openingTime" as a text holding its list, a bare "detailCoverImage" file name
// turned into BASE/pictures/NAME, and "systemTime". Any other request gets
// {"code": 401, "message": WHY} (and "lang" when given), without "result"; the log says why.
Json PoiListAnswer(const Site& site, const QueryParams& query, const PoiListContext& context);

// The address of a picture for a "detailCoverImage" value: empty stays empty, a bare file name is
// served by us, anything else (an address, a path) is sent as the file writes it.
std::string CoverAddress(const std::string& value, const std::string& baseAddress);

}  // namespace lotus::site
