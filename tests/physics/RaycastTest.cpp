/*
 * Casts rays into small scenes built with the fixture's Box and Sphere and compares which collider
 * answers, how far away and with what normal. Expected distances are worked out by hand, and box
 * hits are also carried back into local space as a second opinion. Several scenes put more than
 * one collider on the same ray, so the name of the object hit shows whether the others were
 * rightly passed over. Removal takes two stages, Destroy and then the next engine.Frame, and a
 * collider must stop being hit at the first. The last two tests cover bad input and the path from
 * a screen pixel through the camera to a collider.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

using RaycastTest = PhysicsTest;

float Coord(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// The hit point, taken back into the collider's local box, lies on one face and within the others:
// checked through Transform, independently of the slab arithmetic.
void ExpectOnBoxSurface(const BoxCollider& box, const Vector3& worldPoint) {
  // InverseTransformPoint undoes position, rotation and scale, so the result is compared with the
  // unscaled size. The box sits around center, not around the object's origin, hence the
  // subtraction.
  const Vector3 local = box.transform().InverseTransformPoint(worldPoint) - box.center;
  int onFace = 0;
  for (int i = 0; i < 3; ++i) {
    // A negative size still spans its magnitude, so the half extent has to be taken from the
    // absolute value.
    const float h = std::fabs(Coord(box.size, i)) * 0.5f;
    EXPECT_LE(std::fabs(Coord(local, i)), h + 1e-4f) << "axis " << i;
    // On an axis of size 0 the half extent is 0, so a point that passes the check above also
    // counts as on a face here. That is how a hit on the flat ground plane qualifies.
    if (std::fabs(std::fabs(Coord(local, i)) - h) < 1e-4f) ++onFace;
  }
  // At least one, not exactly one: a point on an edge or a corner lies on two or three faces at
  // once.
  EXPECT_GE(onFace, 1) << "the point is inside the box, not on its surface";
}

struct BoxCase {
  const char* name;
  Vector3 position, euler, scale, size;
  Ray ray;
  bool hits;
  // A negative distance means that the ray hits but no figure is given. The point, normal and
  // surface checks still run.
  float distance;
  Vector3 normal;
};

TEST_F(RaycastTest, RayAgainstOrientedScaledBoxes) {
  const float s = std::sqrt(0.5f);
  // For the z face of the turned box, the face plane is 0.5 from the centre and the ray meets it
  // at 45 degrees, so it enters 0.5 / s = 0.707 before the centre, at 9.293. The x face plane is
  // met earlier, 1 / s = 1.414 before the centre, and the later of the two entries is the real
  // one. At x = 0.9 the stretched box reaches out to (1 + 0.5) * s = 1.06, the unstretched one
  // only to 0.707.
  const BoxCase cases[] = {
      {"straight ahead", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, Ray({0, 0, 0}, {0, 0, 1}), true, 4.5f, {0, 0, -1}},
      // The nearer plane of the local x faces is met outside the face; the slab entry is the z face.
      {"turned 45 and stretched: z face", {0, 0, 10}, {0, 45, 0}, {2, 1, 1}, {1, 1, 1},
       Ray({0, 0, 0}, {0, 0, 1}), true, 10 - 0.5f / s, {-s, 0, -s}},
      // Only the stretch along local x brings the box out to x = 0.9.
      {"turned 45 and stretched: reached only through the scale", {0, 0, 10}, {0, 45, 0}, {2, 1, 1}, {1, 1, 1},
       Ray({0.9f, 0, 0}, {0, 0, 1}), true, -1, {s, 0, -s}},
      {"same ray without the stretch", {0, 0, 10}, {0, 45, 0}, {1, 1, 1}, {1, 1, 1}, Ray({0.9f, 0, 0}, {0, 0, 1}),
       false, 0, {}},
      {"behind the origin", {0, 0, -5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, Ray({0, 0, 0}, {0, 0, 1}), false, 0, {}},
      {"origin inside", {0, 0, 0.2f}, {10, 20, 30}, {1, 1, 1}, {2, 2, 2}, Ray({0, 0, 0}, {0, 0, 1}), false, 0, {}},
      {"parallel to a face, beside it", {0, 2, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, Ray({0, 0, 0}, {0, 0, 1}), false,
       0, {}},
      {"flat ground plane from above", {0, -1.5f, 3}, {0, 0, 0}, {1, 1, 1}, {10, 0, 10}, Ray({0, 0, 3}, {0, -1, 0}),
       true, 1.5f, {0, 1, 0}},
      {"negative size counts by magnitude", {0, 0, 5}, {0, 0, 0}, {1, -1, 1}, {-1, 1, 1}, Ray({0, 0, 0}, {0, 0, 1}),
       true, 4.5f, {0, 0, -1}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider* box = Box(c.name, c.position, c.size);
    box->transform().SetEulerAngles(c.euler);
    box->transform().SetLocalScale(c.scale);
    // A new hit for each case, so the null collider expected after a miss can't be spoiled by the
    // case before.
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.ray, hit), c.hits);
    if (c.hits) {
      EXPECT_EQ(hit.collider, box);
      EXPECT_EQ(hit.object(), &box->gameObject());
      if (c.distance >= 0) {
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
      }
      EXPECT_NEAR(Distance(hit.point, c.ray.GetPoint(hit.distance)), 0, 1e-5f);
      EXPECT_NEAR(Distance(hit.normal, c.normal), 0, 1e-4f);
      ExpectOnBoxSurface(*box, hit.point);
    } else {
      EXPECT_EQ(hit.collider, nullptr);
    }
    // Each case needs an empty scene: the first box, at z = 5, would otherwise stand in front of
    // the turned ones at z = 10. The frame of length 0 completes the removal without advancing
    // time.
    engine.Destroy(&box->gameObject());
    engine.Frame(0);
  }
}

TEST_F(RaycastTest, ABoxUnderATurnedScaledParentUsesTheWholeChain) {
  SceneObject* parent = engine.CreateObject("Parent");
  parent->transform().SetPosition({1, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  BoxCollider* box = Box("Child", {0, 0, 0});
  // With false the child's local rotation and scale stay as they are, so the parent's turn and
  // doubling reach the box. The half width of 1 expected below is 0.5 * 2; a child that kept its
  // world size would have 0.5.
  box->gameObject().SetParent(parent, false);
  box->transform().SetLocalPosition({0, 0, 3});  // 6 m along the parent's forward, which points east
  box->center = {0, 0, 0.25f};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
  EXPECT_NEAR(hit.distance, 1 + 6 + 0.5f - 1, 1e-4f);  // centre 7.5 east, half width 1
  ExpectOnBoxSurface(*box, hit.point);
  // A quarter turn leaves the cube aligned with the world axes, so its bounds fit it exactly.
  // Their centre has to include the collider's own offset: 1 + 2 * 3 + 2 * 0.25 = 7.5.
  const Bounds b = box->bounds();
  EXPECT_NEAR(Distance(b.center, {7.5f, 0, 0}), 0, 1e-5f);
  EXPECT_NEAR(Distance(b.extents, {1, 1, 1}), 0, 1e-5f);
}

TEST_F(RaycastTest, SpheresGrowByTheLargestScaleAndAreNotHitFromInside) {
  SphereCollider* sphere = Sphere("Ball", {0, 0, 10});
  // The stretch is along y while the ray runs along z. The radius still becomes 0.5 * 3 = 1.5 in
  // all directions, which puts the hit at 10 - 1.5 = 8.5; an ellipsoid would be hit at 9.5.
  sphere->transform().SetLocalScale({1, 3, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
  EXPECT_NEAR(Distance(hit.normal, {0, 0, -1}), 0, 1e-5f);
  // The origin is 0.5 from the centre, well within the radius of 1.5. In the next cast, z = 12 is
  // just past the far side at 11.5.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10.5f}, {0, 0, -1}), hit)) << "from inside, towards the centre";
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 12}, {0, 0, 1}), hit)) << "the sphere lies behind";
}

TEST_F(RaycastTest, RaycastAllIsSortedAndStopsAtMaxDistance) {
  // Made in neither rising nor falling order of distance, so a list in creation order can't pass
  // for a sorted one. The near faces are at 8.5, 2.5 and 5.5.
  Box("Far", {0, 0, 9});
  Box("Near", {0, 0, 3});
  Box("Middle", {0, 0, 6})->isTrigger = true;  // triggers are hit like any collider
  auto names = [](const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.object()->name());
    return out;
  };
  const Ray ray({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(names(Physics::RaycastAll(ray)), (std::vector<std::string>{"Near", "Middle", "Far"}));
  EXPECT_EQ(names(Physics::RaycastAll(ray, 7)), (std::vector<std::string>{"Near", "Middle"}));
  // Middle's face is at 5.5: a hit exactly at the reach counts.
  EXPECT_EQ(names(Physics::RaycastAll(ray, 5.5f)), (std::vector<std::string>{"Near", "Middle"}));
  EXPECT_EQ(names(Physics::RaycastAll(ray, 5.4f)), (std::vector<std::string>{"Near"}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.object()->name(), "Near") << "the nearest, not the first made";
  // Near's face is at 2.5, so a reach of 2.4 falls short of everything.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 2.4f));
  // From inside Near: Near itself is not hit, the others are.
  EXPECT_EQ(names(Physics::RaycastAll(Ray({0, 0, 3}, {0, 0, 1}))), (std::vector<std::string>{"Middle", "Far"}));
}

TEST_F(RaycastTest, TheLayerMaskChoosesWhatIsHit) {
  Box("Near", {0, 0, 3})->gameObject().SetLayer(5);
  // Layer 31 is the top bit of a 32-bit mask. Both -1 and ~(1 << 5) are negative numbers with that
  // bit set, so the mask must be tested as bits and not by its sign.
  Box("Far", {0, 0, 6})->gameObject().SetLayer(31);
  Box("Nowhere", {0, 0, 1})->gameObject().SetLayer(40);  // no bit names it, so no mask holds it
  const Ray ray({0, 0, 0}, {0, 0, 1});
  RaycastHit hit;
  struct {
    int mask;
    const char* expected;
  } cases[] = {{-1, "Near"}, {1 << 5, "Near"}, {1 << 0, nullptr}, {~(1 << 5), "Far"}, {0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    // The mask comes after the distance, so the reach has to be spelled out to pass one.
    const bool found = Physics::Raycast(ray, hit, Physics::kInfinity, c.mask);
    EXPECT_EQ(found, c.expected != nullptr);
    if (found) {
      EXPECT_EQ(hit.object()->name(), c.expected);
    }
  }
}

TEST_F(RaycastTest, InactiveDisabledAndDestroyedCollidersAreNeverHit) {
  const Ray ray({0, 0, 0}, {0, 0, 1});
  // Stays behind everything else for the whole test. Getting "Back" rather than "none" proves that
  // the cast itself still works and only the nearer collider was passed over.
  Box("Back", {0, 0, 20});
  auto firstHit = [&] {
    RaycastHit hit;
    return Physics::Raycast(ray, hit) ? hit.object()->name() : std::string("none");
  };
  BoxCollider* front = Box("Front", {0, 0, 5});
  SceneObject* holder = engine.CreateObject("Holder");
  front->gameObject().SetParent(holder);

  front->SetEnabled(false);
  EXPECT_EQ(firstHit(), "Back");
  RaycastHit own;
  EXPECT_TRUE(front->Raycast(ray, own, 100)) << "the collider's own cast looks at the shape alone";
  front->SetEnabled(true);
  holder->SetActive(false);
  EXPECT_EQ(firstHit(), "Back") << "inactive through its parent";
  holder->SetActive(true);
  EXPECT_EQ(firstHit(), "Front");

  // Destroys the component alone; the Front object remains under Holder without a collider.
  engine.Destroy(front);
  EXPECT_EQ(firstHit(), "Back") << "destroyed, not yet freed";
  engine.Frame(0);
  EXPECT_EQ(firstHit(), "Back") << "freed";

  BoxCollider* again = Box("Again", {0, 0, 5});
  // This time whole objects go: a parent whose child has already lost its collider, and an object
  // that still has one.
  engine.Destroy(holder);
  engine.Destroy(&again->gameObject());
  engine.Frame(0);
  EXPECT_EQ(firstHit(), "Back");
}

TEST_F(RaycastTest, CollidersTakePartFromTheirFirstActivationAndClonesToo) {
  SceneObject* prefab = engine.CreateObject("Prefab");
  // Switched off before the collider is added, so the collider has never been active when the
  // first cast runs.
  prefab->SetActive(false);
  prefab->AddComponent<BoxCollider>();
  prefab->transform().SetPosition({0, 0, 5});
  const Ray ray({0, 0, 0}, {0, 0, 1});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(ray, hit));

  SceneObject* copy = engine.Instantiate(*prefab);
  copy->SetActive(true);
  // Behind the prefab at z = 5, so hitting the copy shows that the prefab still takes no part.
  // Once the prefab is active, it is the nearer of the two and must win.
  copy->transform().SetPosition({0, 0, 8});
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.object(), copy);
  prefab->SetActive(true);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.object(), prefab);
}

TEST_F(RaycastTest, AHitsHandleOutlivesTheCallButNotTheCollider) {
  BoxCollider* box = Box("Label", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  engine.Frame(0.02);
  // The handle still resolves after a frame has passed. Once the collider is freed, both it and
  // object() give null, so a stored hit can be asked whether its target still exists.
  EXPECT_EQ(hit.colliderRef.Get(), box);
  engine.Destroy(&box->gameObject());
  engine.Frame(0.02);
  EXPECT_EQ(hit.colliderRef.Get(), nullptr);
  EXPECT_EQ(hit.object(), nullptr);
}

TEST_F(RaycastTest, BadRaysAndShapesAreLoggedAndHitNothing) {
  LogCapture log;
  Box("Target", {0, 0, 5});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RaycastHit hit;
  Ray noDirection;
  // Written straight into the field, so the cast meets exactly this value whatever the constructor
  // does with its arguments.
  noDirection.direction = {0, 0, 0};
  Ray nanDirection;
  nanDirection.direction = {nan, 0, 1};
  Ray nanOrigin({nan, 0, 0}, {0, 0, 1});
  EXPECT_FALSE(Physics::Raycast(noDirection, hit));
  EXPECT_FALSE(Physics::Raycast(nanDirection, hit));
  EXPECT_FALSE(Physics::Raycast(nanOrigin, hit));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 0));
  EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), nan).empty());
  EXPECT_TRUE(log.Contains("no direction"));
  EXPECT_TRUE(log.Contains("origin is not a number"));
  EXPECT_TRUE(log.Contains("a ray of length 0"));
  EXPECT_TRUE(log.Contains("a ray of length nan"));

  // The line count below must cover the bad shapes only, not the messages about bad rays.
  log.Clear();
  // Both bad boxes stand in front of Target, at z = 2 and 3 against 5, so hitting Target shows
  // that they were skipped. Zero on all three axes is refused, unlike the ground plane above,
  // which is flat on one axis only and can be hit.
  BoxCollider* flat = Box("Squashed", {0, 0, 2});
  flat->transform().SetLocalScale({0, 0, 0});
  BoxCollider* broken = Box("Broken", {0, 0, 3}, {1, nan, 1});
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.object()->name(), "Target");
  // The same cast again: a warning given per cast would bring the count to four.
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(log.lines().size(), 2u) << "one line per bad collider, not one per cast";
  EXPECT_TRUE(log.Contains("\"Squashed\": it has zero size"));
  EXPECT_TRUE(log.Contains("\"Broken\": its size or transform is not a number"));
  // NaN equals nothing, itself included, so this passes only if the bounds fall back to real
  // zeros.
  EXPECT_EQ(broken->bounds().extents, Vector3::Zero());
}

TEST_F(RaycastTest, ATapThroughTheCameraHitsTheLabelUnderTheFinger) {
  Device::Current().SetScreenSize(1080, 1920);
  SceneObject* cameraObject = engine.CreateObject("Main Camera");
  // Camera::main() is used for the first tap, so the tag is what leads it to this camera.
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 1.5f, 0});
  cameraObject->transform().SetEulerAngles({10, 30, 0});
  Camera* camera = cameraObject->AddComponent<Camera>();
  const Vector3 ahead = camera->transform().position() + camera->transform().forward() * 8;
  BoxCollider* centre = Box("Centre", ahead, {1, 0.5f, 0.1f});
  // Turned with the camera, the label shows its 0.1 thin side along the view, which makes the
  // expected distance a plain subtraction of half of that, 0.05.
  centre->transform().SetRotation(camera->transform().rotation());
  BoxCollider* side = Box("Side", ahead + camera->transform().right() * 2, {1, 0.5f, 0.1f});
  side->transform().SetRotation(camera->transform().rotation());

  RaycastHit hit;
  // The middle of a 1080 by 1920 screen, so the ray runs straight along the camera's forward. Its
  // distance counts from the near plane, not from the camera's position, hence the nearClipPlane
  // term.
  ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay({540, 960, 0}), hit));
  EXPECT_EQ(hit.collider, centre);
  EXPECT_NEAR(hit.distance, 8 - 0.05f - camera->nearClipPlane, 1e-3f);

  // A round trip from world to pixel and back to a ray. The labels are 1 wide with centres 2
  // apart, so a gap of 1 separates them and a mirrored or shifted x would not land on Side.
  const Vector3 sidePixel = camera->WorldToScreenPoint(side->transform().position());
  ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({sidePixel.x, sidePixel.y, 0}), hit));
  EXPECT_EQ(hit.collider, side);
  EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay({540, 1900, 0}), hit)) << "a tap on empty sky";
}

}  // namespace
}  // namespace lotus::test
