// WorldMatrix::Of walks the parent chain once; what it gives must be the transform's own world
// position, rotation and scale to the bit, since ray casts and pictures are compared across builds.
#include "platform/render/WorldMatrix.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine/Engine.h"

namespace lotus {
namespace {

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(WorldMatrix, ADeepTurnedAndScaledChainGivesTheTransformsOwnWorldPlacingBitForBit) {
  Engine engine;
  EngineScope scope(engine);
  SceneObject* o = nullptr;
  for (int depth = 0; depth < 9; ++depth) {
    o = engine.CreateObject("Level" + std::to_string(depth), o);
    const float d = static_cast<float>(depth);
    o->transform().SetLocalPosition({0.3f * d - 0.7f, 0.11f * d, -0.05f * d + 0.2f});
    o->transform().SetLocalEulerAngles({7 * d, -13 * d + 4, 3 * d});
    o->transform().SetLocalScale({1.1f - 0.04f * d, 0.9f + 0.03f * d, 1.02f});
  }
  for (const SceneObject* level = o; level != nullptr; level = level->parent()) {
    const Transform& t = level->transform();
    const WorldMatrix m = WorldMatrix::Of(t);
    const Quaternion r = t.rotation();
    const Vector3 s = t.lossyScale();
    EXPECT_TRUE(SameBits(m.origin, t.position())) << level->name();
    EXPECT_TRUE(SameBits(m.axisX, r * Vector3(s.x, 0, 0))) << level->name();
    EXPECT_TRUE(SameBits(m.axisY, r * Vector3(0, s.y, 0))) << level->name();
    EXPECT_TRUE(SameBits(m.axisZ, r * Vector3(0, 0, s.z))) << level->name();
  }
}

}  // namespace
}  // namespace lotus
