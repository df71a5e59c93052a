#pragma once
// A polyline drawn as a ribbon that turns to face the camera: a quad between each pair of consecutive
// points, its width and colour interpolated from start to end by the distance along the line. The
// texture (if the material has one) runs u from 0 at the start to 1 at the end and v across.
#include <vector>

#include "platform/render/Renderer.h"

namespace lotus {

class LineRenderer : public Behaviour<LineRenderer, Renderer> {
 public:
  bool useWorldSpace = true;  // false: the positions are in the object's local space
  float startWidth = 1;       // world units; negative counts as 0
  float endWidth = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();

  // Points that are not finite are kept (so indices stay) but drawing skips them; each such call logs.
  void SetPositions(const std::vector<Vector3>& positions);
  void SetPosition(int index, const Vector3& position);  // an index out of range is logged and ignored
  Vector3 GetPosition(int index) const;                   // zero out of range
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count);  // new points are at the origin; negative counts as 0
  const std::vector<Vector3>& positions() const { return positions_; }

  Bounds bounds() const override;
  // Also transparent when either end colour is translucent, so fading lines blend.
  bool transparent() const override;
  void Draw(const RenderPass& pass) const override;

 private:
  std::vector<Vector3> WorldPoints() const;
  std::vector<Vector3> positions_;
};

}  // namespace lotus
