/*
 * Raycasts at chosen screen points check which object lies on top and which graphics are passed
 * over. Every test goes through EventSystem's RaycastAll, whose list runs from the topmost hit
 * down, so the ranking of canvases and siblings shows in the order of the results. Overlay tests
 * build on the fixture's own canvas, while world-space tests add canvases whose hits depend on a
 * camera.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

class RaycastTest : public test::UiFixture {
 protected:
  // The front of the hit list is the topmost object; nullptr stands for a point where nothing was
  // hit.
  const SceneObject* Top(float x, float y) {
    auto hits = EventSystem::Current().RaycastAll({x, y});
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
  }
  Canvas* AddCanvas(const char* name, RenderMode mode, int sortingOrder) {
    auto* c = engine.CreateObject(name)->AddComponent<Canvas>();
    c->renderMode = mode;
    c->sortingOrder = sortingOrder;
    return c;
  }
};

TEST_F(RaycastTest, TheLaterSiblingIsOnTopAndAHigherSortingOrderBeatsHierarchyOrder) {
  Button* first = AddButton("First", canvasObject, 100, 100, 200, 200);
  // The squares span 100 to 300 and 150 to 350, so (200, 200) lies in both and (120, 120) in First
  // alone.
  Button* second = AddButton("Second", canvasObject, 150, 150, 200, 200);
  EXPECT_EQ(Top(200, 200), &second->gameObject());
  EXPECT_EQ(Top(120, 120), &first->gameObject()) << "where only the first is";
  EXPECT_EQ(EventSystem::Current().RaycastAll({200, 200}).size(), 2u);

  canvas->sortingOrder = 1;
  // This canvas is newer and its button covers (200, 200) too, so hierarchy order alone would put
  // it on top.
  Canvas* later = AddCanvas("Later", RenderMode::ScreenSpaceOverlay, 0);
  AddButton("OnLater", &later->gameObject(), 0, 0, 1080, 1920);
  EXPECT_EQ(Top(200, 200), &second->gameObject()) << "sorting order 1 beats a later canvas at 0";
  canvas->sortingOrder = 0;
  EXPECT_EQ(Top(200, 200)->name(), "OnLater") << "at equal order the later canvas is on top";
}

TEST_F(RaycastTest, AGroupThatDoesNotBlockLetsTheTapThroughToWhatIsBelow) {
  Button* below = AddButton("Below", canvasObject, 100, 100, 200, 200);
  RectTransform* panel = AddBox("Panel", canvasObject, 0, 0, 500, 500);
  panel->gameObject().AddComponent<Image>();
  int clicks = 0;
  below->onClick.Add([&] { ++clicks; });
  EXPECT_EQ(Top(150, 150), &panel->gameObject());
  // The group is added after the panel is seen to win, so the change in the result comes from
  // blocksRaycasts alone.
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(Top(150, 150), &below->gameObject());
  Tap(150, 150);
  EXPECT_EQ(clicks, 1);
}

TEST_F(RaycastTest, GraphicsThatCannotBeHitAreSkipped) {
  AddButton("Inactive", canvasObject, 0, 0, 100, 100)->gameObject().SetActive(false);
  AddButton("NotATarget", canvasObject, 0, 0, 100, 100)->gameObject().GetComponent<Image>()->raycastTarget = false;
  AddButton("Disabled", canvasObject, 0, 0, 100, 100)->gameObject().GetComponent<Image>()->SetEnabled(false);
  AddButton("ZeroSize", canvasObject, 50, 50, 0, 0);
  // Each graphic covers or touches (50, 50) and is ruled out for a different reason, so a single
  // one let through would show up here.
  EXPECT_EQ(Top(50, 50), nullptr);
  canvas->SetEnabled(false);
  AddButton("Hidden", canvasObject, 0, 0, 100, 100);
  EXPECT_EQ(Top(50, 50), nullptr) << "a disabled canvas is not hit";
  EXPECT_TRUE(EventSystem::Current().RaycastAll({NAN, 1}).empty());
}

TEST_F(RaycastTest, OverlaysAreAboveWorldCanvasesAndTheNearerWorldCanvasWins) {
  SceneObject* cam = engine.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  auto label = [&](const char* name, float z) {
    Canvas* c = AddCanvas(name, RenderMode::WorldSpace, 0);
    c->transform().SetPosition({0, 0, z});
    c->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    c->rectTransform()->SetSizeDelta({400, 400});
    c->gameObject().AddComponent<Image>();
    return c;
  };
  // Created in the order 20, 10, 30, so neither creation order nor its reverse would give the
  // expected ranking by distance.
  label("Far", 20);
  label("Near", 10);
  label("Farther", 30);
  EXPECT_EQ(Top(540, 960)->name(), "Near");
  const auto hits = EventSystem::Current().RaycastAll({540, 960});
  // Stops the test before hits[2] is read from a shorter list.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 10, 0.5f);
  EXPECT_EQ(hits[2].gameObject->name(), "Farther");

  // Lower than the 0 of the world canvases, so sorting order cannot be what puts the overlay
  // first.
  canvas->sortingOrder = -5;
  AddButton("Overlay", canvasObject, 500, 900, 100, 100);
  EXPECT_EQ(Top(540, 960)->name(), "Overlay") << "overlays are on top whatever their order";
}

TEST_F(RaycastTest, AWorldCanvasWithoutAnyCameraIsNotHitAndSaysSo) {
  Canvas* c = AddCanvas("Label", RenderMode::WorldSpace, 0);
  c->gameObject().AddComponent<Image>();
  // The capture must be in place before the raycast, since that is the call expected to log.
  test::LogCapture log;
  EXPECT_EQ(Top(540, 960), nullptr);
  EXPECT_TRUE(log.Contains("there is no camera to see it"));
}

}  // namespace
}  // namespace lotus
