#pragma once
// Draws the mesh of its object's MeshFilter with its material: vertex colour × material colour ×
// texture, unlit; a material that clips above a height (Material::clipAboveProperty) is cut there.
#include <array>
#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace lotus {

class MeshFilter;
struct WorldMatrix;

class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {
 public:
  Bounds bounds() const override;
  void Draw(const RenderPass& pass) const override;

 private:
  std::shared_ptr<Mesh> mesh() const;
  // A mesh's problems are logged once per mesh and shape, not once per frame.
  void Report(const std::shared_ptr<Mesh>& mesh) const;
  void DrawBelow(const RenderPass& pass, const DrawState& state, const WorldMatrix& world, const Mesh& mesh,
                 std::array<int, 3> triangle, float height) const;

  mutable std::weak_ptr<const Mesh> checked_;
  mutable std::size_t checkedVertices_ = 0, checkedIndices_ = 0;
};

}  // namespace lotus
