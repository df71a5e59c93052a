// The catch scene ("CatchScene"): the camera rig, the game's manager with the volume keys' receiver
// and the shake detector, "3DLayer" that the lotuses float in, the lotus and ring templates, and the
// canvas with the touch area, the timer, the counters, the swipe hint and the pop-up.
#include "bridge/InputManager.h"
#include "games/catch/CatchSceneManager.h"
#include "games/catch/CatchUIManager.h"
#include "games/catch/LotusController.h"
#include "games/catch/ShakeDetect.h"
#include "games/catch/Tips.h"
#include "games/catch/Torus.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ARRig.h"
#include "scenes/GamePictures.h"
#include "scenes/LotusModel.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"
#include "tracked/TouchDetect.h"

namespace lotus {

namespace {

constexpr Color kGold{0.8f, 0.627451f, 0.45490196f, 1};
constexpr Color kInk{0.27f, 0.2f, 0.13f, 1};
constexpr Color kShade{0.1f, 0.07f, 0.04f, 0.55f};
// The lotuses float in a box before the viewer: 0.5 to 1 m off its centre on each axis, the nearest
// 1.5 m ahead, so that a phone held upright sees most of them.
constexpr Vector3 kLayerCentre{0, 0.2f, 2.5f};
constexpr float kRingScale = 0.01f;  // the mesh's 12-unit outer radius is 12 cm

// Two keys make one ramp; equal values at both ends make a constant, which the resting states use
// to hold an alpha in place. The property name has to match the one given to BindFade.
FloatPropertyCurve Fade(const char* property, float from, float to, float start, float end) {
  FloatPropertyCurve curve{property, {}};
  curve.curve.AddKey(start, from);
  curve.curve.AddKey(end, to);
  return curve;
}

AnimationClip Clip(float duration, std::vector<FloatPropertyCurve> floats) {
  AnimationClip clip;
  clip.duration = duration;
  clip.floats = std::move(floats);
  return clip;
}

// The pop-up gives way to the game and comes back at the end; the start's end calls
// StartGameAnimFinished.
SharedAnimatorController CanvasAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("startGame");
  c->AddTrigger("endGame");
  // Every state here keys both alphas, so none of them depends on what the state before it left
  // behind.
  c->AddState("PopUp", Clip(0.1f, {Fade("popupAlpha", 1, 1, 0, 0.1f), Fade("gameAlpha", 0, 0, 0, 0.1f)}));
  // The two fades run one after the other: the pop-up goes from 1 to 0 in the first 0.3 seconds,
  // then the game panel comes up between 0.3 and 0.8. The event waits for the clip's end at 1
  // second, when the game panel has been fully visible for 0.2 seconds.
  AnimationClip starting = Clip(1, {Fade("popupAlpha", 1, 0, 0, 0.3f), Fade("gameAlpha", 0, 1, 0.3f, 0.8f)});
  starting.events = {{1, "StartGameAnimFinished"}};
  c->AddState("Starting", starting);
  c->AddState("Playing", Clip(0.1f, {Fade("popupAlpha", 0, 0, 0, 0.1f), Fade("gameAlpha", 1, 1, 0, 0.1f)}));
  c->AddState("Ended", Clip(0.4f, {Fade("popupAlpha", 0, 1, 0, 0.4f), Fade("gameAlpha", 1, 1, 0, 0.4f)}));
  c->AddTransition({"PopUp", "Starting", {{"startGame", ConditionMode::IsSet, 0}}});
  // Has no condition: the state is left when its clip has run through, which is also the moment of
  // the event.
  c->AddTransition({"Starting", "Playing", {}, true, 1});
  // Starting from any state lets the game end even while the start is still fading. No transition
  // leads out of Ended, so this controller plays one game through.
  c->AddTransition({std::string(AnimatorController::kAnyState), "Ended", {{"endGame", ConditionMode::IsSet, 0}}});
  return c;
}

// A caught ring wobbles while it rises.
SharedAnimatorController RingAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("isCaught");
  c->AddState("Idle", AnimationClip{});
  AnimationClip caught;
  caught.duration = 0.5f;
  caught.loop = true;
  // The first and last keys are equal, so the half-second loop repeats without a jump.
  caught.localEulerAngles.AddKey(0, {0, 0, 0});
  caught.localEulerAngles.AddKey(0.25f, {18, 0, 0});
  caught.localEulerAngles.AddKey(0.5f, {0, 0, 0});
  c->AddState("Caught", caught);
  // A bool rather than a trigger, so the wobble lasts as long as the flag is set and stops when it
  // is cleared.
  c->AddTransition({"Idle", "Caught", {{"isCaught", ConditionMode::IsTrue, 0}}});
  c->AddTransition({"Caught", "Idle", {{"isCaught", ConditionMode::IsFalse, 0}}});
  return c;
}

