/*
 * Assembles the walking guide from coloured boxes, generated animation clips and the navigation
 * components. BuildGuideCharacter makes the ground, the on-screen anchor, the character and its
 * shadow, and ties them together through references held by the controller and the followers. An
 * integer named "state" selects the model's clip. BuildGuideToggle needs the controller that
 * BuildGuideCharacter returns, because its button calls that controller.
 */
#include "scenes/GuideCharacter.h"

#include "bridge/ParticleController.h"
#include "navigation/ARCharacterAnimationTrigger.h"
#include "navigation/ARCharacterController.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/ARPlaneFollower.h"
#include "navigation/ShadowFollower.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "scenes/NaviIcons.h"
#include "scenes/SceneParts.h"

namespace lotus::scene {

namespace {

constexpr Color kRobe{0.78f, 0.45f, 0.12f, 1};
constexpr Color kSkin{0.93f, 0.78f, 0.62f, 1};

// The size goes into the scale of a cube mesh, so anything parented to a box would be stretched
// with it. Each box has its own material, so colour or transparency can be changed on one alone. A
// null parent is allowed, as for the shadow.
SceneObject* Box(Engine& e, SceneObject* parent, const char* name, Vector3 size, Vector3 at, Color color) {
  SceneObject* o = e.CreateObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(size);
  o->AddComponent<MeshFilter>()->mesh = Mesh::Cube();
  auto* renderer = o->AddComponent<MeshRenderer>();
  renderer->material = std::make_shared<Material>();
  renderer->material->color = color;
  return o;
}

// The curve ends where it starts, so a looping clip repeats without a jump. Its keys are local
// positions around the origin, which is where the model node rests under the character.
AnimationClip Bob(float seconds, float height, bool loop) {
  AnimationClip clip;
  clip.duration = seconds;
  clip.loop = loop;
  clip.localPosition.AddKey(0, {0, 0, 0});
  clip.localPosition.AddKey(seconds / 2, {0, height, 0});
  clip.localPosition.AddKey(seconds, {0, 0, 0});
  return clip;
}

// One state per "state" value; the sideways jump marks its phases for the trigger.
SharedAnimatorController MonkAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddInt("state");
  c->AddState("idle", Bob(2, 0.02f, true));
  c->AddState("walk", Bob(0.5f, 0.05f, true));
  AnimationClip jump = Bob(1.2f, 0.25f, true);
  // The hop peaks at 0.6 s, half of its 1.2 s, between the second and third event. Changing the
  // duration means moving these times too.
  jump.events = {{0.0f, "NaviJumpStart"}, {0.3f, "NaviJump"}, {0.8f, "NaviJumpWalkBack"}};
  c->AddState("jump", jump);
  c->AddState("behind", Bob(1, 0.08f, true));
  c->AddState("gesture", Bob(1, 0.1f, true));
  c->AddState("celebrate", Bob(0.6f, 0.3f, true));
  // The names must match the states added above. No entry has the value 5, so none of these
  // transitions answers to it.
  const std::pair<int, const char*> states[] = {{0, "idle"},   {1, "walk"},    {2, "jump"},
                                                {3, "behind"}, {4, "gesture"}, {6, "celebrate"}};
  // Starting from any state needs one transition per target, six in all, instead of one for each
  // of the 30 ordered pairs.
  for (const auto& [value, name] : states)
    c->AddTransition({std::string(AnimatorController::kAnyState), name,
                      {{"state", ConditionMode::Equals, static_cast<float>(value)}}});
  return c;
}

// The character's origin is at the feet: the robe spans 0 to 0.5 and the head ends at 0.72, which
// the scale brings to about 0.43. The animator sits on this node, so robe and head bob together
// while the character object keeps its own position.
SceneObject* Model(Engine& e, SceneObject* character) {
  SceneObject* model = e.CreateObject("Monk", character);
  model->transform().SetLocalScale({0.6f, 0.6f, 0.6f});  // a little monk, knee-high to the visitor
  Box(e, model, "Robe", {0.34f, 0.5f, 0.22f}, {0, 0.25f, 0}, kRobe);
  Box(e, model, "Head", {0.2f, 0.2f, 0.2f}, {0, 0.62f, 0}, kSkin);
  auto* animator = model->AddComponent<Animator>();
  animator->controller = MonkAnimation();
  model->AddComponent<ARCharacterAnimationTrigger>();
  return model;
}

void Compass(Engine& e, SceneObject* character) {
  SceneObject* compass = e.CreateObject("Compass", character);
  compass->transform().SetLocalPosition({0, 0.02f, 0});
  SceneObject* arrow = e.CreateObject("Arrow", compass);
  arrow->transform().SetLocalPosition({0, 0.35f, 0});  // ahead of his feet once laid flat
  auto* sprite = arrow->AddComponent<SpriteRenderer>();
  sprite->sprite = NaviIcons(64)[1];
  // At this density a picture 64 pixels wide covers 0.4 units.
  sprite->pixelsPerUnit = 160;
  // Alpha 0 keeps the arrow unseen until something raises it.
  sprite->color = Color{1, 1, 1, 0};
}

// The particle system sits on a child node and is reached through the controller's list. At 40
// particles a second, each living 1.2 s, about 48 are in the air once the effect is running
// steadily.
ParticleController* Celebration(Engine& e, SceneObject* character) {
  SceneObject* node = e.CreateObject("Celebration", character);
  node->transform().SetLocalPosition({0, 0.8f, 0});
  auto* controller = node->AddComponent<ParticleController>();
  SceneObject* burst = e.CreateObject("Petals", node);
  auto* particles = burst->AddComponent<ParticleSystem>();
  // Keeps the petals from bursting out as soon as the scene loads.
  particles->playOnAwake = false;
  particles->emissionRate = 40;
  particles->startLifetime = 1.2f;
  particles->startSpeed = 0.8f;
  particles->startSize = 0.05f;
  particles->startColor = Color{1, 0.75f, 0.85f, 1};
  particles->shapeRadius = 0.2f;
  controller->mParticleList.emplace_back(particles);
  return controller;
}

}  // namespace

