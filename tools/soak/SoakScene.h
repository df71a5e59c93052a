#pragma once
// The twelve scenes as a soak opens them: the command that opens each (with the content it needs), the
// device set-up a visitor would bring to it, and whether it needs the demo site service.
#include <string>
#include <vector>

namespace lotus::soak {

struct SoakScene {
  std::string name;         // the scene's name, as the module loads it
  std::string openCommand;  // the host command that opens it
  std::string openPayload;  // the content that command carries (empty for most)
  bool site = false;        // the navigation scene talks to the site's POI list and directions
  std::vector<std::string> setUp;  // runner lines played before the scene opens
};

const std::vector<SoakScene>& SoakScenes();
// Nothing when no scene has that name.
const SoakScene* FindSoakScene(const std::string& name);

// The script that names the host, opens the scene and hands the rest to the directive `soakDirective`
// (which receives the site's address as its argument when the scene has one).
std::string SoakScript(const SoakScene& scene, const std::string& soakDirective);

}  // namespace lotus::soak
