/*
 * Cuts convex polygons down to the view volume, one plane after another, with signed distances
 * that need no divide by w. ClipConvex does the cutting and ClipTriangle feeds it; OutsideView and
 * InsideViewVolume use the same distances to tell beforehand that nothing or everything would
 * remain. A corner exactly on a plane has distance 0 and counts as inside throughout, which keeps
 * these tests in agreement with the cutting.
 */
#include "platform/render/ClipPolygon.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lotus {

namespace {

bool Finite(const ClipVertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z) &&
         std::isfinite(v.position.w) && std::isfinite(v.uv.x) && std::isfinite(v.uv.y);
}

// Signed distance to one boundary of the view volume; >= 0 inside.
float Distance(const Vector4& p, int plane) {
  switch (plane) {
    case 0: return p.w + p.x;
    case 1: return p.w - p.x;
    case 2: return p.w + p.y;
    case 3: return p.w - p.y;
    case 4: return p.z;
    default: return p.w - p.z;
  }
}

// The cut point, always measured from the inside end so both owners of an edge get the same bits.
ClipVertex Cut(const ClipVertex& inside, float dIn, const ClipVertex& outside, float dOut) {
  // With dIn = 3 and dOut = -1 this is 3 / 4, three quarters of the way to the outside end.
  const float t = dIn / (dIn - dOut);  // dIn >= 0 > dOut: finite, in [0, 1)
  return {LerpUnclamped(inside.position, outside.position, t), LerpUnclamped(inside.uv, outside.uv, t),
          LerpUnclamped(inside.color, outside.color, t)};
}

// One Sutherland–Hodgman step.
void ClipAgainst(const ClipPolygon& in, int plane, ClipPolygon& out) {
  // `out` must be another polygon than `in`, whose corners are still being read. Inside corners
  // are kept and the cut of a crossing edge is added between its two ends, so the winding stays.
  out.count = 0;
  for (int i = 0; i < in.count; ++i) {
    const ClipVertex& cur = in.vertices[i];
    const ClipVertex& next = in.vertices[(i + 1) % in.count];
    const float dc = Distance(cur.position, plane);
    const float dn = Distance(next.position, plane);
    if (dc >= 0) out.vertices[out.count++] = cur;
    if (dc >= 0 && dn < 0) out.vertices[out.count++] = Cut(cur, dc, next, dn);
    if (dc < 0 && dn >= 0) out.vertices[out.count++] = Cut(next, dn, cur, dc);
  }
}

bool Inside(const ClipPolygon& poly, int plane) {
  for (int i = 0; i < poly.count; ++i)
    if (Distance(poly.vertices[i].position, plane) < 0) return false;
  return true;
}

// True needs a single plane with all the corners beyond it. Corners beyond different planes give
// false even where the polygon misses the view, so false does not promise that anything is
// visible. No corners give false too.
template <typename Corner, typename PositionOf>
bool AllBeyondOnePlane(const Corner* corners, int count, PositionOf position) {
  for (int plane = 0; plane < 6; ++plane) {
    int beyond = 0;
    while (beyond < count && Distance(position(corners[beyond]), plane) < 0) ++beyond;
    if (count > 0 && beyond == count) return true;
  }
  return false;
}

}  // namespace

bool InsideViewVolume(const ClipPolygon& poly) {
  // The same limits as in ClipConvex, at most 12 - 6 = 6 corners, or the answer would differ from
  // what clipping gives.
  if (poly.count < 3 || poly.count > ClipPolygon::kCapacity - 6) return false;
  for (int i = 0; i < poly.count; ++i) {
    const ClipVertex& v = poly.vertices[i];
    if (!Finite(v)) return false;
    for (int plane = 0; plane < 6; ++plane)
      if (Distance(v.position, plane) < 0) return false;
  }
  return true;
}

namespace {
void CopyCorners(const ClipPolygon& from, ClipPolygon& to) {
  to.count = from.count;
  std::copy(from.vertices.begin(), from.vertices.begin() + from.count, to.vertices.begin());
}
}  // namespace

// `out` and `scratch` must be two polygons, and `polygon` must not be `out`, whose count is
// cleared before the input is read.
void ClipConvex(const ClipPolygon& polygon, ClipPolygon& out, ClipPolygon& scratch) {
  // Each plane adds at most one corner; refuse what could overflow the fixed capacity.
  out.count = 0;
  if (polygon.count < 3 || polygon.count > ClipPolygon::kCapacity - 6) return;
  for (int i = 0; i < polygon.count; ++i)
    if (!Finite(polygon.vertices[i])) return;
  // The steps go back and forth between the two, copying only the corners there are.
  CopyCorners(polygon, out);
  ClipPolygon* in = &out;
  ClipPolygon* next = &scratch;
  for (int plane = 0; plane < 6 && in->count > 0; ++plane) {
    if (Inside(*in, plane)) continue;
    ClipAgainst(*in, plane, *next);
    std::swap(in, next);
  }
  // An odd number of cuts leaves the result in `scratch`.
  if (in != &out) CopyCorners(*in, out);
  if (out.count < 3) out.count = 0;
}

ClipPolygon ClipConvex(ClipPolygon poly) {
  ClipPolygon out, scratch;
  ClipConvex(poly, out, scratch);
  return out;
}

bool OutsideView(const ClipVertex* corners, int count) {
  return AllBeyondOnePlane(corners, count, [](const ClipVertex& c) -> const Vector4& { return c.position; });
}

bool OutsideView(const Vector4* positions, int count) {
  return AllBeyondOnePlane(positions, count, [](const Vector4& p) -> const Vector4& { return p; });
}

ClipPolygon ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  ClipPolygon poly;
  poly.vertices[0] = a;
  poly.vertices[1] = b;
  poly.vertices[2] = c;
  poly.count = 3;
  return ClipConvex(poly);
}

}  // namespace lotus
