/*
 * Gives the site tests their file access and their independent measures of a route. Paths to
 * shipped files are built from the source folder fixed at compile time, so the tests do not depend
 * on the working directory. The polyline decoder lets a test check the encoder by a round trip.
 */
#pragma once
// What the site tests share: where the shipped site lives, a folder of their own, and the decoder
// of the encoded polyline format (the service only encodes).
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/site/LatLng.h"

namespace lotus::site::test {

inline std::string ShippedSiteFile() { return LOTUS_SOURCE_DIR "/assets/config/site.json"; }
inline std::string ShippedPicturesDir() { return LOTUS_SOURCE_DIR "/assets/site/pictures"; }
inline std::string ShippedIconsDir() { return LOTUS_SOURCE_DIR "/assets/site"; }

// Owns a fresh folder and deletes it with its contents at the end of its life. It cannot be
// copied, as two owners would delete the same folder.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lotus-site-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, std::string_view text) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::string path_;
};

// Returns an empty text when the file cannot be opened.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Throws on a text that ends inside a value or holds a byte outside the format's range.
inline std::vector<LatLng> DecodePolyline(std::string_view text) {
  std::vector<LatLng> points;
  std::size_t i = 0;
  auto value = [&]() -> std::int64_t {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 5) {
      if (i >= text.size() || shift > 60) throw std::runtime_error("polyline ends inside a value");
      const int chunk = static_cast<unsigned char>(text[i++]) - 63;
      if (chunk < 0 || chunk > 63) throw std::runtime_error("polyline byte out of range");
      // Five bits per byte, lowest first, with 0x20 marking that more follow. The lowest bit of
      // the result is the sign: "A" gives 2, so 1, and "@" gives 1, so -1.
      v |= static_cast<std::uint64_t>(chunk & 0x1f) << shift;
      if (chunk < 0x20) break;
    }
    return (v & 1) ? ~static_cast<std::int64_t>(v >> 1) : static_cast<std::int64_t>(v >> 1);
  };
  std::int64_t lat = 0, lng = 0;
  while (i < text.size()) {
    // Values are differences from the previous point, latitude first; summing them as integers
    // avoids drift.
    lat += value();
    lng += value();
    points.push_back({lat / 1e5, lng / 1e5});
  }
  return points;
}

inline double PathMetres(const std::vector<LatLng>& points) {
  double metres = 0;
  for (std::size_t i = 1; i < points.size(); ++i) metres += HaversineMetres(points[i - 1], points[i]);
  return metres;
}

}  // namespace lotus::site::test
