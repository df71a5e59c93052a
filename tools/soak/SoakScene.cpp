/*
 * Holds the table of scenes a soak can open and turns an entry into the script that the runner
 * plays. SoakScenes builds the table once, FindSoakScene looks up an entry by name, and SoakScript
 * writes the lines in playing order: host, language, the scene's set-up, its opening, a check that
 * it opened, then the soak directive. JSON content passes through Quote on its way into a script
 * line.
 */
#include "tools/soak/SoakScene.h"

namespace lotus::soak {

namespace {

// Each resultList is a string that itself holds a JSON array, hence the backslashes inside the raw
// literal. Quote escapes them once more for the script, and the tokenizer takes that layer off
// again.
const char* kQuiz =
    R"({"id":0,"title":"翠嵐淨苑小知識","questionList":[)"
    R"({"textContent":"蓮花常生長在哪裡？","resultList":"[\"池塘水中\", \"沙漠\", \"高山雪地\"]","resultIndex":0},)"
    R"({"textContent":"浴佛節以甚麼澆灌佛像？","resultList":"[\"香湯\", \"牛奶\"]","resultIndex":0},)"
    R"({"textContent":"山門有幾道門？","resultList":"[\"一\", \"三\", \"五\", \"七\"]","resultIndex":1}]})";

const char* kCatch =
    R"({"seriesId":7,"maxFlowerCount":5,"flowerList":[{"flowerId":3,"flowerColor":"#F2A0B4"},)"
    R"({"flowerId":5,"flowerColor":"#FFD24A"},{"flowerId":8,"flowerColor":"#8EC8F0"}]})";

// The script quotes a payload the way the tokenizer reads it back.
std::string Quote(const std::string& text) {
  // Quotes and backslashes get a backslash in front, so a"b\c becomes "a\"b\\c". Line breaks are
  // not escaped, so the text must hold none: a script has one directive a line.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

const std::vector<SoakScene>& SoakScenes() {
  // Built on the first call and kept until the program ends, so pointers to its entries stay
  // valid.
  static const std::vector<SoakScene> scenes = {
      {"EmptyScene", "OpenEmptyScene", "", false, {}},
      {"MainScene", "OpenMainScene", "", false,
       {"ar tracking", "camera-asset ar/reference_photo_portrait.png", "tracked-picture lotus"}},
      {"PhotoScene", "OpenPhotoScene", "", false, {"ar unsupported", "camera-asset site/pictures/bamboo.jpg"}},
      {"Q&AScene", "OpenQnAScene", kQuiz, false, {"ar unsupported"}},
      {"CatchScene", "OpenCatchScene", kCatch, false, {"ar unsupported", "camera-asset site/pictures/bamboo.jpg"}},
      {"BalloonScene", "OpenBalloonScene", "", false, {"ar tracking", "camera-asset site/pictures/mountain.jpg"}},
      {"RunnerScene", "OpenRunnerScene", "", false, {}},
      {"PartScene", "OpenPartScene", "", false, {"ar tracking", "camera-asset site/pictures/bamboo.jpg"}},
      {"PourWaterScene", "OpenPourWaterScene", "", false, {"camera-asset site/pictures/hall.jpg", "mic silence"}},
      {"CoupletScene", "OpenCoupletScene", "", false, {"camera-asset site/pictures/hall.jpg", "mic silence"}},
      {"ARTourScene", "OpenARTourScene", "", false,
       {"ar unsupported", "camera-asset site/pictures/bamboo.jpg",
        "send SetLotusPopUpContent " + Quote(R"({"title":"蓮池","content":"池邊請慢行。","buttontext":"好的"})"),
        "send SetARTourCardContent " + Quote(R"({"title":"大雄寶殿","content":"殿內供奉釋迦牟尼佛。","buttontext":"看更多"})")}},
      {"ARNaviScene", "OpenARNaviScene", "", true,
       {"send SetAPIDomain ${SITE}", "send SetUserID 42", "send SetUserSession soak-session", "ar tracking",
        "camera-asset site/pictures/gate.jpg", "location running", "at 22.298 113.9979611", "face 0"}},
  };
  return scenes;
}

// The name must match exactly, including case.
const SoakScene* FindSoakScene(const std::string& name) {
  for (const SoakScene& scene : SoakScenes())
    if (scene.name == name) return &scene;
  return nullptr;
}

std::string SoakScript(const SoakScene& scene, const std::string& soakDirective) {
  std::string script =
      "host SetAndroidClassName com.lotusar.demo.HostActivity\n"
      "host SetAndroidActivityName instance\n"
      "send ChangeLanguage zh_TW\n";
  // Set-up lines go in as they stand, so a payload in one must already be quoted in the table.
  // openPayload is the opposite: it is quoted below, and quoting it in the table would do so
  // twice.
  for (const std::string& line : scene.setUp) script += line + "\n";
  script += "send " + scene.openCommand + (scene.openPayload.empty() ? "" : " " + Quote(scene.openPayload)) + "\n";
  script += "expect-scene " + Quote(scene.name) + " within 5\n";
  // The site argument is written only for scenes with the site flag, the same flag by which
  // RunSoak sets a site file.
  script += soakDirective + (scene.site ? " ${SITE}" : "") + "\n";
  return script;
}

}  // namespace lotus::soak
