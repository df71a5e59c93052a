#include "tools/soak/SoakActions.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace lotus::soak {

namespace {

host::Token Arg(std::string text) { return host::Token{std::move(text), true, 1}; }

SoakStep Step(std::string directive, std::vector<std::string> args) {
  SoakStep step{std::move(directive), {}};
  for (std::string& a : args) step.args.push_back(Arg(std::move(a)));
  return step;
}

// Every command the bridge registers that does not leave the scene; the scene-opening ones come
// through reloads and detours only, so that the soak stays on the scene it is soaking.
const std::vector<std::string> kStayingCommands = {
    "InitializeARConfig", "SetLogEnabled_APIBridge", "ChangeLanguage", "RequestScreenshot",
    "SetOrientation",     "FlipCamera",              "SetARTourCardContent", "SetLotusPopUpContent",
    "QnASceneAROn",       "SetAPIDomain",            "SetUserID",  "SetUserSession",
    "SetHeading",         "NaviDebug"};

const std::vector<std::string> kOpeningCommands = {
    "OpenEmptyScene",  "OpenMainScene",    "OpenPhotoScene",     "OpenQnAScene",    "OpenCatchScene",
    "OpenBalloonScene", "OpenPartScene",   "OpenRunnerScene",    "OpenCoupletScene", "OpenPourWaterScene",
    "OpenARTourScene", "OpenARNaviScene"};

constexpr std::size_t kLongestText = 200000;

// A runner line of ours, well formed by construction.
SoakStep Line(const std::string& line) {
  std::vector<host::Token> tokens;
  std::string error;
  host::Tokenize(line, tokens, error);
  return {tokens.empty() ? std::string() : tokens[0].text, {tokens.empty() ? tokens.end() : tokens.begin() + 1, tokens.end()}};
}

std::string Format(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

std::vector<SoakStep> ResetSteps(const SoakScene& scene, const std::string& siteAddress) {
  // The bridge keeps what the host stored until it is overwritten, and a text field keeps the room of
  // the longest text it held: each stored text is made as long as the stream's longest first, then set
  // back to a small one, so that every sample sees the same room whenever the stream sent its longest.
  const std::pair<const char*, std::string> stored[] = {
      {"ChangeLanguage", "zh_TW"}, {"SetUserSession", "soak-session"}, {"SetAPIDomain", siteAddress},
      {"InitializeARConfig", ""}, {"SetARTourCardContent", "{}"}, {"SetLotusPopUpContent", "{}"}};
  std::vector<SoakStep> steps;
  for (const auto& [command, small] : stored) {
    steps.push_back(Step("send", {command, std::string(kLongestText, 'x')}));
    steps.push_back(Step("send", {command, small}));
  }
  // The phone goes back to how the scene's set-up finds it, before that set-up runs again.
  for (const char* line : {"camera none", "mic off", "tracked-picture none", "location running",
                           "at 22.298 113.9979611", "face 0", "tilt 0 0", "orientation Portrait", "focus gained"})
    steps.push_back(Line(line));
  for (std::string line : scene.setUp) {
    for (std::size_t at; (at = line.find("${SITE}")) != std::string::npos;) line.replace(at, 7, siteAddress);
    steps.push_back(Line(line));
  }
  steps.push_back(Step("send", {scene.openCommand, scene.openPayload}));
  steps.push_back(Step("wait", {"3"}));
  // Drawn once, so that the screen's buffers, which the first drawn frame makes, are there every time.
  steps.push_back(Step("screenshot", {"sample.png"}));
  return steps;
}

SoakActionStream::SoakActionStream(const SoakScene& scene, std::uint64_t seed, std::string siteAddress,
                                   int screenWidth, int screenHeight)
    : scene_(scene),
      random_(seed ^ std::hash<std::string>{}(scene.name)),
      siteAddress_(std::move(siteAddress)),
      width_(screenWidth),
      height_(screenHeight) {}

bool SoakActionStream::Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

std::string SoakActionStream::Pick(const std::vector<std::string>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_)];
}

