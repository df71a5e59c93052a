/*
 * Places rects under a 400 x 300 parent and compares their size, local position and world corners
 * with values worked out by hand. Changes to a parent, an offset or the plain Transform are read
 * back with no frame run in between, so the layout has to be current at the moment it is read. The
 * tests also cover values that are refused, rects of no size, and moves to another parent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

using test::Near;

// A 400 x 300 parent, pivot centre, so its rect runs from (-200, -150) to (200, 150).
class RectLayoutTest : public test::UiFixture {
 protected:
  // With both anchors at one point, the size given is the rect's full size. The parent's centre
  // falls on the canvas centre (540, 960), which puts its bottom-left corner at (340, 810) in
  // world space.
  RectLayoutTest() { parent = AddRect("Parent", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}); }
  RectTransform* parent = nullptr;
};

// The inputs come first, then the expected results: rect is measured from the element's own pivot,
// local from the parent's pivot.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Rect rect;
  Vector2 local;
};

// Size is the anchor span times the parent's size, plus the size given. The rect starts at minus
// pivot times size. The local position is the point between the anchors picked by the pivot, plus
// the position. For the partial stretch, the width is 0.5 * 400 + 10 = 210 and local x is -200 +
// 0.25 * 400 + 5 = -95.
TEST_F(RectLayoutTest, AnchorsPivotPositionAndSizeGiveTheRectAndTheLocalPosition) {
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -130}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {-100, -50, 100, 50}, {190, 130}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -130, 380, 260}, {0, 0}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {-200, -60, 400, 60}, {0, 140}},
      {"partial stretch, left pivot", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {5, 0}, {10, 30}, {0, -15, 210, 30}, {-95, 0}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* r = AddRect(c.name, &parent->gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    const Rect got = r->rect();
    EXPECT_TRUE(Near(Vector2{got.x, got.y}, Vector2{c.rect.x, c.rect.y}));
    EXPECT_TRUE(Near(Vector2{got.width, got.height}, Vector2{c.rect.width, c.rect.height}));
    const Vector3 local = r->transform().localPosition();
    EXPECT_TRUE(Near(Vector2{local.x, local.y}, c.local));
  }
}

TEST_F(RectLayoutTest, StretchedChildrenFollowAParentResizeDownTheChain) {
  RectTransform* child = AddRect("Child", &parent->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40});
  RectTransform* grandchild = AddRect("Grandchild", &child->gameObject(), {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 30});
  child->transform().SetLocalPosition({0, 0, 7});  // z is the Transform's own
  parent->SetSizeDelta({600, 500});
  // Moving the pivot to the corner makes the parent's rect run from (0, 0) to (600, 500), so the
  // child's centre lands at (300, 250) without any change to the child itself.
  parent->SetPivot({0, 0});
  EXPECT_EQ(child->rect().width, 580);
  EXPECT_EQ(child->rect().height, 460);
  EXPECT_TRUE(Near(child->transform().localPosition(), {300, 250, 7}));
  EXPECT_EQ(grandchild->rect().width, 580);
  // Measured from the child's central pivot, its bottom-left corner is half of 580 x 460 away.
  EXPECT_TRUE(Near(grandchild->transform().localPosition(), {-290, -230, 0}));
  Vector3 corners[4];
  grandchild->GetWorldCorners(corners);
  // Parent's bottom-left sits at the canvas centre (540, 960); the child is inset 10 x 20.
  EXPECT_TRUE(Near(corners[0], {550, 980, 7}));
  // Corner 2 is opposite corner 0: 580 further right and 30 further up, at the z of 7 taken over
  // from the child.
  EXPECT_TRUE(Near(corners[2], {1130, 1010, 7}));
}

TEST_F(RectLayoutTest, OffsetsAndEdgeHelpersRewriteSizeAndPosition) {
  RectTransform* r = AddRect("R", &parent->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40});
  // An offset is the distance of a corner from its anchor. With a central pivot and a size of -20,
  // the left one is 0 - 0.5 * -20 = 10.
  EXPECT_TRUE(Near(r->offsetMin(), {10, 20}));
  EXPECT_TRUE(Near(r->offsetMax(), {-10, -20}));
  // Keeping the other corner means changing both values: the size becomes (-40, -60) and the
  // anchored position (10, 10).
  r->SetOffsetMin({30, 40});
  EXPECT_TRUE(Near(r->offsetMin(), {30, 40}));
  EXPECT_TRUE(Near(r->offsetMax(), {-10, -20})) << "the other corner stays";
  EXPECT_TRUE(Near(Vector2{r->rect().width, r->rect().height}, {360, 240}));

  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 250);
  EXPECT_EQ(r->rect().width, 250);
  // The anchors span the parent's 400, so a width of 250 is stored as 250 - 400.
  EXPECT_EQ(r->sizeDelta().x, -150);

  r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 60);
  EXPECT_EQ(r->rect().height, 60);
  EXPECT_FLOAT_EQ(r->transform().localPosition().y + r->rect().yMax(), 140) << "top edge 10 below the parent's";
  r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 15, 80);
  // The parent's left edge is at -200 and the inset is 15.
  EXPECT_FLOAT_EQ(r->transform().localPosition().x + r->rect().xMin(), -185);
}

TEST_F(RectLayoutTest, AMoveOfThePlainTransformIsTakenIntoTheAnchoredPosition) {
  RectTransform* r = AddRect("R", &parent->gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50});
  // The local position goes from (-190, -130) to (-185, -123). Taken from the anchor corner at
  // (-200, -150), that is (15, 27).
  r->transform().SetLocalPosition(r->transform().localPosition() + Vector3{5, 7, 0});
  EXPECT_TRUE(Near(r->anchoredPosition(), {15, 27}));
  parent->SetSizeDelta({800, 600});  // the corner it hangs from moves; the offset stays
  // The corner is now at (-400, -300), and adding (15, 27) gives this position.
  EXPECT_TRUE(Near(r->transform().localPosition(), {-385, -273, 0}));
}

TEST_F(RectLayoutTest, ValuesThatAreNotFiniteAreRefusedWithALogLine) {
  RectTransform* r = AddRect("R", &parent->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
  test::LogCapture log;
  r->SetSizeDelta({NAN, 10});
  r->SetAnchoredPosition({0, INFINITY});
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, NAN);
  EXPECT_TRUE(log.Contains("sizeDelta (nan, 10) refused"));
  EXPECT_TRUE(log.Contains("anchoredPosition"));
  // One line for each refused call.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(r->rect().width, 50);
  // The first call carried a finite height of 10, yet it is refused as a whole and the height
  // stays 50.
  EXPECT_EQ(r->rect().height, 50);
}

TEST_F(RectLayoutTest, AZeroSizeRectHasZeroCornersAndContainsNothing) {
  RectTransform* r = AddRect("Empty", &parent->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Vector3 corners[4];
  r->GetWorldCorners(corners);
  EXPECT_TRUE(Near(corners[0], corners[2]));
  // Even the point where all its corners meet is outside.
  EXPECT_FALSE(r->rect().Contains({0, 0}));
}

TEST_F(RectLayoutTest, ReparentingKeepsTheWorldPositionOrTheAnchoredPositionAsAsked) {
  // "Other" hangs from the canvas's bottom-left corner, so its space is screen pixels.
  RectTransform* other = AddRect("Other", canvasObject, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
  RectTransform* r = AddRect("R", &parent->gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50});
  const Vector3 world = r->transform().position();
  ASSERT_TRUE(Near(world, {350, 830, 0}));
  // With true, the anchored position is recomputed so that the world position holds.
  r->gameObject().SetParent(&other->gameObject(), true);
  EXPECT_TRUE(Near(r->anchoredPosition(), {350, 830}));
  EXPECT_TRUE(Near(r->transform().position(), world));
  r->gameObject().SetParent(&parent->gameObject(), false);
  EXPECT_TRUE(Near(r->anchoredPosition(), {350, 830}));
  // With false the anchored position is kept and the element moves: (-200 + 350, -150 + 830).
  EXPECT_TRUE(Near(r->transform().localPosition(), {150, 680, 0}));
}

TEST_F(RectLayoutTest, EveryRowOfAListFollowsItsContentAfterManyChangesInOneFrame) {
  // Pivot and anchors sit on the top edge, so content grows downwards and the rows hung from its
  // top stay put.
  RectTransform* content = AddRect("Content", &parent->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 100; ++i) {
    rows.push_back(AddRect("Row", &content->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -40.0f * i}, {-10, 40}));
    content->SetSizeDelta({0, 40.0f * (i + 1)});
  }
  // Comes after all the rows exist, so the new width has to pass through content to each of them:
  // 320 - 10 = 310.
  parent->SetSizeDelta({320, 300});
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->rect().width, 310);
    // The row's pivot is its top edge. The parent's top is at 960 + 150, and each row lies 40
    // below the one before.
    EXPECT_FLOAT_EQ(rows[i]->transform().position().y, 960 + 150 - 40.0f * i);
  }
  EXPECT_EQ(content->rect().height, 4000);
}

}  // namespace
}  // namespace lotus
