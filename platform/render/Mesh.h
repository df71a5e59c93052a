#pragma once
// Triangle geometry in an object's local space, shared between mesh filters through std::shared_ptr.
// `bounds` is what culling uses: call RecalculateBounds after changing the vertices (Quad and Cube do).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Bounds.h"

namespace lotus {

struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<Vector2> uv;     // empty, or one per vertex
  std::vector<Color> colors;   // empty (white), or one per vertex
  Bounds bounds;               // local space

  // The box around every finite vertex; a zero box at the origin when there is none.
  void RecalculateBounds();

  // What drawing would have to skip, in one sentence ("" when nothing): a triangle list that is not a
  // multiple of three, indices out of range, vertices that are not finite, uv or colour lists of the
  // wrong length (ignored), triangles with no area.
  std::string Problems() const;

  // A w × h rectangle in the local x/y plane, centred on the origin; uv (0, 0) at its bottom left.
  static std::shared_ptr<Mesh> Quad(float width, float height);
  // The unit cube centred on the origin, four vertices per face so each face has its own uv square.
  static std::shared_ptr<Mesh> Cube();
};

}  // namespace lotus
