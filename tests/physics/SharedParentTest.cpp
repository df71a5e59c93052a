// One query places colliders that share parents by walking up from each parent once: whatever order
// the colliders of several parents come in, each is met where its own transform puts it.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace lotus::test {
namespace {

using SharedParentTest = PhysicsTest;

TEST_F(SharedParentTest, CollidersOfInterleavedParentsAreEachMetWhereTheyStand) {
  SceneObject* left = engine.CreateObject("Left");
  left->transform().SetPosition({-5, 0, 10});
  left->transform().SetEulerAngles({0, 90, 0});
  SceneObject* right = engine.CreateObject("Right");
  right->transform().SetPosition({5, 0, 10});
  right->transform().SetLocalScale({2, 2, 2});
  // Created alternately, so the query meets them alternately.
  for (int i = 0; i < 3; ++i) {
    for (SceneObject* parent : {left, right}) {
      SceneObject* o = engine.CreateObject(parent->name() + std::to_string(i), parent);
      o->transform().SetLocalPosition({0, static_cast<float>(i), 0});
      o->AddComponent<SphereCollider>()->radius = 0.2f;
    }
  }
  SceneObject* offset = engine.CreateObject("Offset", left);
  auto* shifted = offset->AddComponent<SphereCollider>();
  shifted->radius = 0.2f;
  shifted->center = {0, 0, 4};  // turned by the parent's yaw: 4 along world +x
  engine.Frame(0.02);
  for (SceneObject* o : {left, right})
    for (int i = 0; i < 3; ++i) {
      SceneObject* child = o->FindChild(o->name() + std::to_string(i));
      const Vector3 at = child->transform().position();
      const auto hits = Physics::RaycastAll(Ray{{at.x, at.y, 0}, {0, 0, 1}});
      ASSERT_FALSE(hits.empty()) << child->name();
      EXPECT_EQ(hits.front().object(), child) << child->name();
    }
  const auto hits = Physics::RaycastAll(Ray{{-1, 0, 0}, {0, 0, 1}});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits.front().object(), offset);
}

}  // namespace
}  // namespace lotus::test
