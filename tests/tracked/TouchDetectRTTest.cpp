#include "tracked/TouchDetectRT.h"

#include <gtest/gtest.h>

#include "tracked/TrackedFixture.h"

namespace lotus {
namespace {

// A 200 x 200 rect at the centre of a 640 x 1136 overlay canvas (so its centre is at pixel (320, 568)).
class TouchDetectRTTest : public test::TrackedFixture {
 protected:
  TouchDetectRTTest() {
    rect = AddRect("Sticker", canvasObject, {0.5f, 0.5f}, {0, 0}, {200, 200});
    detect = rect->gameObject().AddComponent<TouchDetectRT>();
    Frame();
  }
  Vector2 BottomLeft() const {
    Vector3 c[4];
    rect->GetWorldCorners(c);
    return {c[0].x, c[0].y};
  }
  Vector2 Local() const {
    rect->Refresh();
    return {rect->transform().localPosition().x, rect->transform().localPosition().y};
  }
  float Scale() const { return rect->transform().localScale().x; }

  RectTransform* rect = nullptr;
  TouchDetectRT* detect = nullptr;
};

TEST_F(TouchDetectRTTest, TheRectFollowsTheFingerByTheTouchedPointWithinItsBounds) {
  EXPECT_TRUE(test::Near(detect->maxPos(), {320, 568}));
  Down(0, 370, 568);
  EXPECT_TRUE(detect->isMouseDown());
  EXPECT_TRUE(test::Near(rect->pivot(), {0.75f, 0.5f}));
  EXPECT_TRUE(test::Near(BottomLeft(), {220, 468}));  // re-pivoting does not move it

  MoveTo(0, 420, 600);
  EXPECT_TRUE(test::Near(BottomLeft(), {270, 500}));
  // Upper bound (320, 508) and lower bound (-220, -498) for this pivot, in canvas-local units.
  MoveTo(0, 639, 1130);
  EXPECT_TRUE(test::Near(Local(), {319, 508}));
  MoveTo(0, 660, 1130);
  EXPECT_TRUE(test::Near(Local(), {320, 508}));
  MoveTo(0, 5, 2);
  EXPECT_TRUE(test::Near(Local(), {-220, -498}));
  Up(0, 5, 2);
  EXPECT_FALSE(detect->isMouseDown());
  MoveTo(0, 320, 568);  // refused by the touch screen: no finger is down
  EXPECT_TRUE(test::Near(Local(), {-220, -498}));
}

TEST_F(TouchDetectRTTest, AFingerThatLandsOutsideTheRectMovesNothing) {
  Down(0, 50, 50);
  MoveTo(0, 300, 300);
  EXPECT_FALSE(detect->isMouseDown());
  EXPECT_TRUE(test::Near(BottomLeft(), {220, 468}));
}

TEST_F(TouchDetectRTTest, APinchGrowsOnlyBelowTheMaximumAndTheNextMoveOnlyReanchors) {
  Down(0, 250, 568);
  Down(1, 300, 568);
  EXPECT_FLOAT_EQ(Scale(), 1);
  MoveTo(1, 584, 568);  // 284 more pixels apart: a quarter of the screen height, x 3
  EXPECT_NEAR(Scale(), 1.75f, 1e-4f);  // one increment past the maximum
  EXPECT_TRUE(detect->isScaling());
  MoveTo(1, 630, 568);
  EXPECT_NEAR(Scale(), 1.75f, 1e-4f);
  MoveTo(1, 584, 568);
  EXPECT_NEAR(Scale(), 1.75f - 46.0f / 1136 * 3, 1e-4f);
  const float scale = Scale();

  Up(1, 584, 568);
  const Vector2 before = BottomLeft();
  MoveTo(0, 260, 568);
  EXPECT_FALSE(detect->isScaling());
  EXPECT_TRUE(test::Near(BottomLeft(), before));
  MoveTo(0, 280, 580);
  EXPECT_TRUE(test::Near(BottomLeft(), before + Vector2{20, 12}));
  EXPECT_FLOAT_EQ(Scale(), scale);
}

TEST_F(TouchDetectRTTest, AShrinkStopsOnceBelowTheMinimum) {
  Down(0, 220, 568);
  Down(1, 420, 568);
  MoveTo(1, 260, 568);  // 160 closer: x 3 / 1136 takes off 0.4225
  EXPECT_NEAR(Scale(), 1 - 160.0f / 1136 * 3, 1e-4f);
  MoveTo(1, 225, 568);  // 0.5775 - 0.0924 = 0.4850: past the minimum by one step
  const float overshoot = Scale();
  EXPECT_LT(overshoot, TouchDetectRT::kMinScale);
  MoveTo(1, 222, 568);
  EXPECT_FLOAT_EQ(Scale(), overshoot);
}

TEST_F(TouchDetectRTTest, SetPivotKeepsAScaledRectInPlaceAndIgnoresAMissingRect) {
  rect->transform().SetLocalScale({2, 2, 1});
  Vector3 c[4];
  rect->GetWorldCorners(c);
  const Vector2 before{c[0].x, c[0].y};
  {
    EngineScope scope(engine);
    TouchDetectRT::SetPivot(rect, {0, 1});
    TouchDetectRT::SetPivot(nullptr, {0, 1});
  }
  EXPECT_TRUE(test::Near(rect->pivot(), {0, 1}));
  EXPECT_TRUE(test::Near(BottomLeft(), before));
}

}  // namespace
}  // namespace lotus
