#pragma once
// Holds the mesh that the object's MeshRenderer draws.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

namespace lotus {

class MeshFilter : public Behaviour<MeshFilter> {
 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace lotus