ARCharacterController* BuildGuideCharacter(Engine& e, SceneObject* arNode, SceneObject* camera,
                                           ARNaviInterfaceController* panel) {
  SceneObject* ground = e.CreateObject("ARPlane");
  // The ground gets a collider but no mesh, so it can be hit without being drawn.
  auto* collider = ground->AddComponent<BoxCollider>();
  collider->size = {200, 0.01f, 200};
  ground->AddComponent<ARPlaneFollower>()->arCamera = Ref<SceneObject>(camera);

  // As a child of the camera, this anchor keeps its place in the view while the camera moves.
  SceneObject* onScreen = e.CreateObject("CharacterOnScreen", camera);
  onScreen->transform().SetLocalPosition({0.2f, -0.55f, 2.2f});  // low on the screen, out of the way

  SceneObject* object = e.CreateObject("ARCharacter", arNode);
  object->transform().SetLocalPosition({0, -1, 2});
  Model(e, object);  // the first child: the controller takes it as the model
  // The compass must come after the model, which has to stay the first child.
  Compass(e, object);
  auto* character = object->AddComponent<ARCharacterController>();
  character->speed = 0.5f;
  character->particleController = Ref<ParticleController>(Celebration(e, object));
  character->onScreenNode = Ref<SceneObject>(onScreen);
  character->arNode = Ref<SceneObject>(arNode);
  // The panel is optional; without one the controller's reference keeps its default.
  if (panel != nullptr) character->interfaceController = Ref<ARNaviInterfaceController>(panel);

  // Just above the ground plane, a metre under the eye.
  SceneObject* shadow = Box(e, nullptr, "Shadow", {0.4f, 0.005f, 0.3f}, {0, -0.99f, 0}, Color{0, 0, 0, 0.35f});
  // The shadow's alpha of 0.35 needs a transparent material to let the ground show through.
  shadow->GetComponent<MeshRenderer>()->material->transparent = true;
  auto* follower = shadow->AddComponent<ShadowFollower>();
  // The shadow has no parent and is tied to the character object, not the model, so it takes on
  // neither the model's scale nor its bobbing.
  follower->followNode = Ref<SceneObject>(object);
  return character;
}

void BuildGuideToggle(Engine& e, SceneObject* canvas, ARCharacterController& character) {
  // The method is given as text, so the compiler will not notice if ToggleOnScreen is renamed in
  // the controller.
  Button* button = AddButton(e, canvas, "ButtonToggleGuide", "", {150, 150}, {430, -800},
                             Color{0.75f, 0.6f, 0.4f, 0.95f}, &character, "ToggleOnScreen");
  // The mask is made at the button's own size of 150, which turns the square into a disc without
  // rescaling.
  button->gameObject().GetComponent<Image>()->sprite = RoundMask(150);
  // The icon lies over the button, so it must not take part in raycasts, or it would catch the
  // taps itself.
  AddRawImage(e, &button->gameObject(), "Icon", {110, 110}, {0, 0}, GuideIcon(110))->raycastTarget = false;
}

}  // namespace lotus::scene