void BindFade(Animator& animator, SceneObject& panel, const char* property) {
  auto* group = panel.AddComponent<CanvasGroup>();
  const Ref<CanvasGroup> g(group);
  animator.BindProperty(property, *group, [g](float alpha) {
    if (CanvasGroup* c = g.Get()) {
      c->SetAlpha(alpha);
      c->interactable = c->blocksRaycasts = alpha > 0.5f;
    }
  });
}

SceneObject* LotusTemplate(Engine& e, SceneObject* templates) {
  SceneObject* lotus = scene::LotusModel(e, templates);
  lotus->AddComponent<LotusController>();
  auto* collider = lotus->AddComponent<SphereCollider>();
  collider->isTrigger = true;
  collider->radius = 0.9f;
  collider->center = {0, 0.4f, 0};
  // Switched off in its own right, not only through the inactive parent, so a copy placed under an
  // active object still has to be woken.
  lotus->SetActive(false);
  return lotus;
}

SceneObject* RingTemplate(Engine& e, SceneObject* templates) {
  SceneObject* ring = e.CreateObject("Torus", templates);
  ring->transform().SetLocalScale({kRingScale, kRingScale, kRingScale});
  ring->AddComponent<MeshFilter>();
  auto* renderer = ring->AddComponent<MeshRenderer>();
  renderer->material = std::make_shared<Material>();
  renderer->material->color = Color{1, 0.78f, 0.3f, 1};
  auto* body = ring->AddComponent<Rigidbody>();
  body->mass = 1;
  body->drag = 0.5f;
  auto* collider = ring->AddComponent<SphereCollider>();
  collider->isTrigger = true;
  // In the mesh's own units, like its outer radius; the ring's scale of 0.01 brings it to 0.12 in
  // the world. Mesh, scale and collider have to change together.
  collider->radius = 12;
  ring->AddComponent<Animator>()->controller = RingAnimation();
  ring->AddComponent<Torus>();
  ring->SetActive(false);  // a copy stays asleep until it is thrown
  return ring;
}

Text* Label(Engine& e, SceneObject* parent, const char* name, int size, Vector2 box, Vector2 at, Color color) {
  return scene::AddText(e, parent, name, "", size, box, at, color);
}

// White leaves the picture's own colours untinted, and with the raycast target off a touch on a
// decoration goes through to whatever lies behind it.
Image* Decor(Engine& e, SceneObject* parent, const char* name, Vector2 size, Vector2 at,
             std::shared_ptr<const Picture> picture) {
  Image* image = scene::AddImage(e, parent, name, size, at, Color::White());
  image->sprite = std::move(picture);
  image->raycastTarget = false;
  return image;
}

void BuildGamePanel(Engine& e, SceneObject* canvas, Animator& animator) {
  SceneObject* game = e.CreateObject("PanelGame", canvas);
  scene::Stretch(*game);
  BindFade(animator, *game, "gameAlpha");
  Image* timer = Decor(e, game, "ImageTimer", {200, 70}, {0, 510}, scene::RoundedCard(200, 70, 35, kShade));
  Label(e, &timer->gameObject(), "Text", 40, {200, 70}, {0, 0}, Color::White())->SetText("00:30");
  SceneObject* caught = e.CreateObject("ImageCaught", game);
  scene::Rect(*caught, {600, 80}, {0, 420});
  caught->AddComponent<HorizontalLayoutGroup>()->spacing = 14;
  Image* bottom = Decor(e, game, "ImageBottom", {600, 64}, {0, -510}, scene::RoundedCard(600, 64, 32, kShade));
  Label(e, &bottom->gameObject(), "Text", 26, {580, 64}, {0, 0}, Color::White());
}

