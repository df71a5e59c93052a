// The pour-water ritual: the camera rig with photos, the 3D set (a jug that pours a stream into a
// glass bottle standing in the room, the water inside it that rises to "_Clip", its surface
// "ColliderB", the splashes and the light), and the step panels with their controller.
#include <cmath>
#include <utility>

#include "games/pourwater/MicrophoneController.h"
#include "games/pourwater/PourWaterManager.h"
#include "games/pourwater/PourWaterUIManager.h"
#include "games/pourwater/RotateController.h"
#include "platform/animation/AnimatorController.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"
#include "scenes/StepPanels.h"

namespace lotus {

namespace {

// ---------------------------------------------------------------- the 3D set

constexpr float kBottleRadius = 0.07f;
constexpr float kBottleHeight = 0.24f;
// The part of the stream above the bottle's mouth is the difference of the two heights, 0.42 -
// 0.24 = 0.18, and the body of the stream is built to that length.
constexpr float kStreamHeight = 0.42f;  // the jug's spout above the table

// An upright cylinder from y = 0 to `height`, with both caps or as an open tube.
std::shared_ptr<Mesh> Cylinder(float radius, float height, bool caps = true, int segments = 24) {
  auto m = std::make_shared<Mesh>();
  // One column more than there are segments: the last repeats the first position at the full turn,
  // so the last side face needs no wrap-around index. 24 segments give 25 columns and 50 vertices.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float x = radius * std::cos(a), z = radius * std::sin(a);
    m->vertices.push_back({x, 0, z});
    m->vertices.push_back({x, height, z});
  }
  // Index of the lower cap's centre, with the upper one right after it: 50 and 51 for 24 segments.
  // It must be read before the two centres are added.
  const int bottom = static_cast<int>(m->vertices.size());
  m->vertices.push_back({0, 0, 0});
  m->vertices.push_back({0, height, 0});
  for (int i = 0; i < segments; ++i) {
    // Even indices lie on the lower rim, odd ones on the upper. For i = 0 the side is (0, 1, 3)
    // and (0, 3, 2), the caps (50, 0, 2) and (51, 3, 1). The upper cap runs round the other way so
    // that both caps face outwards.
    const int a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3;
    m->triangles.insert(m->triangles.end(), {a, b, d, a, d, c});
    if (caps) m->triangles.insert(m->triangles.end(), {bottom, a, c, bottom + 1, d, b});
  }
  // Comes last, so that the bounds cover the finished set of vertices.
  m->RecalculateBounds();
  return m;
}

// Creates an object with a mesh and a material of its own, so a later change to one material, such
// as the water's clip property, does not reach the other meshes. A colour with alpha below 1
// switches the material to transparent.
MeshRenderer* AddMesh(Engine& e, SceneObject* parent, const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                      Vector3 position) {
  SceneObject* o = e.CreateObject(name, parent);
  o->transform().SetLocalPosition(position);
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  auto* r = o->AddComponent<MeshRenderer>();
  r->material = std::make_shared<Material>();
  r->material->color = color;
  r->material->transparent = color.a < 1;
  return r;
}

// Makes a particle system with its renderer and start colour; the caller sets the rates, sizes and
// motion on the returned pointer.
ParticleSystem* AddParticles(Engine& e, SceneObject* parent, const std::string& name, Vector3 position, Color color) {
  SceneObject* o = e.CreateObject(name, parent);
  o->transform().SetLocalPosition(position);
  auto* p = o->AddComponent<ParticleSystem>();
  p->startColor = color;
  o->AddComponent<ParticleSystemRenderer>();
  return p;
}

// Builds the animation of the 3D set, a one-way chain from Idle through Ready and Pour to Full.
// "S3S4" and "S4S5" are also triggers of the panel controller, and both sides have to use the same
// spelling.
SharedAnimatorController SetAnimation() {
  // Paths are relative to the set, and StreamBody is a child of PourWater. BindActiveFlags in
  // BuildSet repeats this list, so a part added here must be added there too.
  const std::vector<std::string> parts = {"Jug", "PourWater", "PourWater/StreamBody"};
  auto c = std::make_shared<AnimatorController>();
  for (const char* t : {"S3S4", "S4S5", "S5S5.1"}) c->AddTrigger(t);
  AnimationClip idle;
  scene::KeyShown(idle, parts, {});
  AnimationClip ready;  // the jug comes and waits over the bottle, upright
  ready.duration = 1;
  scene::KeyShown(ready, parts, {"Jug"});
  // A single key holds the jug upright for as long as the state lasts.
  ready.floats.push_back({"tilt:Jug", {{0, 0}}});
  AnimationClip pour;  // the jug tips and the stream runs
  pour.duration = 0.5f;
  scene::KeyShown(pour, parts, {"Jug", "PourWater", "PourWater/StreamBody"});
  pour.floats.push_back({"tilt:Jug", {{0, 0}, {0.5f, 55}}});
  AnimationClip full;  // the jug rights itself while the light rises; then the next step
  full.duration = 2;
  // StreamBody drops out of the shown parts here, so the unbroken stream goes while the PourWater
  // object itself stays on.
  scene::KeyShown(full, parts, {"Jug", "PourWater"});
  // Starts at 55, where Pour ended, so the jug does not jump; it is upright after 0.6 s and the
  // clip goes on to 2 s.
  full.floats.push_back({"tilt:Jug", {{0, 55}, {0.6f, 0}}});
  // The event sits on the clip's last moment. If the duration changes, this time has to move with
  // it, or the step would end early or not at all.
  full.events.push_back({2.0f, "EndStep5_1"});
  c->AddState("Idle", idle);
  c->AddState("Ready", ready);
  c->AddState("Pour", pour);
  c->AddState("Full", full);
  c->AddTransition({"Idle", "Ready", {{"S3S4", ConditionMode::IsSet}}});
  c->AddTransition({"Ready", "Pour", {{"S4S5", ConditionMode::IsSet}}});
  c->AddTransition({"Pour", "Full", {{"S5S5.1", ConditionMode::IsSet}}});
  return c;
}

// Builds the set as one tree, with the bottle, jug, stream and splashes as children placed in the
// set's own coordinates. The components and the animator go on the root after that, because the
// animated paths name children that must exist by then.
SceneObject* BuildSet(Engine& e) {
  SceneObject* set = e.CreateObject("PourWaterSet");
  set->transform().SetPosition({0, -0.3f, 0.85f});

  // Built without caps, so the mouth is open for the stream.
  SceneObject* bottle = &AddMesh(e, set, "Bottle", Cylinder(kBottleRadius, kBottleHeight, false), Color{0.8f, 0.92f, 1, 0.28f},
                                 {0, 0, 0})->gameObject();
  auto* bottleCollider = bottle->AddComponent<BoxCollider>();
  // The mesh starts at y = 0 and not at its middle, so the box is raised by half the height, 0.12,
  // to cover 0 to 0.24.
  bottleCollider->center = {0, kBottleHeight / 2, 0};
  bottleCollider->size = {2 * kBottleRadius, kBottleHeight, 2 * kBottleRadius};
  // Slightly smaller than the glass so that the two surfaces do not coincide: the radius is 0.062,
  // and the water reaches from 0.006 to 0.226, just under the mouth at 0.24.
  MeshRenderer* water = AddMesh(e, bottle, "BottleWater", Cylinder(kBottleRadius - 0.008f, kBottleHeight - 0.02f),
                                Color{0.35f, 0.65f, 0.95f, 0.85f}, {0, 0.006f, 0});
  // Names the material property that sets the height above which the water is cut off; code that
  // raises the level has to write to this same name.
  water->material->clipAboveProperty = "_Clip";
  // Water and glass are both transparent, so their order matters: the water is drawn first and the
  // glass blends over it.
  water->sortingOrder = -1;
  SceneObject* surface = e.CreateObject("ColliderB", bottle);
  auto* surfaceCollider = surface->AddComponent<BoxCollider>();
  // A thin slab 0.12 wide, narrower than the bottle's inside. It starts at the bottle's base, its
  // position when the bottle is empty.
  surfaceCollider->size = {2 * kBottleRadius - 0.02f, 0.004f, 2 * kBottleRadius - 0.02f};
  ParticleSystem* light = AddParticles(e, bottle, "BuddhaLight", {0, kBottleHeight, 0}, Color{1, 0.85f, 0.35f, 0.8f});
  // The light waits to be started instead of glowing from the first frame.
  light->playOnAwake = false;
  light->emissionRate = 90;
  light->startSpeed = 0.1f;
  light->startSize = 0.022f;
  light->startLifetime = 1.6f;
  light->shapeRadius = 0.05f;
  light->acceleration = {0, 0.25f, 0};
  // The fixed seed makes the particles spread the same way each time.
  light->randomSeed = 7;

  SceneObject* jug = &AddMesh(e, set, "Jug", Cylinder(0.05f, 0.12f), Color{0.72f, 0.52f, 0.2f, 1}, {0.09f, kStreamHeight - 0.02f, 0})
                          ->gameObject();
  // While the jug is upright the spout's centre is at x = 0.09 - 0.06 = 0.03, next to the line x =
  // 0 along which the stream falls.
  SceneObject* spout = &AddMesh(e, jug, "Spout", Mesh::Cube(), Color{0.72f, 0.52f, 0.2f, 1}, {-0.06f, 0.09f, 0})->gameObject();
  spout->transform().SetLocalScale({0.06f, 0.02f, 0.02f});
  ParticleSystem* stream = AddParticles(e, set, "PourWater", {0, kStreamHeight, 0}, Color{0.55f, 0.8f, 1, 0.9f});
  stream->emissionRate = 900;
  stream->startSpeed = 0.02f;
  stream->startSize = 0.016f;
  // In 0.27 s a drop falls about 0.36 under the acceleration below, so from 0.42 it ends inside
  // the bottle at about 0.06. A longer life would take it through the base. About 900 * 0.27 = 243
  // drops live at once, below the limit of 400.
  stream->startLifetime = 0.27f;
  stream->shapeRadius = 0.004f;
  stream->maxParticles = 400;
  stream->acceleration = {0, -9.81f, 0};
  stream->randomSeed = 3;
  // The unbroken part of the stream, from the spout to the bottle's mouth; the drops go on below it.
  AddMesh(e, &stream->gameObject(), "StreamBody", Cylinder(0.005f, kStreamHeight - kBottleHeight),
          Color{0.55f, 0.8f, 1, 0.55f}, {0, kBottleHeight - kStreamHeight, 0});
  ParticleSystem* splashes = AddParticles(e, set, "PourWaterSplashes", {0, kBottleHeight, 0}, Color{0.85f, 0.95f, 1, 0.9f});
  splashes->emissionRate = 40;
  splashes->startSpeed = 0.25f;
  // At size 0 the splashes cannot be seen even while they are being emitted; they appear once a
  // larger size is set.
  splashes->startSize = 0;
  splashes->startLifetime = 0.3f;
  splashes->acceleration = {0, -4, 0};
  splashes->randomSeed = 5;

  set->AddComponent<PourWaterManager>();
  set->AddComponent<MicrophoneController>();
  set->AddComponent<RotateController>();
  auto* animator = set->AddComponent<Animator>();
  animator->controller = SetAnimation();
  scene::BindActiveFlags(*animator, {"Jug", "PourWater", "PourWater/StreamBody"});
  // The property name must match the "tilt:Jug" curves in SetAnimation.
  scene::BindTilt(*animator, "tilt:Jug", *jug);
  return set;
}

// ---------------------------------------------------------------- the step panels

constexpr Color kInk = scene::kStepInk;
constexpr Color kGold{0.85f, 0.6f, 0.15f, 1};

// All the objects the panel clips can switch. A page or the Holding line is listed apart from its
// parent, and a clip must show both, because an active child under an inactive parent stays
// hidden.
const std::vector<std::string> kPanels = {"PanelStep/Tutorial",  "PanelStep/Tutorial/Page1", "PanelStep/Tutorial/Page2",
                                          "PanelStep/Step1",     "PanelStep/Step1/Holding",  "PanelStep/Step3Img01",
                                          "PanelStep/Step4",     "PanelStep/Step5",          "PanelStep/Step6",
                                          "PanelStep/Step7",     "PanelStep/Step8"};

// Reads the text in the current language at the moment of the call and passes it on as a plain
// string, whereas StepPrompt is given the key.
std::string Say(const char* key) { return Localization::Current().Text(key); }

// Builds the step graph of the panels. Bools drive the moves that can be undone (tutorial page,
// holding, photo preview), and triggers drive the steps that go forward only.
SharedAnimatorController PanelAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("tutPage");
  c->AddTrigger("tutEnd");
  c->AddBool("S1S2");
  for (const char* t : {"S3S4", "S4S5", "S5S6", "S6S7"}) c->AddTrigger(t);
  c->AddBool("S7S8");
  // Adds a state that shows just the named panels. Names are given without the common prefix:
  // "Step1/Holding" becomes "PanelStep/Step1/Holding", which must be spelled as in kPanels.
  auto state = [&](const char* name, std::vector<std::string> shown) {
    AnimationClip clip;
    std::vector<std::string> paths;
    for (const std::string& s : shown) paths.push_back("PanelStep/" + s);
    scene::KeyShown(clip, kPanels, paths);
    c->AddState(name, clip);
  };
  state("Tut1", {"Tutorial", "Tutorial/Page1"});
  state("Tut2", {"Tutorial", "Tutorial/Page2"});
  // Step1 and Step2 both keep the verse panel, Step3Img01, on screen; Step2 adds the Holding line
  // to it.
  state("Step1", {"Step1", "Step3Img01"});
  state("Step2", {"Step1", "Step1/Holding", "Step3Img01"});
  state("Step4", {"Step4"});
  state("Step5", {"Step5"});
  state("Step6", {"Step6"});
  state("Step7", {"Step7"});
  state("Step8", {"Step8"});
  c->AddTransition({"Tut1", "Tut2", {{"tutPage", ConditionMode::IsTrue}}});
  c->AddTransition({"Tut2", "Tut1", {{"tutPage", ConditionMode::IsFalse}}});
  // The tutorial can be ended from either page, so both need this transition.
  c->AddTransition({"Tut1", "Step1", {{"tutEnd", ConditionMode::IsSet}}});
  c->AddTransition({"Tut2", "Step1", {{"tutEnd", ConditionMode::IsSet}}});
  c->AddTransition({"Step1", "Step2", {{"S1S2", ConditionMode::IsTrue}}});
  c->AddTransition({"Step2", "Step1", {{"S1S2", ConditionMode::IsFalse}}});
  // The chant can finish while the panel is in Step1 or Step2, so the trigger leads on to Step4
  // from both.
  c->AddTransition({"Step2", "Step4", {{"S3S4", ConditionMode::IsSet}}});
  c->AddTransition({"Step1", "Step4", {{"S3S4", ConditionMode::IsSet}}});
  c->AddTransition({"Step4", "Step5", {{"S4S5", ConditionMode::IsSet}}});
  c->AddTransition({"Step5", "Step6", {{"S5S6", ConditionMode::IsSet}}});
  c->AddTransition({"Step6", "Step7", {{"S6S7", ConditionMode::IsSet}}});
  c->AddTransition({"Step7", "Step8", {{"S7S8", ConditionMode::IsTrue}}});
  // Clearing the bool leads from the preview back to Step7, so another photo can be taken.
  c->AddTransition({"Step8", "Step7", {{"S7S8", ConditionMode::IsFalse}}});
  return c;
}

