// The layout follows every change of a parent, active or not, and the Render phase's refresh, which
// only visits active rects, leaves no plain Transform behind once its object is active again.
#include <gtest/gtest.h>

#include <functional>

#include "platform/device/Device.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

using test::Near;

struct Box {
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{0, 0}, size{400, 300};
};

// A parent, a child stretched inside it with insets, and a grandchild hung from the child's top-right.
struct Tree {
  RectTransform* parent;
  RectTransform* child;
  RectTransform* grandchild;
};

class RectRefreshTest : public test::UiFixture {
 protected:
  Tree Build(const Box& b, SceneObject* under = nullptr) {
    Tree t;
    t.parent = AddRect("Parent", under != nullptr ? under : canvasObject, b.anchorMin, b.anchorMax, b.pivot, b.position,
                       b.size);
    t.child = AddRect("Child", &t.parent->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {-40, -60});
    t.grandchild = AddRect("Grandchild", &t.child->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30});
    return t;
  }
  // The child and grandchild of `got` are where a tree built directly in the final state has them.
  static void ExpectSameLayout(const Tree& got, const Tree& fresh) {
    for (auto [g, f] : {std::pair{got.child, fresh.child}, std::pair{got.grandchild, fresh.grandchild}}) {
      SCOPED_TRACE(g->gameObject().name());
      // The plain Transform first: reading the rect would bring it up to date by itself.
      EXPECT_TRUE(Near(g->transform().localPosition(), f->transform().localPosition()));
      EXPECT_TRUE(Near(Vector2{g->rect().width, g->rect().height}, Vector2{f->rect().width, f->rect().height}));
      EXPECT_TRUE(Near(Vector2{g->rect().x, g->rect().y}, Vector2{f->rect().x, f->rect().y}));
    }
  }
};

struct ParentChange {
  const char* name;
  std::function<void(RectTransform&)> apply;
  Box after;
};

TEST_F(RectRefreshTest, ChildrenFollowEveryChangeOfTheirParentWhetherActiveOrNot) {
  Box moved, anchored, sized, pivoted;
  moved.position = {120, -80};
  anchored.anchorMin = {0, 0};
  anchored.anchorMax = {1, 0.5f};
  sized.size = {250, 500};
  pivoted.pivot = {0, 1};
  const ParentChange changes[] = {
      {"move", [](RectTransform& r) { r.SetAnchoredPosition({120, -80}); }, moved},
      {"anchors", [](RectTransform& r) { r.SetAnchors({0, 0}, {1, 0.5f}); }, anchored},
      {"size", [](RectTransform& r) { r.SetSizeDelta({250, 500}); }, sized},
      {"pivot", [](RectTransform& r) { r.SetPivot({0, 1}); }, pivoted},
  };
  for (const ParentChange& c : changes)
    for (bool hidden : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (hidden ? ", while inactive" : ", while active"));
      Tree tree = Build({});
      Step([] {});
      if (hidden) tree.parent->gameObject().SetActive(false);
      c.apply(*tree.parent);
      const Tree fresh = Build(c.after);
      ExpectSameLayout(tree, fresh);  // in the same frame, before any Render phase
      Step([] {});
      if (hidden) {
        tree.parent->gameObject().SetActive(true);
        Step([] {});
      }
      ExpectSameLayout(tree, fresh);
      engine.Destroy(&tree.parent->gameObject());
      engine.Destroy(&fresh.parent->gameObject());
      Step([] {});
    }
}

// What the layout cannot see happen (the screen's size) is caught up by the Render phase: at once for
// an active canvas, at the first Render phase after activation for one that was hidden meanwhile.
TEST_F(RectRefreshTest, AScreenResizeReachesActiveRectsAtTheNextRenderAndHiddenOnesOnceShownAgain) {
  Box corner;
  corner.anchorMin = corner.anchorMax = {1, 1};
  corner.pivot = {1, 1};
  corner.position = {-20, -20};
  SceneObject* otherCanvas = engine.CreateObject("Other canvas");
  otherCanvas->AddComponent<Canvas>();
  Tree shown = Build(corner);
  Tree hidden = Build(corner, otherCanvas);
  Step([] {});
  otherCanvas->SetActive(false);
  Step([] { Device::Current().SetScreenSize(720, 1280); });
  EXPECT_TRUE(Near(shown.parent->transform().localPosition(), {340, 620, 0})) << "the canvas's top-right corner";
  otherCanvas->SetActive(true);
  Step([] {});
  EXPECT_TRUE(Near(hidden.parent->transform().localPosition(), {340, 620, 0}));
  ExpectSameLayout(hidden, shown);
}

// Rects toggled, cloned and destroyed while listed leave the registry without a trace: nothing stale is
// reached (the sanitizer build checks), and a clone is laid out like its original.
TEST_F(RectRefreshTest, TogglingCloningAndDestroyingListedRectsKeepsTheRefreshSound) {
  Tree tree = Build({});
  for (int i = 0; i < 3; ++i) {
    tree.child->gameObject().SetActive(false);
    tree.child->gameObject().SetActive(true);
  }
  SceneObject* copy = engine.Instantiate(tree.parent->gameObject(), canvasObject);
  auto* copyChild = copy->FindChild("Child")->GetComponent<RectTransform>();
  engine.Destroy(&tree.grandchild->gameObject());
  Step([] {});
  tree.parent->SetSizeDelta({100, 100});
  Step([] {});
  EXPECT_EQ(tree.child->rect().width, 60);
  EXPECT_EQ(copyChild->rect().width, 360) << "the clone keeps its own parent's size";
  copy->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
  Step([] {});
  EXPECT_TRUE(Near(copyChild->transform().localPosition(), tree.child->transform().localPosition()));
}

}  // namespace
}  // namespace lotus
