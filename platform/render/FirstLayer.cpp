/*
 * Keeps one finished full-target draw and hands it back when the same draw comes again. Key turns
 * the draw into bytes; Take compares them with the kept ones, and after a miss Worth tells whether
 * Keep should store the result. Worth counts its calls, so it must be asked once per draw.
 */
#include "platform/render/FirstLayer.h"

#include <cstring>

#include "platform/render/Rasterizer.h"

namespace lotus {

namespace {
// Takes the object's own bytes, so T must hold its value directly; a pointer would key the
// address.
template <typename T>
void Append(std::vector<std::uint8_t>& key, const T& value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  key.insert(key.end(), bytes, bytes + sizeof value);
}
}  // namespace

std::vector<std::uint8_t> FirstLayer::Key(const ClipPolygon& polygon, const DrawState& state, int w, int h) {
  std::vector<std::uint8_t> key;
  key.reserve(64 + static_cast<std::size_t>(polygon.count) * sizeof(ClipVertex));
  Append(key, w);
  Append(key, h);
  Append(key, state.texture->stamp());
  Append(key, state.texture->width);
  Append(key, state.texture->height);
  Append(key, state.filter);
  Append(key, state.wrap);
  Append(key, state.tint);
  Append(key, state.blend);
  Append(key, polygon.count);
  for (int i = 0; i < polygon.count; ++i) {
    const ClipVertex& v = polygon.vertices[static_cast<std::size_t>(i)];
    Append(key, v.position);
    Append(key, v.uv);
    Append(key, v.color);
  }
  return key;
}

bool FirstLayer::Take(const std::vector<std::uint8_t>& key, std::vector<Color32>& pixels,
                      std::uint64_t& written) const {
  if (key_.empty() || key != key_ || pixels.size() != pixels_.size()) return false;
  std::memcpy(static_cast<void*>(pixels.data()), pixels_.data(), pixels.size() * sizeof(Color32));
  written = written_;
  return true;
}

bool FirstLayer::Worth(const std::vector<std::uint8_t>& key) {
  // For one key in a row, the first call stores it with 0 repeats, the second counts 1, and the
  // third reaches 2 and gives true.
  if (key == last_) return ++repeats_ >= kRepeats;
  last_ = key;
  repeats_ = 0;
  return false;
}

void FirstLayer::Keep(const std::vector<std::uint8_t>& key, std::uint64_t textureStamp,
                      const std::vector<Color32>& pixels, std::uint64_t written) {
  key_ = key;
  stamp_ = textureStamp;
  pixels_ = pixels;
  written_ = written;
}

void FirstLayer::Forget(const Picture& texture) {
  // An empty key marks that nothing is kept, so Take refuses from here until the next Keep.
  if (!key_.empty() && texture.stamp() == stamp_) key_.clear();
}

}  // namespace lotus
