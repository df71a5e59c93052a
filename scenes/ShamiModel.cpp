/*
 * Builds the monks as a tree of joints with shaded meshes hanging from them, and the animation
 * that moves the joints. Body, Head and Arm create the joints, and Drive gives a joint the name of
 * the value that turns or shifts it. The clips key those same names, so kValues, the Value enum,
 * the Key arrays and the names passed to Drive have to agree. BuildShami and BuildOldShami put the
 * model under a root object, then add the Animator with its controller, then the scripts. The
 * blessing papers are painted once and shared.
 */
#include "scenes/ShamiModel.h"

#include <array>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextBlit.h"
#include "tracked/OldShamiController.h"
#include "tracked/ShamiController.h"
#include "tracked/ShamiJoint.h"

namespace lotus::scene {

namespace {

constexpr Color kRobe{0.95f, 0.56f, 0.16f, 1};
constexpr Color kRobeDark{0.72f, 0.33f, 0.10f, 1};
constexpr Color kGreyRobe{0.55f, 0.52f, 0.50f, 1};
constexpr Color kSkin{0.99f, 0.85f, 0.72f, 1};
constexpr Color kEye{0.12f, 0.09f, 0.08f, 1};
constexpr Color kCheek{0.98f, 0.62f, 0.62f, 1};
constexpr Color kBead{0.42f, 0.22f, 0.10f, 1};
constexpr Color kBeard{0.92f, 0.92f, 0.90f, 1};

// Baked light from the upper left front: the renderer is unlit, so shading is in the vertex colours.
Color Shade(const Color& base, const Vector3& normal) {
  const Vector3 light = Vector3{-0.45f, 0.7f, -0.55f}.Normalized();
  // The factor runs from 0.58 for a surface turned away from the light to 1 for one facing it, so
  // the dark side keeps its colour. It is fixed when the mesh is built and does not change as a
  // joint turns.
  const float lit = 0.58f + 0.42f * std::max(0.0f, Dot(normal, light));
  return Color{base.r * lit, base.g * lit, base.b * lit, base.a};
}

// A sphere of radius 1 (scaled by the object), shaded.
std::shared_ptr<Mesh> Sphere(const Color& color, int rings = 10, int segments = 16) {
  // The vertices form a grid of rings + 1 rows and segments + 1 columns; the last column repeats
  // the first to close the seam. The defaults give 11 * 17 = 187 vertices.
  auto mesh = std::make_shared<Mesh>();
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings) * kPi;
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
      // On a unit sphere the position is also the normal, so one vector serves for both. A part
      // scaled unevenly keeps the shading of the round sphere.
      const Vector3 n{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
      mesh->vertices.push_back(n);
      mesh->colors.push_back(Shade(color, n));
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // a is a vertex in this ring and b the one below it in the next ring; a row is segments + 1
      // long because of the repeated column.
      const int a = r * (segments + 1) + s, b = a + segments + 1;
      // The pole rows meet in one point: one triangle per quad there.
      if (r > 0) mesh->triangles.insert(mesh->triangles.end(), {a, b, a + 1});
      if (r < rings - 1) mesh->triangles.insert(mesh->triangles.end(), {a + 1, b, b + 1});
    }
  mesh->RecalculateBounds();
  return mesh;
}

// A closed truncated cone along y from 0 to `height`.
std::shared_ptr<Mesh> Cone(const Color& color, float bottomRadius, float topRadius, float height, int segments = 18) {
  auto mesh = std::make_shared<Mesh>();
  // The slope tilts the side normals upwards when the cone narrows towards the top, so it catches
  // more of the light from above. The height is a divisor here and must not be zero.
  const float slope = (bottomRadius - topRadius) / height;
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
    const Vector3 n = Vector3{std::cos(u), slope, std::sin(u)}.Normalized();
    // Bottom and top vertices alternate, so column s has its bottom at index 2s and its top at 2s
    // + 1. The triangles below rely on this order.
    mesh->vertices.push_back({bottomRadius * std::cos(u), 0, bottomRadius * std::sin(u)});
    mesh->vertices.push_back({topRadius * std::cos(u), height, topRadius * std::sin(u)});
    mesh->colors.push_back(Shade(color, n));
    mesh->colors.push_back(Shade(color, n));
  }
  for (int s = 0; s < segments; ++s) {
    const int a = 2 * s;
    mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  // The caps get vertices of their own instead of sharing the rim, because a vertex holds one
  // colour and the caps are shaded by a straight up or down normal.
  for (float y : {0.0f, height}) {
    const int centre = static_cast<int>(mesh->vertices.size());
    const float radius = y == 0 ? bottomRadius : topRadius;
    mesh->vertices.push_back({0, y, 0});
    mesh->colors.push_back(Shade(color, {0, y == 0 ? -1.0f : 1.0f, 0}));
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
      mesh->vertices.push_back({radius * std::cos(u), y, radius * std::sin(u)});
      mesh->colors.push_back(mesh->colors[static_cast<std::size_t>(centre)]);
    }
    for (int s = 0; s < segments; ++s) mesh->triangles.insert(mesh->triangles.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
  mesh->RecalculateBounds();
  return mesh;
}

// Adds a visible piece with a mesh and a material of its own. The scale belongs to this object
// alone, so pieces hang from joints and not from one another; otherwise one would distort the
// next.
SceneObject* Part(Engine& e, SceneObject* parent, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at,
                  Vector3 scale, int layer) {
  SceneObject* o = e.CreateObject(name, parent);
  o->SetLayer(layer);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(scale);
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->material = std::make_shared<Material>();
  return o;
}

// A joint is an empty object at scale 1 that serves as a pivot: whatever is created under it moves
// with it and keeps its proportions.
SceneObject* Joint(Engine& e, SceneObject* parent, const char* name, Vector3 at, int layer) {
  SceneObject* o = e.CreateObject(name, parent);
  o->SetLayer(layer);
  o->transform().SetLocalPosition(at);
  return o;
}

// The property has to be spelled as in kValues, since those are the names the clips key.
void Drive(SceneObject* joint, const char* property, ShamiJoint::Kind kind, Vector3 axis) {
  auto* j = joint->AddComponent<ShamiJoint>();
  j->property = property;
  j->kind = kind;
  j->axis = axis;
}

// One arm hanging from a shoulder at `side` (+1 left of the monk as the viewer sees, -1 right).
void Arm(Engine& e, SceneObject* upper, float side, const Color& robe, int layer) {
  SceneObject* shoulder = Joint(e, upper, side > 0 ? "ShoulderL" : "ShoulderR", {0.13f * side, 0.44f, 0}, layer);
  // The axis changes sign with the side, so equal values move the two arms as mirror images; kRest
  // uses 12 for both.
  Drive(shoulder, side > 0 ? "armLSide" : "armRSide", ShamiJoint::Kind::Turn, {0, 0, side});
  // A second joint at the same point keeps the forward swing about x apart from the sideways swing
  // about z, so each value drives one axis.
  SceneObject* arm = Joint(e, shoulder, side > 0 ? "ArmL" : "ArmR", {0, 0, 0}, layer);
  Drive(arm, side > 0 ? "armL" : "armR", ShamiJoint::Kind::Turn, {1, 0, 0});
  // The cone grows upwards from its origin, so it is set down by its full length to end at the
  // shoulder. Its wider end is the cuff, and the hand at -0.27 with radius 0.045 reaches a little
  // way into it.
  Part(e, arm, "Sleeve", Cone(robe, 0.055f, 0.045f, 0.24f), {0, -0.24f, 0}, {1, 1, 1}, layer);
  Part(e, arm, "Hand", Sphere(kSkin, 6, 10), {0, -0.27f, 0}, {0.045f, 0.045f, 0.045f}, layer);
}

void Face(Engine& e, SceneObject* head, int layer) {
  // Features sit at negative z because the monk faces that way. Their centres lie close to the
  // skull's surface, so they show as low bumps; changing the skull's size in Head means moving
  // them too.
  for (float side : {-1.0f, 1.0f}) {
    Part(e, head, "Eye", Sphere(kEye, 6, 10), {0.062f * side, 0.015f, -0.15f}, {0.024f, 0.03f, 0.012f}, layer);
    Part(e, head, "Cheek", Sphere(kCheek, 6, 10), {0.1f * side, -0.045f, -0.125f}, {0.03f, 0.018f, 0.012f}, layer);
    Part(e, head, "Ear", Sphere(kSkin, 6, 10), {0.168f * side, 0, 0}, {0.03f, 0.045f, 0.025f}, layer);
    Part(e, head, "Brow", Sphere(kEye, 4, 8), {0.062f * side, 0.065f, -0.148f}, {0.03f, 0.007f, 0.008f}, layer);
  }
  Part(e, head, "Mouth", Sphere(Color{0.75f, 0.25f, 0.22f, 1}, 4, 8), {0, -0.075f, -0.148f}, {0.028f, 0.01f, 0.01f}, layer);
}

// ---- animation

struct Key {
  float time;
  std::array<float, 7> v;  // bob, bow, tilt, armL, armLSide, armR, armRSide
};
constexpr const char* kValues[] = {"bob", "bow", "tilt", "armL", "armLSide", "armR", "armRSide"};
// The standing pose in the order of kValues: both arms 8 forward and 12 to the side, everything
// else 0.
constexpr std::array<float, 7> kRest{0, 0, 0, 8, 12, 8, 12};

// Turns keys that each hold a whole pose into one curve per value. Each clip therefore keys all
// seven values, and a state leaves no joint to whatever the previous state did with it.
AnimationClip Clip(float seconds, bool loop, std::initializer_list<Key> keys) {
  AnimationClip clip;
  clip.duration = seconds;
  clip.loop = loop;
  for (std::size_t i = 0; i < std::size(kValues); ++i) {
    FloatPropertyCurve curve{kValues[i], {}};
    for (const Key& k : keys) curve.curve.AddKey(k.time, k.v[i]);
    clip.floats.push_back(std::move(curve));
  }
  return clip;
}

// Starts from kRest and replaces the listed entries, so a pose names only what differs. The
// changes {kBob, 0.01} and {kTilt, 3} give {0.01, 0, 3, 8, 12, 8, 12}. An index must be one of
// Value, as it is not checked.
std::array<float, 7> With(std::initializer_list<std::pair<int, float>> changes) {
  std::array<float, 7> v = kRest;
  for (auto [i, value] : changes) v[static_cast<std::size_t>(i)] = value;
  return v;
}

// The enumerators index kValues and the Key arrays, so a new value has to take the same place in
// all of them.
enum Value { kBob, kBow, kTilt, kArmL, kArmLSide, kArmR, kArmRSide };

AnimationClip Idle() {
  // The first and last keys are the same pose, so the loop closes without a jump.
  return Clip(3, true, {{0, kRest}, {1.5f, With({{kBob, 0.01f}, {kTilt, 3}})}, {3, kRest}});
}
AnimationClip Wave(float seconds, bool loop) {
  // Six equal steps: at 2.4 seconds the arm is up at 0.4, swings to and fro at 0.8, 1.2 and 1.6,
  // is still up at 2.0 and back at rest at 2.4.
  const float q = seconds / 6;
  auto up = [](float a) { return With({{kArmRSide, 150}, {kArmR, a}, {kTilt, 8}}); };
  return Clip(seconds, loop, {{0, kRest}, {q, up(0)}, {2 * q, up(25)}, {3 * q, up(-5)}, {4 * q, up(25)}, {5 * q, up(0)}, {seconds, kRest}});
}
AnimationClip Bow(float seconds, bool loop) {
  const auto down = With({{kBow, 35}, {kArmL, 55}, {kArmR, 55}, {kArmLSide, -12}, {kArmRSide, -12}});
  // The same pose is keyed twice to hold the bow: over 2.4 seconds he is down from 0.72 to 1.56,
  // then rises.
  return Clip(seconds, loop, {{0, kRest}, {seconds * 0.3f, down}, {seconds * 0.65f, down}, {seconds, kRest}});
}
AnimationClip Hop(float seconds, bool loop) {
  const auto air = With({{kBob, 0.14f}, {kArmLSide, 140}, {kArmRSide, 140}});
  const auto land = With({{kArmLSide, 100}, {kArmRSide, 100}});
  // Two hops in four steps: over 2 seconds he is in the air at 0.5 and 1.5 and on the ground at
  // 1.0. The arms drop only to 100 between hops, and the final key brings them back to rest.
  const float q = seconds / 4;
  return Clip(seconds, loop, {{0, kRest}, {q, air}, {2 * q, land}, {3 * q, air}, {seconds, kRest}});
}
AnimationClip Pray() {
  // Unlike the other clips this one does not pass through kRest: the hands stay together and only
  // the bow changes, from 6 to 12 and back.
  const auto hands = With({{kArmL, 50}, {kArmR, 50}, {kArmLSide, -30}, {kArmRSide, -30}, {kBow, 6}});
  auto nod = hands;
  nod[kBow] = 12;
  return Clip(2, true, {{0, hands}, {1, nod}, {2, hands}});
}

// In the order a0, a1, a2. The clips and ShamiAnimationSeconds both read this table, so the
// reported length cannot drift from the one played.
constexpr float kAnimationSeconds[] = {2.4f, 2.4f, 2.0f};

SharedAnimatorController CycleController() {
  auto c = std::make_shared<AnimatorController>();
  for (const char* t : {"a0", "a1", "a2"}) c->AddTrigger(t);
  c->AddState("idle", Idle());
  AnimationClip clips[] = {Wave(kAnimationSeconds[0], false), Bow(kAnimationSeconds[1], false), Hop(kAnimationSeconds[2], false)};
  for (int i = 0; i < 3; ++i) {
    AnimationClip& clip = clips[i];
    // The event is added here and not in Wave, Bow or Hop, because the looping poses use those too
    // and would otherwise raise it on each round.
    clip.events.push_back({clip.duration, "OnAnimationFinished"});
    const std::string name = "a" + std::to_string(i);
    c->AddState(name, clip);
  }
  for (int i = 0; i < 3; ++i) {
    const std::string name = "a" + std::to_string(i);
    AnimatorTransition in{std::string(AnimatorController::kAnyState), name, {{name, ConditionMode::IsSet, 0}}};
    // A trigger set while its own animation is playing starts that animation again.
    in.canTransitionToSelf = true;
    c->AddTransition(in);
    // The way back has no condition and waits for exit time 1, the end of the clip, so the
    // animation plays out in full unless a trigger interrupts it.
    c->AddTransition({name, "idle", {}, true, 1.0f});
  }
  return c;
}

// One looping state with no triggers or events. Cycle would leave the controller without a state,
// which is why BuildShami sends that pose to CycleController.
SharedAnimatorController PoseController(ShamiPose pose) {
  auto c = std::make_shared<AnimatorController>();
  switch (pose) {
    case ShamiPose::Wave: c->AddState("wave", Wave(2.4f, true)); break;
    case ShamiPose::Pray: c->AddState("pray", Pray()); break;
    case ShamiPose::Cheer: c->AddState("cheer", Hop(1.6f, true)); break;
    case ShamiPose::Bow: c->AddState("bow", Bow(2.4f, true)); break;
    case ShamiPose::Cycle: break;
  }
  return c;
}

// The body under `root`, with its joints; returns the upper body (head, arms) for additions.
SceneObject* Body(Engine& e, SceneObject* root, const Color& robe, int layer) {
  SceneObject* body = Joint(e, root, "Body", {0, 0, 0}, layer);
  // The bob shifts the joint that holds the whole body, so robe, arms and head rise together.
  Drive(body, "bob", ShamiJoint::Kind::Shift, {0, 1, 0});
  Part(e, body, "Robe", Cone(robe, 0.22f, 0.17f, 0.22f), {0, 0, 0}, {1, 1, 1}, layer);
  Part(e, body, "Hem", Cone(kRobeDark, 0.225f, 0.222f, 0.03f), {0, 0, 0}, {1, 1, 1}, layer);
  // The pivot for bowing is at waist height, 0.2 above the feet: the chest, sash, beads, arms and
  // head tip forward while the robe below stays upright.
  SceneObject* upper = Joint(e, body, "Upper", {0, 0.2f, 0}, layer);
  Drive(upper, "bow", ShamiJoint::Kind::Turn, {-1, 0, 0});
  Part(e, upper, "Chest", Cone(robe, 0.17f, 0.12f, 0.3f), {0, 0, 0}, {1, 1, 1}, layer);
  Part(e, upper, "Sash", Cone(kRobeDark, 0.175f, 0.165f, 0.05f), {0, 0.05f, 0}, {1, 1, 1}, layer);
  for (int i = 0; i < 9; ++i) {
    // Nine beads spread from -1.1 to 1.1 radians round the front of the chest. The middle one (a =
    // 0) is lowest and furthest forward, at y 0.27 and z -0.1; the end ones are at about y 0.30
    // and z -0.05, so the string seems to hang.
    const float a = (static_cast<float>(i) / 8.0f - 0.5f) * 2.2f;
    Part(e, upper, "Bead", Sphere(kBead, 4, 8), {0.1f * std::sin(a), 0.27f - 0.06f * std::cos(a) + 0.06f, -0.1f * std::cos(a)},
         {0.018f, 0.018f, 0.018f}, layer);
  }
  for (float side : {1.0f, -1.0f}) Arm(e, upper, side, robe, layer);
  return upper;
}

SceneObject* Head(Engine& e, SceneObject* upper, int layer) {
  // The tilt turns about the neck, 0.15 below the middle of the head, so the head swings to the
  // side instead of spinning in place.
  SceneObject* neck = Joint(e, upper, "Neck", {0, 0.3f, 0}, layer);
  Drive(neck, "tilt", ShamiJoint::Kind::Turn, {0, 0, 1});
  SceneObject* head = Joint(e, neck, "Head", {0, 0.15f, 0}, layer);
  Part(e, head, "Skull", Sphere(kSkin, 12, 18), {0, 0, 0}, {0.165f, 0.155f, 0.155f}, layer);
  Face(e, head, layer);
  return head;
}

Picture FaiChun(const char* blessing, std::uint32_t seed) {
  constexpr int kW = 96, kH = 160;
  Picture paper(kW, kH, Color32{200, 28, 36, 255});
  const Color32 gold{240, 196, 80, 255};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool border = x < 6 || x >= kW - 6 || y < 6 || y >= kH - 6;
      // The thin inner frame is one pixel wide, 10 pixels in from the edge. Both tests leave out
      // the ends, so its four corner pixels stay red.
      const bool inner = (x == 10 || x == kW - 11) && y > 10 && y < kH - 11;
      const bool innerRow = (y == 10 || y == kH - 11) && x > 10 && x < kW - 11;
      // A little grain, so the paper does not look like a flat fill.
      const std::uint32_t n = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^ seed;
      // The grain comes from a hash of position and seed, so a paper looks the same on each run.
      // It takes 0 to 16 off a red of 200, which cannot go below zero.
      Color32& p = paper.pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)];
      if (border || inner || innerRow) p = gold;
      else p.r = static_cast<std::uint8_t>(p.r - (n % 17));
    }
  // The start is 34, half the font size of 68, left of the middle, which centres a single
  // full-width character. A longer blessing would run off to the right.
  BlitText(paper, blessing, {static_cast<float>(kW) / 2 - 34, static_cast<float>(kH) / 2 - 26}, 68, Color{0.96f, 0.8f, 0.3f, 1});
  return paper;
}

}  // namespace

