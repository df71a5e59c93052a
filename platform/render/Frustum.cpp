#include "platform/render/Frustum.h"

namespace lotus {

Frustum::Frustum(const Projection& p) {
  // View-space planes n·q + d >= 0 inside; q = view coordinates of world point x, so in world space
  // the normal is the view normal turned into world axes and d shifts by the camera's position.
  struct ViewPlane {
    Vector3 n;
    float d;
  };
  ViewPlane view[6];
  if (p.orthographic) {
    view[0] = {{1, 0, 0}, p.halfWidth};
    view[1] = {{-1, 0, 0}, p.halfWidth};
    view[2] = {{0, 1, 0}, p.halfHeight};
    view[3] = {{0, -1, 0}, p.halfHeight};
  } else {
    // x / (halfWidth z) + shiftX within [-1, 1], and the same for y.
    view[0] = {{1, 0, (1 + p.shiftX) * p.halfWidth}, 0};
    view[1] = {{-1, 0, (1 - p.shiftX) * p.halfWidth}, 0};
    view[2] = {{0, 1, (1 + p.shiftY) * p.halfHeight}, 0};
    view[3] = {{0, -1, (1 - p.shiftY) * p.halfHeight}, 0};
  }
  view[4] = {{0, 0, 1}, -p.nearPlane};
  view[5] = {{0, 0, -1}, p.farPlane};
  for (int i = 0; i < 6; ++i) {
    const Vector3 n = p.right * view[i].n.x + p.up * view[i].n.y + p.forward * view[i].n.z;
    planes_[i] = {n, view[i].d - Dot(n, p.position)};
  }
}

bool Frustum::Intersects(const Bounds& box) const {
  if (!box.finite()) return false;
  for (const Plane& plane : planes_) {
    // The corner furthest along the plane's normal decides: if even it is outside, the box is.
    const Vector3 corner{box.center.x + (plane.normal.x >= 0 ? box.extents.x : -box.extents.x),
                         box.center.y + (plane.normal.y >= 0 ? box.extents.y : -box.extents.y),
                         box.center.z + (plane.normal.z >= 0 ? box.extents.z : -box.extents.z)};
    if (Dot(plane.normal, corner) + plane.offset < 0) return false;
  }
  return true;
}

}  // namespace lotus
