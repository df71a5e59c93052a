#pragma once
// Clipping of triangles against the view volume in homogeneous clip space, before the divide by w, so a
// triangle that reaches behind the camera keeps only its visible part instead of folding over.
#include <array>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace lotus {

// A vertex as the rasteriser takes it: clip-space position (see Projection.h), texture coordinates
// and colour. Everything is interpolated linearly in clip space, which is exact for a plane cut.
struct ClipVertex {
  Vector4 position{};
  Vector2 uv{};
  Color color = Color::White();
};

// A convex polygon: a triangle cut by six planes has at most nine corners.
struct ClipPolygon {
  static constexpr int kCapacity = 12;
  std::array<ClipVertex, kCapacity> vertices;
  int count = 0;
};

// The part of a convex polygon inside -w <= x, y <= w and 0 <= z <= w, in the same winding; count 0
// when nothing is left (or fewer than three corners were given). Vertices that are not finite give an
// empty polygon. A cut point depends only on the two ends of its edge, never on which polygon the edge
// belongs to, so neighbours that share an edge are cut at exactly the same point.
ClipPolygon ClipConvex(ClipPolygon polygon);
// The same into `out`, with `scratch` for the steps between: for a caller that keeps both, since a
// polygon is a few hundred bytes to make and copy.
void ClipConvex(const ClipPolygon& polygon, ClipPolygon& out, ClipPolygon& scratch);
// Whether all the corners lie beyond one and the same of those planes, so that clipping leaves nothing
// of them: a cheap test that lets a caller drop what lies wholly outside the view before any work on it.
bool OutsideView(const ClipVertex* corners, int count);
bool OutsideView(const Vector4* positions, int count);
// Whether ClipConvex would give the polygon back as it is (three corners or more, all finite and
// inside), so a caller may draw it without the copies.
bool InsideViewVolume(const ClipPolygon& polygon);
ClipPolygon ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

}  // namespace lotus