// The hint hangs directly under the canvas, not under the game panel, so the "gameAlpha" fade does
// not touch it.
void BuildTips(Engine& e, SceneObject* canvas) {
  SceneObject* tips = e.CreateObject("Tips", canvas);
  scene::Rect(*tips, {200, 200}, {0, -360});
  auto* component = tips->AddComponent<Tips>();
  // Four arrows a quarter of a cycle apart; the step after 0.75 would be 1, the same as 0, so they
  // can be shown round and round. The list must be filled before the image below takes its first
  // entry.
  for (float phase : {0.0f, 0.25f, 0.5f, 0.75f})
    component->arrowSprite.push_back(scene::HintArrow(64, 128, Color::White(), phase));
  Image* ring = Decor(e, tips, "ImageRing", {180, 90}, {0, -50}, scene::HintRing(180, Color{1, 0.85f, 0.45f, 1}));
  Decor(e, &ring->gameObject(), "ImageArrow", {64, 128}, {0, 90}, component->arrowSprite.front());
}

// The card is built without words: its text and the button's label are empty until they are set
// elsewhere. The button calls OnPopUpButtonClick on the given manager by name.
void BuildPopUp(Engine& e, SceneObject* canvas, CatchUIManager& ui, Animator& animator) {
  Image* card = scene::AddImage(e, canvas, "PanelStart", {520, 420}, {0, 0}, Color::White());
  card->sprite = scene::RoundedCard(520, 420, 40, Color{1, 0.98f, 0.94f, 0.96f});
  SceneObject* panel = &card->gameObject();
  BindFade(animator, *panel, "popupAlpha");
  Text* text = Label(e, panel, "Text", 30, {480, 220}, {0, 60}, kInk);
  // Lets a text taller than its 220-unit box run on instead of being cut off.
  text->verticalOverflow = VerticalWrapMode::Overflow;
  Button* button = scene::AddButton(e, panel, "ButtonStart", "", {260, 84}, {0, -130}, kGold, &ui, "OnPopUpButtonClick");
  Label(e, &button->gameObject(), "Text", 34, {260, 84}, {0, 0}, Color::White());
}

SceneObject* CounterTemplate(Engine& e, SceneObject* canvas) {
  SceneObject* counter = e.CreateObject("PanelCaughtCount", canvas);
  scene::Rect(*counter, {130, 70}, {0, 0});
  Decor(e, counter, "Image", {60, 60}, {-32, 0}, scene::Stamp(64, Color::White(), 8));
  Text* count = Label(e, counter, "Text", 30, {70, 60}, {34, 0}, Color::White());
  count->SetText("x0");
  counter->SetActive(false);
  return counter;
}

void BuildCanvas(Engine& e) {
  SceneObject* canvas = scene::OverlayCanvas(e, "CatchCanvas", {640, 1136});
  SceneObject* touch = e.CreateObject("TouchArea", canvas);
  scene::Stretch(*touch);
  // Fully transparent, yet needed: the Image is what gives the full-screen area something for
  // touches to hit. The area is created ahead of the panels, so the start button can lie over it.
  touch->AddComponent<Image>()->color = Color::Clear();
  touch->AddComponent<TouchDetect>();
  // The animator and the UI manager come before the panels, because the panels bind their fades to
  // the one and the button's click to the other.
  auto* animator = canvas->AddComponent<Animator>();
  animator->controller = CanvasAnimation();
  auto* ui = canvas->AddComponent<CatchUIManager>();
  BuildGamePanel(e, canvas, *animator);
  BuildTips(e, canvas);
  BuildPopUp(e, canvas, *ui, *animator);
  ui->PanelCaughtCount = Ref<SceneObject>(CounterTemplate(e, canvas));
}

}  // namespace

void BuildCatchScene(Engine& e) {
  scene::BuildARRig(e, scene::kWorldTracking);
  SceneObject* layer = e.CreateObject("3DLayer");
  layer->transform().SetLocalPosition(kLayerCentre);
  SceneObject* templates = e.CreateObject("CatchTemplates");
  templates->SetActive(false);
  SceneObject* managerObject = e.CreateObject("CatchSceneManager");
  auto* manager = managerObject->AddComponent<CatchSceneManager>();
  manager->LotusPrefabs = Ref<SceneObject>(LotusTemplate(e, templates));
  manager->torus = Ref<SceneObject>(RingTemplate(e, templates));
  managerObject->AddComponent<ShakeDetect>();
  e.CreateObject("InputManager")->AddComponent<InputManager>();
  BuildCanvas(e);
}

}  // namespace lotus
