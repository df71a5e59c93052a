#pragma once
// How a renderer's surface looks: a colour, an optional texture and whether it blends. Materials are
// shared between renderers through std::shared_ptr, so changing one changes every user.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/media/Picture.h"

namespace lotus {

enum class TextureFilter { Nearest, Bilinear };
// Clamp repeats the edge texels beyond 0..1; Repeat tiles the picture.
enum class TextureWrap { Clamp, Repeat };

struct Material {
  Color color = Color::White();
  std::shared_ptr<const Picture> texture;
  // Transparent surfaces blend by alpha, test depth without writing it and draw back to front after
  // every opaque one. Opaque surfaces ignore alpha.
  bool transparent = false;
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Clamp;
  // Named numbers that the surface's shading reads, as scene data and components set them.
  std::vector<std::pair<std::string, float>> floats;
  // When it names a float, nothing of the surface above that world height is drawn: a liquid's level
  // in its vessel. A name that is not set clips nothing.
  std::string clipAboveProperty;

  void SetFloat(std::string_view name, float value) {
    for (auto& [n, v] : floats)
      if (n == name) {
        v = value;
        return;
      }
    floats.emplace_back(std::string(name), value);
  }
  const float* FindFloat(std::string_view name) const {
    for (const auto& [n, v] : floats)
      if (n == name) return &v;
    return nullptr;
  }
  // 0 when it was never set.
  float GetFloat(std::string_view name) const {
    const float* v = FindFloat(name);
    return v != nullptr ? *v : 0.0f;
  }
};

}  // namespace lotus
