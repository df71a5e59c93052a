#pragma once
// A ring lying flat (its axis vertical): `numSegments` steps around the ring, `numTubes` around the
// tube, so numSegments × numTubes vertices and six triangle indices per vertex; the last segment and
// the last tube step close onto the first. Vertex i·T + j stands at segment angle 2π·i/S and tube
// angle 2π·j/T. No texture coordinates.
#include <memory>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/render/Mesh.h"

namespace lotus {

// Empty (no vertices) unless both counts are at least 3 and their product stays below a million.
std::shared_ptr<Mesh> TorusMesh(float segmentRadius, float tubeRadius, int numSegments, int numTubes);
// The outward surface normal of each vertex of that mesh, in the same order.
std::vector<Vector3> TorusNormals(int numSegments, int numTubes);
// Darkens each vertex colour by how far its normal turns away from `towardsLight` (unit length), so an
// unlit renderer still shows the shape: full colour facing the light, `ambient` facing away.
void ShadeVertexColors(Mesh& mesh, const std::vector<Vector3>& normals, const Vector3& towardsLight, float ambient);

}  // namespace lotus
