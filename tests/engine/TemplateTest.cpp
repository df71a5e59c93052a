/*
 * Checks Engine::Instantiate, which copies an object with its children and components. The fixture
 * builds an inactive Prefab with a Child and a Label whose handles point both inside that tree and
 * at World outside it. Cloning must redirect the inside handles to the matching parts of the copy,
 * keep the outside ones and leave the template's own handles alone. The tests also follow the
 * copy's activity, pose and destruction.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace lotus {
namespace {

struct Label : Behaviour<Label> {
  Ref<SceneObject> inner;    // points into the template's own tree
  Ref<SceneObject> outside;  // points at an object outside it
  Ref<Label> self;
  // Handles inside a container have to be redirected one by one, so the fixture fills this with
  // one inside and one outside target.
  std::vector<Ref<SceneObject>> list;
  std::string text = "template";
  int awakes = 0;
  void Awake() override { ++awakes; }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = engine.CreateObject("World");
    prefab = engine.CreateObject("Prefab");
    prefab->SetActive(false);  // a template is kept asleep
    child = engine.CreateObject("Child", prefab);
    label = prefab->AddComponent<Label>();
    label->inner = Ref<SceneObject>(child);
    label->outside = Ref<SceneObject>(world);
    label->self = Ref<Label>(label);
    label->list = {Ref<SceneObject>(child), Ref<SceneObject>(world)};
  }
  Engine engine;
  SceneObject* world = nullptr;
  SceneObject* prefab = nullptr;
  SceneObject* child = nullptr;
  Label* label = nullptr;
};

TEST_F(TemplateTest, CloneRedirectsReferencesIntoItsOwnTree) {
  SceneObject* copy = engine.Instantiate(*prefab, world);
  auto* cl = copy->GetComponent<Label>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(copy->name(), "Prefab(Clone)");
  EXPECT_EQ(cl->inner.Get(), copy->FindChild("Child"));
  EXPECT_NE(cl->inner.Get(), child);
  EXPECT_EQ(cl->outside.Get(), world);
  EXPECT_EQ(cl->self.Get(), cl);
  EXPECT_EQ(cl->list[0].Get(), copy->FindChild("Child"));
  EXPECT_EQ(cl->list[1].Get(), world);
  EXPECT_EQ(cl->text, "template");
  // The template's own handles are untouched.
  EXPECT_EQ(label->inner.Get(), child);
}

TEST_F(TemplateTest, AnInactiveTemplateGivesAnInactiveCopyThatWakesWhenActivated) {
  SceneObject* copy = engine.Instantiate(*prefab, world);
  auto* cl = copy->GetComponent<Label>();
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(cl->awakes, 0);
  copy->SetActive(true);
  EXPECT_EQ(cl->awakes, 1);
  EXPECT_EQ(label->awakes, 0) << "the template itself stays asleep";
}

TEST_F(TemplateTest, AChangedCopyCanServeAsATemplateItself) {
  SceneObject* first = engine.Instantiate(*prefab, world);
  // Changed on the copy only; the second clone must take its text and tree from first, not from
  // prefab.
  first->GetComponent<Label>()->text = "red";
  SceneObject* second = engine.Instantiate(*first, world);
  auto* cl = second->GetComponent<Label>();
  EXPECT_EQ(cl->text, "red");
  EXPECT_EQ(cl->inner.Get(), second->FindChild("Child"));
}

TEST_F(TemplateTest, WithoutAParentTheCopyKeepsTheWorldPose) {
  prefab->SetParent(world);
  world->transform().SetLocalPosition({1, 2, 3});
  // With World moved to (1, 2, 3) and not rotated, a local (0, 0, 1) puts the template at (1, 2,
  // 4), which the parentless copy must take as its position.
  prefab->transform().SetLocalPosition({0, 0, 1});
  SceneObject* copy = engine.Instantiate(*prefab);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->transform().position(), (Vector3{1, 2, 4}));
}

TEST_F(TemplateTest, DestroyingTheCopyLeavesTheTemplate) {
  SceneObject* copy = engine.Instantiate(*prefab, world);
  Ref<SceneObject> copyRef(copy);
  engine.Destroy(copy);
  engine.Frame(0.1);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(label->inner.Get(), child);
  // Prefab has no parent in this test, so the copy was World's only child and must be unlinked as
  // well as freed.
  EXPECT_EQ(world->children().size(), 0u);
}

}  // namespace
}  // namespace lotus