// Builds the two tutorial pages in the same place; the controller shows one at a time. The swipe
// trigger sits on the shared panel, so a drag works on either page, and the UI receives its start
// and its end separately.
void Tutorial(Engine& e, SceneObject* steps, PourWaterUIManager& ui) {
  SceneObject* tutorial = scene::StepPanel(e, steps, "Tutorial", {560, 640}, {0, 60});
  auto* swipe = tutorial->AddComponent<EventTrigger>();
  const Ref<PourWaterUIManager> ref(&ui);
  swipe->On(EventTriggerType::BeginDrag).Add(ui, [ref](PointerEventData& d) {
    if (auto* u = ref.Get()) u->OnTutPageDragBegin(d);
  });
  swipe->On(EventTriggerType::EndDrag).Add(ui, [ref](PointerEventData& d) {
    if (auto* u = ref.Get()) u->OnTutPageDragEnd(d);
  });
  for (const char* page : {"Page1", "Page2"}) {
    SceneObject* p = e.CreateObject(page, tutorial);
    scene::Rect(*p, {520, 520}, {0, 40});
    // The fifth character of the name, '1' or '2', picks the text and the page number, so the
    // names must keep this form.
    scene::StepPrompt(e, p, page[4] == '1' ? "PourWaterTut1" : "PourWaterTut2", {480, 440}, {0, 20}, 36);
    scene::AddText(e, p, "PageNumber", page[4] == '1' ? "1 / 2" : "2 / 2", 28, {200, 40}, {0, -230}, kGold);
  }
  // Belongs to the tutorial panel and not to a page, so it stays visible when the page changes.
  scene::AddButton(e, tutorial, "TutEndBtn", Say("PourWaterTutEnd"), {260, 90}, {0, -260}, kGold, &ui, "OnTutEndBtnClick");
}

