#include "platform/render/SoftwareBackend.h"

#include <algorithm>
#include <iterator>

#include "platform/render/CameraClear.h"

namespace lotus {

void SoftwareBackend::Clear(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) {
  ClearDepthForCamera(camera, target);
  if (!target.consistent()) return;
  ColorClear clear = ColorClearFor(camera, projection);
  // Only inside a picture of this target is there a close that fills a clear still waiting (a backend
  // that draws through this one may not open its pictures here).
  if (std::find(open_.begin(), open_.end(), &target) == open_.end()) FillColor(clear, target);
  else if (clear.kind != ColorClear::Kind::None) rasterizer_.DeferClear(target, std::move(clear));
}

void SoftwareBackend::EndPicture(RenderTarget& target) {
  const auto last = std::find(open_.rbegin(), open_.rend(), &target);
  if (last != open_.rend()) open_.erase(std::next(last).base());
  if (std::find(open_.begin(), open_.end(), &target) == open_.end()) rasterizer_.Flush(target);
}

}  // namespace lotus
