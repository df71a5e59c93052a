#include "platform/render/RenderBackend.h"

#include "platform/render/Camera.h"

namespace lotus {

ClipPolygon QuadPolygon(const Vector4 clip[4], Rect uv) {
  const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
  ClipPolygon polygon;
  polygon.count = 4;
  for (std::size_t i = 0; i < 4; ++i) polygon.vertices[i] = {clip[i], uvs[i], Color::White()};
  return polygon;
}

void RenderBackend::DrawQuad(const Camera& camera, RenderTarget& target, const Vector3 worldCorners[4], Color color,
                             const Picture* texture, Rect uv, bool depthTest) {
  if (target.width() <= 0 || target.height() <= 0) return;
  std::string problem;
  const auto projection = Projection::Of(camera, target.width(), target.height(), &problem);
  if (!projection) {
    warn_(Cat("camera ", problem), Cat("DrawQuad: camera \"", camera.name(), "\" cannot render: ", problem));
    return;
  }
  DrawQuad(*projection, target, worldCorners, color, texture, uv, depthTest);
}

}  // namespace lotus