// Builds the verse panel with its progress overlay, and below it the step with the two buttons to
// hold.
void ChantSteps(Engine& e, SceneObject* steps, PourWaterUIManager& ui) {
  // The panel's height comes from the UI class's constant, so the overlay and the code that
  // measures it work with one value.
  SceneObject* chant = scene::StepPanel(e, steps, "Step3Img01", {560, PourWaterUIManager::kMaskOffset}, {0, 130});
  Text* verse = scene::AddText(e, chant, "Lyrics", Say("PourWaterChant"), 44, {440, 660}, {0, 0}, kInk);
  verse->lineSpacing = 1.35f;
  // The part already chanted, laid over the verse from the top down; empty at level 0.
  Image* front = scene::AddImage(e, chant, "ImageFront", {0, 0}, {0, 0}, Color{0.95f, 0.7f, 0.2f, 0.38f});
  scene::Stretch(front->gameObject());
  // The overlay covers the verse as it grows and must not take presses.
  front->raycastTarget = false;
  SceneObject* step1 = scene::StepPanel(e, steps, "Step1", {600, 300}, {0, -400});
  scene::StepPrompt(e, step1, "PourWaterStep1", {600, 60}, {0, 110}, 30);
  // A separate object, so that the controller can switch the line on and off while the rest of
  // Step1 stays.
  SceneObject* holding = e.CreateObject("Holding", step1);
  scene::Rect(*holding, {600, 60}, {0, -120});
  scene::StepPrompt(e, holding, "PourWaterChanting", {600, 60}, {0, 0}, 30);
  // Mirrored about the middle: each button is 220 wide, so they cover -280 to -60 and 60 to 280,
  // within the panel's 600.
  for (auto [name, x] : {std::pair{"Step1BtnLeft", -170.0f}, std::pair{"Step1BtnRight", 170.0f}})
    scene::HoldButton(e, step1, name, Say("PourWaterHold"), {220, 120}, {x, -20}, kGold, ui);
}