std::string SoakActionStream::Number(double min, double max) {
  return Format(std::uniform_real_distribution<double>(min, max)(random_));
}

std::string SoakActionStream::Pixel(bool vertical) { return Number(0, vertical ? height_ - 1 : width_ - 1); }

std::string SoakActionStream::OddNumber() {
  return Pick({"1e308", "-1e309", "99999999999999999999999", "-2147483649", "2147483648", "NaN", "nan", "Infinity",
               "-inf", "0x1F", "-0", "1.5", " 7 ", "+3", "1e-400", "", "12abc", "٣", "１２"});
}

std::string SoakActionStream::OddText() {
  switch (std::uniform_int_distribution<int>(0, 6)(random_)) {
    case 0: return "";
    case 1: return " ";
    // Long texts come in a few sizes: a text field keeps the room its longest text took, so sizes drawn
    // from a range would show a high-water mark creeping up for hours, which is no leak.
    case 2: return std::string(std::stoul(Pick({"1000", "65536", "200000"})), 'x');
    case 3: return "\xff\xfe\xc0\xaf\xed\xa0\x80";  // not UTF-8: a lone byte, an overlong form, a surrogate
    case 4: return "line1\nline2\r\n\tline3";
    case 5: return "\\?/\\?/\\?/";
    default: return "蓮花😀" + std::string(std::uniform_int_distribution<std::size_t>(0, 40)(random_), '#');
  }
}

std::string SoakActionStream::BadJson() {
  switch (std::uniform_int_distribution<int>(0, 11)(random_)) {
    case 0: return "{";
    case 1: return R"({"title":)";
    case 2: return "null";
    case 3: return "[1, 2, 3]";
    case 4: return R"("just a text")";
    case 5: return std::string(3000, '[') + std::string(3000, ']');
    case 6: return R"({"questionList":"not a list","flowerList":{"a":1},"maxFlowerCount":"5"})";
    case 7: return R"({"questionList":[1,null,{"resultList":"[\"a\"","resultIndex":99}],"id":1e308})";
    case 8: return R"({"maxFlowerCount":-3,"flowerList":[{"flowerId":"x","flowerColor":"#GGGGGG"},{"flowerColor":12}]})";
    case 9: return R"({"title":1e999,"content":[],"buttontext":{"x":true}})";
    case 10: return R"({"title":"\ud800","content":"\u0000","buttontext":"ok"} trailing)";
    default: return OddText();
  }
}

SoakStep SoakActionStream::Send(const std::string& name, const std::string& payload) {
  return Step("send", {name, payload});
}

SoakStep SoakActionStream::OpenScene() { return Send(scene_.openCommand, scene_.openPayload); }

