/*
 * Turns a UI quad into the polygon and draw state that DrawPolygon takes.
 */
#include "platform/render/RenderBackend.h"

namespace lotus {

ClipPolygon QuadPolygon(const Vector4 clip[4], Rect uv) {
  // Follows the corner order of `clip`: the unit rect gives (0,0), (0,1), (1,1), (1,0).
  const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
  ClipPolygon polygon;
  polygon.count = 4;
  // White, since QuadState carries the quad's colour as the tint, which multiplies the vertex
  // colour.
  for (std::size_t i = 0; i < 4; ++i) polygon.vertices[i] = {clip[i], uvs[i], Color::White()};
  return polygon;
}

DrawState QuadState(const Picture* texture, Color color, bool depthTest) {
  DrawState state;
  state.texture = texture;
  state.tint = color;
  state.depthTest = depthTest;
  state.depthWrite = false;
  state.blend = true;
  return state;
}

}  // namespace lotus
