// Renderer::isVisible and IsVisibleFrom: view-volume bookkeeping of the Render phase, without pixels.
#include <gtest/gtest.h>

#include "render/RenderFixture.h"

namespace lotus::test {
namespace {

using Visibility = RenderFixture;

// One cube per case goes into a single scene, so one Render phase judges all seven together.
// Visibility is read twice: isVisible gives what the phase recorded, IsVisibleFrom asks about one
// given camera, and the two must agree.
TEST_F(Visibility, ARendererIsVisibleWhenItsBoxMeetsTheView) {
  struct Case {
    const char* name;
    Vector3 position;
    bool visible;
  } cases[] = {
      {"ahead", {0, 0, 5}, true},
      {"behind", {0, 0, -5}, false},
      {"beside the field of view", {20, 0, 5}, false},
      {"above the field of view", {0, 6, 5}, false},
      {"half over the left edge", {-3.2f, 0, 5}, true},
      {"beyond the far plane", {0, 0, 1200}, false},
      {"closer than the near plane", {0, 0, -0.4f}, false},
  };
  std::vector<MeshRenderer*> renderers;
  // Pushed in case order, so renderers[i] belongs to cases[i] in the loop below.
  for (const Case& c : cases)
    renderers.push_back(AddMesh(c.name, Mesh::Cube(), c.position, MaterialOf(Color::Red()))->GetComponent<MeshRenderer>());
  // The cube straight ahead answers false here too, because isVisible reports a recorded result
  // and no phase has run yet.
  for (MeshRenderer* r : renderers) EXPECT_FALSE(r->isVisible()) << "nothing is seen before a Render phase";
  engine.Frame(1.0 / 30);
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    EXPECT_EQ(renderers[i]->isVisible(), cases[i].visible) << cases[i].name;
    EXPECT_EQ(renderers[i]->IsVisibleFrom(*camera), cases[i].visible) << cases[i].name;
  }
  EXPECT_EQ(service().rasterizer().pixelsWritten(), 0u) << "visibility draws nothing";
}

// A box behind the fixture's camera becomes visible through a second camera, then each condition
// is withdrawn in turn: the camera's layer mask, the camera's enabled state, and the renderer's
// own.
TEST_F(Visibility, AnyEnabledCameraThatDrawsTheLayerCounts) {
  MeshRenderer* behind =
      AddMesh("Behind", Mesh::Cube(), {0, 0, -5}, MaterialOf(Color::Red()))->GetComponent<MeshRenderer>();
  engine.Frame(1.0 / 30);
  EXPECT_FALSE(behind->isVisible());

  SceneObject* back = engine.CreateObject("Back Camera");
  // Half a turn about y makes this camera look toward -z, where the box stands.
  back->transform().SetEulerAngles({0, 180, 0});
  Camera* second = back->AddComponent<Camera>();
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(behind->isVisible());

  // ~1 clears bit 0 and leaves every other bit set, so this camera still runs but skips the box's
  // layer.
  second->cullingMask = ~1;  // not layer 0
  engine.Frame(1.0 / 30);
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(behind->IsVisibleFrom(*second));

  // With all mask bits set again, only the disabled camera can explain the next false.
  second->cullingMask = -1;
  second->SetEnabled(false);
  engine.Frame(1.0 / 30);
  EXPECT_FALSE(behind->isVisible());

  second->SetEnabled(true);
  engine.Frame(1.0 / 30);
  // Fatal on purpose: the checks below mean something only if the renderer was visible just before
  // it was disabled.
  ASSERT_TRUE(behind->isVisible());
  behind->SetEnabled(false);
  EXPECT_FALSE(behind->isVisible()) << "a disabled renderer is not visible, even before the next phase";
  EXPECT_FALSE(behind->IsVisibleFrom(*second));
}

TEST_F(Visibility, AClonedRendererSharesItsMaterialAndIsTestedOnItsOwn) {
  SceneObject* original = AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
  // This frame records the original as visible before it is cloned, so the check right after
  // cloning shows that the copy does not inherit that result.
  engine.Frame(1.0 / 30);
  SceneObject* copy = engine.Instantiate(*original, {0, 0, -5}, Quaternion::Identity());
  auto* a = original->GetComponent<MeshRenderer>();
  auto* b = copy->GetComponent<MeshRenderer>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->material, b->material);
  EXPECT_FALSE(b->isVisible());
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(b->isVisible()) << "the copy is behind the camera";
}

TEST_F(Visibility, RenderersAreTestedFromTheFrameTheyAreActiveAndEnabledUntilTheyGo) {
  SceneObject* asleep = engine.CreateObject("Asleep");
  // Switched off before the renderer is attached, so the renderer has never been active when the
  // first phase runs.
  asleep->SetActive(false);
  asleep->transform().SetPosition({0, 0, 5});
  asleep->AddComponent<MeshFilter>()->mesh = Mesh::Cube();
  auto* waking = asleep->AddComponent<MeshRenderer>();
  auto* steady = AddMesh("Steady", Mesh::Cube(), {1, 0, 5}, MaterialOf(Color::Red()))->GetComponent<MeshRenderer>();
  engine.Frame(1.0 / 30);
  EXPECT_FALSE(waking->isVisible());
  EXPECT_TRUE(steady->isVisible());

  // The three boxes stand at x = -1, 0 and 1, all 5 ahead, so placement never explains a false in
  // this test; only activity, enabling and destruction do.
  asleep->SetActive(true);
  auto* added = AddMesh("Added", Mesh::Cube(), {-1, 0, 5}, MaterialOf(Color::Red()))->GetComponent<MeshRenderer>();
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(waking->isVisible()) << "activated after the first phase";
  EXPECT_TRUE(added->isVisible()) << "attached after the first phase";

  steady->SetEnabled(false);
  engine.Frame(1.0 / 30);
  EXPECT_FALSE(steady->isVisible());
  steady->SetEnabled(true);
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(steady->isVisible()) << "enabled again";

  // The Ref turns false once its renderer is gone, whereas the raw pointer `added` must not be
  // used after the destroying frame.
  Ref<MeshRenderer> gone(added);
  engine.Destroy(&added->gameObject());
  engine.Frame(1.0 / 30);
  EXPECT_FALSE(gone);
  // Removing one renderer must not drop the others from later phases.
  EXPECT_TRUE(waking->isVisible());
  EXPECT_TRUE(steady->isVisible());
}

TEST_F(Visibility, DisabledOrDestroyedRenderersAreNotDrawn) {
  SceneObject* quad = AddQuad("Quad", {0, 0, 2}, 4, Color::Red());
  Render();
  ASSERT_TRUE(Near(Pixel(32, 32), kRed));
  quad->GetComponent<MeshRenderer>()->SetEnabled(false);
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue)) << "disabled";
  // Enabled again first, so that only the destruction can account for the blue picture. No engine
  // frame runs between Destroy and Render.
  quad->GetComponent<MeshRenderer>()->SetEnabled(true);
  engine.Destroy(quad);
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue)) << "destroyed, before it is freed";
}

}  // namespace
}  // namespace lotus::test
