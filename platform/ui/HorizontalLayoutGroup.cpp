#include "platform/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

void HorizontalLayoutGroup::Arrange() {
  std::vector<RectTransform*> row;
  float width = 0;
  for (SceneObject* child : gameObject().children()) {
    if (!child->activeSelf() || child->IsDestroying()) continue;
    if (RectTransform* r = child->GetComponent<RectTransform>()) {
      width += (row.empty() ? 0 : spacing) + r->sizeDelta().x;
      row.push_back(r);
    }
  }
  float x = -width / 2;
  for (RectTransform* r : row) {
    // Centre anchors, so the position is relative to this rect's centre whatever the template had.
    r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    const Vector2 pivot = r->pivot();
    r->SetAnchoredPosition({x + r->sizeDelta().x * pivot.x, (pivot.y - 0.5f) * r->sizeDelta().y});
    x += r->sizeDelta().x + spacing;
  }
}

}  // namespace lotus
