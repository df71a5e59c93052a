/*
 * Asks the local service for walking directions over HTTP and checks both the routes it draws and
 * the requests it turns down. Places are looked up by name in the loaded site and written into the
 * query as coordinates, and the answer's encoded line is decoded and measured in metres. For
 * refusals the log is captured as well, since each must leave one clean line that names its
 * status.
 */
#include <sstream>

#include "ServiceFixture.h"
#include "platform/core/Log.h"

namespace lotus::site::test {
namespace {

// The stream's default of six digits would round a longitude such as 114.12345 to 114.123, tens of
// metres away and beyond the 20 m allowed below.
std::string Text(LatLng p) {
  std::ostringstream out;
  out.precision(10);
  out << p.lat << "," << p.lng;
  return out.str();
}

std::string DirectionsPath(const std::string& origin, const std::string& destination,
                           const std::string& key = "demo-key") {
  return "/maps/api/directions/json?origin=" + origin + "&destination=" + destination + "&mode=walking&key=" + key;
}

class DirectionsTest : public ServiceTest {
 protected:
  LatLng PoiAt(const std::string& name) {
    for (const SitePoi& poi : service().site().pois)
      if (poi.name == name) return poi.position;
    // Marks the test as failed but lets it go on, because a function that returns a value cannot
    // use the ASSERT macros.
    ADD_FAILURE() << "no POI " << name;
    return {};
  }
};

TEST_F(DirectionsTest, RoutesBetweenAreasFollowTheWalkways) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"山門", "大雄寶殿"}, {"祈福牆🙏", "蓮池北岸觀蓮池"}, {"月洞門", "石燈籠"}, {"法物流通處", "萬佛塔"}};
  for (const auto& [from, to] : pairs) {
    const LatLng a = PoiAt(from), b = PoiAt(to);
    const Json answer = GetJson(DirectionsPath(Text(a), Text(b)));
    ASSERT_EQ(answer["status"], "OK") << from << " → " << to;
    ASSERT_EQ(answer["routes"].size(), 1u);
    const Json& route = answer["routes"][0];
    const auto points = DecodePolyline(route["overview_polyline"]["points"].get<std::string>());
    ASSERT_GE(points.size(), 3u) << from << " → " << to;
    EXPECT_LE(HaversineMetres(points.front(), a), 20) << from;
    EXPECT_LE(HaversineMetres(points.back(), b), 20) << to;
    // The line may begin and end a little away from the two places, so it can come out slightly
    // shorter than the direct distance. The upper bound of three times that distance catches
    // needless detours.
    const double straight = HaversineMetres(a, b), walked = PathMetres(points);
    EXPECT_GE(walked, straight - 20) << from << " → " << to;
    EXPECT_LE(walked, 3 * straight) << from << " → " << to;
    const double reported = route["legs"][0]["distance"]["value"].get<double>();
    // The allowance is 2 m plus one percent: a walk of 500 m may be reported 7 m off.
    EXPECT_NEAR(reported, walked, 2 + 0.01 * walked) << "the leg is as long as its drawn line";
  }
}

TEST_F(DirectionsTest, RefusalsNameTheirReasonInTheStatusAndTheLog) {
  const std::string gate = Text(PoiAt("山門")), island = Text(PoiAt("湖心亭"));
  // A missing key is refused like a wrong one. The island is a known place without a route in
  // either direction, 91 exceeds the highest latitude, and "NaN" has to be caught although many
  // number parsers accept it. The percent codes decode to control bytes, which must not reach the
  // log.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {DirectionsPath(gate, island, "wrong-key"), "REQUEST_DENIED"},
      {"/maps/api/directions/json?origin=" + gate + "&destination=" + gate, "REQUEST_DENIED"},
      {DirectionsPath(gate, island), "ZERO_RESULTS"},
      {DirectionsPath(island, gate), "ZERO_RESULTS"},
      {DirectionsPath("22.4000,114.0000", gate), "ZERO_RESULTS"},
      {DirectionsPath(gate, "22.2989,114.0400"), "ZERO_RESULTS"},
      {DirectionsPath("abc", gate), "INVALID_REQUEST"},
      {DirectionsPath("22.3", gate), "INVALID_REQUEST"},
      {DirectionsPath("22.3,114,1", gate), "INVALID_REQUEST"},
      {DirectionsPath("91,114", gate), "INVALID_REQUEST"},
      {DirectionsPath(gate, "NaN,114"), "INVALID_REQUEST"},
      {DirectionsPath(gate, ""), "INVALID_REQUEST"},
      {DirectionsPath("%00%0A%1B[2J", gate), "INVALID_REQUEST"},
      {"/maps/api/directions/json?origin=" + gate + "&mode=walking&key=demo-key", "INVALID_REQUEST"},
      {"/maps/api/directions/json?origin=" + gate + "&destination=" + gate + "&mode=driving&key=demo-key",
       "INVALID_REQUEST"},
  };
  std::vector<std::string> lines;
  std::mutex linesMutex;
  Log::SetSink([&](LogLevel, std::string_view line) {
    std::lock_guard lock(linesMutex);
    lines.emplace_back(line);
  });
  for (const auto& [path, status] : cases) {
    {
      // The lock ends with this block. Held during the request, it would block the sink while the
      // test waits for the answer.
      std::lock_guard lock(linesMutex);
      lines.clear();
    }
    const Json answer = GetJson(path);
    EXPECT_EQ(answer["status"], status) << path;
    EXPECT_EQ(answer["routes"], Json::array()) << path;
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(lines.size(), 1u) << path;
    EXPECT_NE(lines[0].find(status), std::string::npos) << lines[0];
    // Read as unsigned, since bytes of UTF-8 text from 0x80 up would be negative in a signed char
    // and fail the check.
    for (unsigned char c : lines[0]) EXPECT_GE(c, 0x20) << "a control byte in the log line for " << path;
  }
  Log::Reset();
}

}  // namespace
}  // namespace lotus::site::test
