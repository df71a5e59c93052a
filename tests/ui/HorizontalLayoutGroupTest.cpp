#include "platform/ui/HorizontalLayoutGroup.h"

#include <gtest/gtest.h>

#include "ui/UiFixture.h"

namespace lotus {
namespace {

class HorizontalLayoutGroupTest : public test::UiFixture {};

TEST_F(HorizontalLayoutGroupTest, ActiveChildrenStandInOneCentredRowInSiblingOrder) {
  RectTransform* row = AddRect("Row", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 80});
  auto* group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  group->spacing = 10;
  // Anchored anywhere and pivoted anywhere: the row puts each at the centre line all the same.
  RectTransform* a = AddRect("A", &row->gameObject(), {0, 0}, {0, 0}, {0, 0}, {300, 300}, {40, 40});
  RectTransform* hidden = AddRect("Hidden", &row->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 10});
  hidden->gameObject().SetActive(false);
  RectTransform* b = AddRect("B", &row->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10});
  RectTransform* c = AddRect("C", &row->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {60, 30});
  group->Arrange();
  // Width 40 + 10 + 20 + 10 + 60 = 140, from -70 to 70.
  EXPECT_TRUE(test::Near(a->anchoredPosition(), {-70, -20}));
  EXPECT_TRUE(test::Near(b->anchoredPosition(), {-10, 0}));
  EXPECT_TRUE(test::Near(c->anchoredPosition(), {70, 0}));

  // A child that grows moves the rest at the next late step.
  b->SetSizeDelta({80, 10});
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(test::Near(c->anchoredPosition(), {100, 0}));
}

}  // namespace
}  // namespace lotus