SceneObject* BuildShami(Engine& e, SceneObject* parent, const std::string& name, const ShamiOptions& options) {
  SceneObject* root = e.CreateObject(name, parent);
  root->SetLayer(options.layer);
  SceneObject* model = Joint(e, root, "Model", {0, 0, 0}, options.layer);
  // The height scales Model and not the root, so the root's own scale stays free; anything
  // attached directly to the root has to allow for the height itself.
  model->transform().SetLocalScale({options.height, options.height, options.height});
  SceneObject* upper = Body(e, model, kRobe, options.layer);
  Head(e, upper, options.layer);
  auto* animator = root->AddComponent<Animator>();
  animator->controller = options.pose == ShamiPose::Cycle ? CycleController() : PoseController(options.pose);
  root->AddComponent<ShamiController>();
  return root;
}

// Uses the height and layer from the options but not the pose: the older monk always prays.
SceneObject* BuildOldShami(Engine& e, SceneObject* parent, const std::string& name, const ShamiOptions& options) {
  SceneObject* root = e.CreateObject(name, parent);
  root->SetLayer(options.layer);
  SceneObject* model = Joint(e, root, "Model", {0, 0, 0}, options.layer);
  model->transform().SetLocalScale({options.height, options.height, options.height});
  SceneObject* upper = Body(e, model, kGreyRobe, options.layer);
  SceneObject* head = Head(e, upper, options.layer);
  Part(e, head, "Beard", Sphere(kBeard, 8, 12), {0, -0.12f, -0.09f}, {0.09f, 0.09f, 0.05f}, options.layer);
  // The paper he holds up in front of him, at the root so OldShamiController finds it by name.
  SceneObject* paper = Part(e, root, OldShamiController::kPaperPath, Mesh::Quad(0.2f, 0.34f),
                            {0, 0.42f * options.height, -0.2f * options.height}, {options.height, options.height, 1}, options.layer);
  paper->transform().SetLocalEulerAngles({0, 180, 0});  // its face towards -z, where the viewer is
  auto* animator = root->AddComponent<Animator>();
  animator->controller = PoseController(ShamiPose::Pray);
  root->AddComponent<ShamiController>();
  auto* old = root->AddComponent<OldShamiController>();
  old->FaiChunList = FaiChunPictures();
  return root;
}

const std::vector<std::shared_ptr<const Picture>>& FaiChunPictures() {
  // Painted on the first call and kept for the life of the program, so the returned reference
  // stays valid. The seed goes from 1 to 4, giving each paper a different grain.
  static const std::vector<std::shared_ptr<const Picture>> papers = [] {
    std::vector<std::shared_ptr<const Picture>> list;
    std::uint32_t seed = 1;
    for (const char* blessing : {"福", "春", "吉", "安"}) list.push_back(std::make_shared<const Picture>(FaiChun(blessing, seed++)));
    return list;
  }();
  return papers;
}

// An index outside 0 to 2 gives 0 seconds; index 2 gives 2.
float ShamiAnimationSeconds(int index) { return index >= 0 && index < 3 ? kAnimationSeconds[index] : 0; }

}  // namespace lotus::scene
