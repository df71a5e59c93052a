#pragma once
// The demo site's pictures, drawn from shapes so that they can be made again: the cover pictures
// (JPEG and PNG, a few hundred pixels wide) and the area icons (64 x 64 PNG with alpha).
#include <functional>
#include <string>
#include <vector>

#include "tools/site/Raster.h"

namespace lotus::site {

struct DemoPicture {
  std::string name;   // the file name; its extension picks the format
  bool icon = false;  // icons go in the folder itself, cover pictures in its pictures/ folder
  std::function<Raster()> draw;
};

const std::vector<DemoPicture>& DemoPictures();

// Writes every picture under folder (icons in it, covers in folder/pictures, both made when
// missing). False, with the reason in *error, at the first file that cannot be written.
bool WriteDemoPictures(const std::string& folder, std::string* error);

}  // namespace lotus::site