SoakAction SoakActionStream::HostCommand() {
  const std::string name = Pick(kStayingCommands);
  const bool malformed = Chance(0.5);
  std::string payload;
  if (name == "InitializeARConfig") payload = malformed ? OddText() : "a=1\nb=2";
  else if (name == "SetLogEnabled_APIBridge") payload = malformed ? Pick({"yes", "", "1", "TRUE\nfalse"}) : Pick({"true", "TRUE", "false"});
  else if (name == "ChangeLanguage") payload = malformed ? OddText() : Pick({"zh_TW", "zh_CN", "en"});
  else if (name == "RequestScreenshot") payload = malformed ? Pick({"x", "3", "-1", "99999999999999999999"}) : Pick({"1", "2", "0"});
  else if (name == "SetOrientation")
    payload = malformed ? Pick({"portrait", "Sideways", ""}) : Pick({"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "AutoRotation"});
  else if (name == "FlipCamera") payload = malformed ? OddText() : "";
  else if (name == "SetARTourCardContent" || name == "SetLotusPopUpContent")
    payload = malformed ? BadJson() : R"({"title":"竹林小徑","content":"沿小徑走約五分鐘。","buttontext":"好"})";
  else if (name == "QnASceneAROn") payload = malformed ? Pick({"maybe", "", "1"}) : Pick({"true", " FALSE ", "True"});
  else if (name == "SetAPIDomain") return BadDomain();
  else if (name == "SetUserID") payload = malformed ? OddNumber() : Pick({"42", "-1", "7"});
  else if (name == "SetUserSession") payload = malformed ? OddText() : "soak-session";
  else if (name == "SetHeading") payload = malformed ? OddNumber() : Number(-720, 720);
  else if (name == "NaviDebug") payload = malformed ? OddText() : Pick({"true", "false", ""});
  // A screenshot encodes a whole screen: a few of them, not one a second.
  if (name == "RequestScreenshot" && !Chance(0.1)) return {"host command", {Send("SetHeading", Number(0, 360))}};
  return {malformed ? "malformed command" : "host command", {Send(name, payload)}};
}

SoakAction SoakActionStream::MalformedMessage() {
  std::string text;
  switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
    case 0: text = "OpenMainScene"; break;                             // no separator
    case 1: text = "\\?/payload without a name"; break;
    case 2: text = Pick({"OpenNowhere", "openmainscene", "SetHeadings", "UnityRecieveMessage"}) + "\\?/1"; break;
    case 3: text = OddText() + "\\?/" + OddText(); break;
    case 4: text = "SetHeading\\?/1\\?/2"; break;
    default: text = std::string(70000, 'N') + "\\?/" + BadJson(); break;
  }
  return {"malformed command", {Step("raw", {text})}};
}

SoakAction SoakActionStream::ChannelCall() {
  switch (std::uniform_int_distribution<int>(0, 4)(random_)) {
    case 0: return {"channel call", {Step("host", {"SetLogEnabled", Pick({"true", "false", "maybe", ""})}),
                                     Step("host", {"SetLogEnabled", "true"})}};
    case 1: return {"channel call", {Step("host", {"UnityRecieveMessage", OddText()})}};
    case 2: return {"channel call", {Step("call", {Pick({"NoSuchObject", "APIBridge", ""}), Pick({"Nothing", "UnityRecieveMessage", ""}), OddText()})}};
    case 3:
      // Events sent while the host's activity is unnamed are lost; the names come back at once.
      return {"channel call", {Step("host", {"SetAndroidClassName", Pick({"", "com.nowhere.Activity"})}),
                               Step("frames", {"3"}),
                               Step("host", {"SetAndroidClassName", "com.lotusar.demo.HostActivity"}),
                               Step("host", {"SetAndroidActivityName", "instance"})}};
    default: return {"channel call", {Step("call", {"UnityInterfaceManager", "UnityRecieveMessage", "SetHeading\\?/45"})}};
  }
}

SoakAction SoakActionStream::Fingers() {
  switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
    case 0:
    case 1: return {"touch", {Step("tap", {Pixel(false), Pixel(true)})}};
    case 2: return {"drag", {Step("drag", {Pixel(false), Pixel(true), Pixel(false), Pixel(true), Number(0, 1.5)})}};
    case 3: {
      // Both fingers stay on the screen: the centre keeps half the wider spread from either edge.
      const double from = std::uniform_real_distribution<double>(0, width_ * 0.8)(random_);
      const double to = std::uniform_real_distribution<double>(0, width_ * 0.8)(random_);
      const double half = std::max(from, to) / 2 + 1;
      return {"pinch", {Step("pinch", {Number(half, width_ - 1 - half), Pixel(true), Format(from), Format(to), Number(0, 1.5)})}};
    }
    case 4: {
      // Fingers that go down and up out of order, some never lifted until later.
      SoakAction a{"touch", {}};
      const int n = std::uniform_int_distribution<int>(1, 6)(random_);
      for (int i = 0; i < n; ++i)
        a.steps.push_back(Step("touch", {std::to_string(std::uniform_int_distribution<int>(0, 9)(random_)),
                                         Pick({"down", "move", "up"}), Pixel(false), Pixel(true)}));
      return a;
    }
    default: return {"touch", {Step("key", {Pick({"down", "up"}), Pick({"Escape", "Space", "Return", "a", "LeftArrow"})})}};
  }
}

