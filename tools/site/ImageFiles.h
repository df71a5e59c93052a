#pragma once
// A raster written as a PNG file (with its alpha) or a baseline JPEG file (alpha dropped).
#include <string>

#include "tools/site/Raster.h"

namespace lotus::site {

bool WritePng(const std::string& path, const Raster& raster, std::string* error);
bool WriteJpeg(const std::string& path, const Raster& raster, int quality, std::string* error);

}  // namespace lotus::site
