#pragma once
// Where the app keeps things: its persistent data folder (photos) and its resources (assets).
#include <string>

namespace lotus {

struct Application {
  std::string persistentDataPath = ".";
  std::string assetsPath = "assets";

  static Application& Current();
  // A resource path below the assets folder ("watermark/watermark_1" → assets/watermark/watermark_1).
  std::string AssetPath(const std::string& relative) const { return assetsPath + "/" + relative; }
};

}  // namespace lotus