SoakAction SoakActionStream::Device() {
  switch (std::uniform_int_distribution<int>(0, 11)(random_)) {
    case 0:
    case 1: return {"heading", {Step("face", {Number(0, 359.999)})}};
    case 2: return {"heading", {Step("tilt", {Number(-80, 80), Number(-60, 60)})}};
    case 3: return {"position", {Step("at", {Number(22.297, 22.301), Number(113.997, 114.003)})}};
    case 4: return {"position", {Step("walk", {Number(22.297, 22.301), Number(113.997, 114.003), Number(0.5, 3)})}};
    case 5: return {"position", {Step("at", {Pick({"22.40", "-89.9", "0"}), Pick({"114.10", "179.99", "0"})}),
                                 Step("wait", {Number(0, 3)}), Step("at", {"22.298", "113.9979611"})}};
    case 6:
      return {"location", {Step("location", {Pick({"off", "failed", "initialising"})}), Step("wait", {Number(0, 4)}),
                           Step("location", {"running"})}};
    case 7: return {"orientation", {Step("orientation", {Pick({"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "FaceUp", "FaceDown", "Unknown"})})}};
    case 8: return {"camera", {Step("camera-asset", {Pick({"site/pictures/bamboo.jpg", "site/pictures/gate.jpg", "ar/reference_photo_portrait.png", "site/pictures/lotus.png"})})}};
    case 9: return {"camera", {Step("tracked-picture", {Pick({"lotus", "none"})})}};
    case 10: return {"device", {Step("mic", {Pick({"silence", "off"})}), Step("wait", {Number(0, 2)}), Step("mic", {"tone", Number(100, 800), Number(0, 0.05)})}};
    default:
      if (Chance(0.5)) return {"device", {Step("shake", {})}};
      return {"device", {Step("focus", {"lost"}), Step("wait", {Number(0, 2)}), Step("focus", {"gained"})}};
  }
}

SoakAction SoakActionStream::Reload() { return {"reload", {OpenScene(), Step("wait", {Number(0, 5)})}}; }

SoakAction SoakActionStream::Detour() {
  return {"reload", {Send(Pick(kOpeningCommands), ""), Step("wait", {Number(0, 3)}), OpenScene()}};
}

SoakAction SoakActionStream::BadDomain() {
  // Loopback and malformed only: a name to look up would wait on the resolver, not on the module.
  const std::string bad = Pick({"", "http://user:pw@127.0.0.1:1", "http://127.0.0.1:1", "ftp://127.0.0.1:1/x",
                                "http://[::1", "http://127.0.0.1:1/" + std::string(5000, 'd')});
  SoakAction a{"malformed command", {Send("SetAPIDomain", bad)}};
  if (!scene_.site) return a;
  // The navigation scene asks for the POI list as it opens: with a bad domain it must stay usable,
  // and after the good one comes back, a reload finds the list again.
  a.steps.push_back(OpenScene());
  a.steps.push_back(Step("wait", {Number(0, 6)}));
  a.steps.push_back(Send("SetAPIDomain", siteAddress_));
  a.steps.push_back(OpenScene());
  return a;
}

SoakAction SoakActionStream::Next() {
  const double r = std::uniform_real_distribution<double>(0, 100)(random_);
  // A drawn frame costs a whole software render: a few of them keep the renderer in the soak.
  if (r < 0.3) return {"screenshot", {Step("screenshot", {"soak.png"})}};
  if (r < 22) return {"time", {Step("wait", {Number(0.05, 2)})}};
  if (r < 26) return {"time", {Step("frames", {std::to_string(std::uniform_int_distribution<int>(1, 10)(random_))})}};
  if (r < 46) return Fingers();
  if (r < 60) return Device();
  if (r < 64) return {"camera flip", {Send("FlipCamera", ""), Step("wait", {Number(0, 2)})}};
  if (r < 66) return Reload();
  if (r < 66.5) return Detour();
  if (r < 88) return HostCommand();
  if (r < 94) return MalformedMessage();
  return ChannelCall();
}

}  // namespace lotus::soak