// Builds the panels from the pouring to the finished photo. Step4 and Step5 have no button and
// wait for a trigger; from Step6 on the visitor moves forward with buttons that call the UI's
// methods by name.
void LaterSteps(Engine& e, SceneObject* steps, PourWaterUIManager& ui) {
  scene::StepPrompt(e, scene::StepPanel(e, steps, "Step4", {560, 200}, {0, 380}), "PourWaterStep4", {520, 180}, {0, 0});
  scene::StepPrompt(e, scene::StepPanel(e, steps, "Step5", {560, 160}, {0, 400}), "PourWaterStep5", {520, 140}, {0, 0});
  SceneObject* step6 = scene::StepPanel(e, steps, "Step6", {560, 260}, {0, 360});
  scene::StepPrompt(e, step6, "PourWaterStep6", {520, 140}, {0, 40});
  scene::AddButton(e, step6, "NextBtn", Say("PourWaterNext"), {240, 80}, {0, -75}, kGold, &ui, "Step7");
  SceneObject* step7 = scene::StepPanel(e, steps, "Step7", {560, 240}, {0, -380});
  scene::StepPrompt(e, step7, "PourWaterStep7", {520, 100}, {0, 50});
  scene::AddButton(e, step7, "PhotoBtn", Say("PourWaterPhoto"), {240, 80}, {0, -60}, kGold, &ui, "Step8");
  SceneObject* step8 = scene::StepPanel(e, steps, "Step8", {600, 1040}, {0, 0});
  // 480 by 853 is an upright 9:16 picture. It is created without a texture, and the Ref below lets
  // the UI fill it.
  RawImage* preview = scene::AddRawImage(e, step8, "RawImage", {480, 853}, {0, 70});
  preview->color = Color::White();
  ui.screenShotImage = Ref<RawImage>(preview);
  scene::AddButton(e, step8, "BackBtn", Say("PourWaterBack"), {220, 80}, {-140, -455}, kGold, &ui, "OnBackBtnClick");
  scene::AddButton(e, step8, "FinishBtn", Say("PourWaterFinish"), {220, 80}, {140, -455}, kGold, &ui, "OnFinishBtnClick");
}

// The UI component comes first because the builders tie their buttons and drags to it. The
// animator comes last, when the panels named in kPanels exist.
void BuildPanels(Engine& e) {
  SceneObject* canvas = scene::OverlayCanvas(e, "PourWaterCanvas", {640, 1136});
  auto* ui = canvas->AddComponent<PourWaterUIManager>();
  SceneObject* steps = e.CreateObject("PanelStep", canvas);
  scene::Stretch(*steps);
  Tutorial(e, steps, *ui);
  ChantSteps(e, steps, *ui);
  LaterSteps(e, steps, *ui);
  scene::StepAnimator(*canvas, PanelAnimation(), kPanels);
}

}  // namespace

// Builds the rig, the set and the panels one after another. No pointers pass between the set and
// the panels here; their two controllers follow the same ritual through the trigger names they
// share.
void BuildPourWaterScene(Engine& e) {
  scene::BuildARRig(e, scene::kWorldTrackingWithPhotos);
  BuildSet(e);
  BuildPanels(e);
}

}  // namespace lotus
