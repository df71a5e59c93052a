// The couplet reading: the camera rig with photos; the set, where the couplet's two scrolls unroll on
// the wall ahead and the little monk, kept out of sight until the reading is accepted, steps in
// front of them to greet the visitor; the horizontal banner as the gesture panel that the visitor then
// drags and pinches into place over the scrolls (it is on the main camera's canvas, so it is in the
// photo); and the step panels with their controller.
#include <algorithm>
#include <utility>

#include "games/couplet/CoupletManager.h"
#include "games/couplet/CoupletUIManager.h"
#include "games/pourwater/MicrophoneController.h"
#include "platform/animation/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/text/Localization.h"
#include "platform/ui/CodePoints.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextBlit.h"
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"
#include "scenes/SceneParts.h"
#include "scenes/ShamiModel.h"
#include "scenes/StepPanels.h"
#include "scenes/TrackedSceneParts.h"
#include "tracked/Gesture.h"

namespace lotus {

namespace {

constexpr Color kInk = scene::kStepInk;
constexpr Color kGold{0.85f, 0.6f, 0.15f, 1};
constexpr Color kRedPaper{0.78f, 0.1f, 0.12f, 1};
constexpr Color kGoldInk{0.97f, 0.8f, 0.3f, 1};
constexpr Color kWood{0.36f, 0.2f, 0.1f, 1};

// The text is looked up once, while the scene is being built; words already drawn into a scroll or
// banner do not follow a later change of language.
std::string Say(const char* key) { return Localization::Current().Text(key); }

// ---------------------------------------------------------------- pictures

// Red paper with a gold border a third of `margin` wide.
Picture RedPaper(int width, int height, int margin) {
  Picture p(width, height, Color32{200, 26, 32, 255});
  const Color32 gold{240, 196, 80, 255};
  // Whole-number division: the margin of 36 used below gives a border of 12 pixels, and a margin
  // under 3 would give none.
  const int edge = margin / 3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool border = x < edge || x >= width - edge || y < edge || y >= height - edge;
      if (border) p.at(x, y) = gold;
    }
  return p;
}

// One character per cell, top to bottom or left to right; a glyph of `size` pixels sits about 0.38 of
// its size below the middle of its line.
std::shared_ptr<Picture> Lettered(const std::string& text, bool vertical) {
  constexpr int kCell = 96, kGlyph = 80, kMargin = 36;
  // Counted in code points, not bytes, since one Chinese character takes several bytes in UTF-8.
  // An empty text still counts as 1, so the paper keeps room for one blank cell.
  const int count = static_cast<int>(std::max<std::size_t>(CountCodePoints(text), 1));
  // Five characters give 72 + 480 = 552 pixels along and 72 + 96 = 168 across.
  const int along = 2 * kMargin + count * kCell, across = 2 * kMargin + kCell;
  auto p = std::make_shared<Picture>(RedPaper(vertical ? across : along, vertical ? along : across, kMargin));
  int i = 0;
  // The position advances by whole code points, to the end of the one just decoded, while i counts
  // cells; cutting anywhere else would split a character's bytes.
  for (std::size_t at = 0; at < text.size(); ++i) {
    const CodePoint c = DecodeCodePoint(text, at);
    const std::string_view glyph = std::string_view(text).substr(c.begin, c.end - c.begin);
    at = c.end;
    const float middle = static_cast<float>(kMargin + i * kCell + kCell / 2);
    // Pen heights count up from the picture's lower edge, so a vertical text subtracts from the
    // height to start at the top. With five characters the first cell's middle is 36 + 48 = 84,
    // and the pen goes to x = (168 - 80) / 2 = 44 and y = 552 - 84 - 30.4 = 437.6.
    const Vector2 pen = vertical ? Vector2{static_cast<float>(across - kGlyph) / 2, static_cast<float>(p->height) - middle - 0.38f * kGlyph}
                                 : Vector2{middle - kGlyph / 2.0f, static_cast<float>(across) / 2 - 0.38f * kGlyph};
    BlitText(*p, glyph, pen, kGlyph, kGoldInk);
  }
  return p;
}

// ---------------------------------------------------------------- the set

constexpr float kScrollWidth = 0.2f;
constexpr float kScrollLength = 1.25f;
constexpr float kScrollX = 0.42f;
constexpr float kScrollTop = 0.55f;
constexpr float kWallDepth = 0.3f;  // behind the monk
constexpr float kShamiHeight = 0.8f;
constexpr float kUnrollSeconds = 1.2f;

// These names are the children of the set that its animation shows and unrolls. They must match
// the names given to Scroll, because the bindings find the objects by path.
const std::vector<std::string> kSetParts = {"ScrollLeft", "ScrollRight"};

// Each quad gets a material of its own, so the lettering put on one scroll's paper does not turn
// up on the other or on the rods.
SceneObject* Quad(Engine& e, SceneObject* parent, const std::string& name, float w, float h, Color color) {
  SceneObject* o = e.CreateObject(name, parent);
  o->AddComponent<MeshFilter>()->mesh = Mesh::Quad(w, h);
  auto* r = o->AddComponent<MeshRenderer>();
  r->material = std::make_shared<Material>();
  r->material->color = color;
  return o;
}

// A hanging scroll: its rod at the top, and the paper below it on a pivot ("Roll") that the set's
// animation unrolls downwards.
void Scroll(Engine& e, SceneObject* set, const std::string& name, float x, const std::string& text) {
  SceneObject* scroll = e.CreateObject(name, set);
  scroll->transform().SetLocalPosition({x, kScrollTop, kWallDepth});
  Quad(e, scroll, "Rod", kScrollWidth + 0.04f, 0.025f, kWood);
  // The pivot sits at the rod and the paper's centre half a length below it, so scaling the
  // pivot's height keeps the upper edge in place while the lower edge travels down.
  SceneObject* roll = e.CreateObject("Roll", scroll);
  SceneObject* paper = Quad(e, roll, "Paper", kScrollWidth, kScrollLength, Color::White());
  paper->transform().SetLocalPosition({0, -kScrollLength / 2, 0.002f});
  // The lettering is spread over the whole paper whatever its own proportions. About ten
  // characters, 168 by 1032 pixels, come closest to the paper's 0.2 by 1.25; fewer are drawn out
  // lengthwise.
  paper->GetComponent<MeshRenderer>()->material->texture = Lettered(text, true);
}

SharedAnimatorController SetAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("anim");
  AnimationClip rolled;
  scene::KeyShown(rolled, kSetParts, {});
  AnimationClip unrolled;
  unrolled.duration = kUnrollSeconds;
  scene::KeyShown(unrolled, kSetParts, kSetParts);
  // Starts at 0.02 of the full length, a strip of 0.025 units under the rod, and ends at 1, the
  // full 1.25.
  unrolled.floats.push_back({"unroll", {{0, 0.02f}, {kUnrollSeconds, 1}}});
  c->AddState("Rolled", rolled);
  c->AddState("Unrolled", unrolled);
  c->AddTransition({"Rolled", "Unrolled", {{"anim", ConditionMode::IsSet}}});
  return c;
}

// Both scrolls listen to the one "unroll" value, so they come down in step. The lookup goes
// through "/Roll", so the scrolls must have been built first.
void BindUnroll(Animator& animator, SceneObject& set) {
  for (const std::string& part : kSetParts) {
    SceneObject* roll = set.FindChild(part + "/Roll");
    animator.BindProperty("unroll", animator, [ref = Ref<SceneObject>(roll)](float share) {
      if (SceneObject* o = ref.Get()) o->transform().SetLocalScale({1, share, 1});
    });
  }
}

void BuildSet(Engine& e) {
  SceneObject* set = e.CreateObject("CoupletSet");
  set->transform().SetPosition({0, 0, 2});
  // The monk is the set's first child, so that his Animator is the second in hierarchy order.
  SceneObject* monk = scene::BuildShami(e, set, CoupletManager::kShamiPath, {.height = kShamiHeight});
  monk->transform().SetLocalPosition({0, -1.0f, 0.05f});
  // The step panels use a trigger of the same name to move on to Step3_1, so the greeting and that
  // panel belong to the same moment of the reading.
  scene::UseGreetingAnimation(*monk, "S3S3_1");
  Scroll(e, set, "ScrollLeft", -kScrollX, Say("CoupletUpper"));
  Scroll(e, set, "ScrollRight", kScrollX, Say("CoupletLower"));

  set->AddComponent<CoupletManager>();
  set->AddComponent<MicrophoneController>();
  auto* animator = set->AddComponent<Animator>();
  animator->controller = SetAnimation();
  scene::BindActiveFlags(*animator, kSetParts);
  BindUnroll(*animator, *set);
  // Hidden from the start, in agreement with the Rolled state, so they do not show before the
  // animator first applies its flags.
  for (const std::string& part : kSetParts) set->FindChild(part)->SetActive(false);
}

// ---------------------------------------------------------------- the banner the visitor places

constexpr Vector2 kBannerPanel{300, 300};  // square, so the banner keeps its size when it turns
// Measured from the canvas's upper left corner, where the panel is anchored: 320 is the middle of
// a 640-wide layout, and -250 lies 250 units below the top.
constexpr Vector2 kBannerPosition{320, -250};
constexpr Vector2 kLandscapeBannerPosition{320, -110};
constexpr Vector2 kLandscapeBannerPanel{200, 200};

SceneObject* BannerPanel(Engine& e, Camera& mainCamera) {
  SceneObject* canvas = scene::CameraCanvas(e, "CanvasCouplet", mainCamera, 0.5f);
  SceneObject* panel = e.CreateObject("CoupletPanel", canvas);
  auto* rect = panel->AddComponent<RectTransform>();
  rect->SetAnchors({0, 1}, {0, 1});
  rect->SetSizeDelta(kBannerPanel);
  rect->SetAnchoredPosition(kBannerPosition);
  panel->AddComponent<Image>()->color = Color{1, 1, 1, 0};  // takes the fingers, shows nothing
  std::shared_ptr<Picture> picture = Lettered(Say("CoupletBanner"), false);
  // Keeps the lettering's proportions at the panel's full width: a banner of four characters is
  // 456 by 168 pixels, which gives 300 × 168 / 456, about 110 units high.
  const float height = kBannerPanel.x * static_cast<float>(picture->height) / static_cast<float>(picture->width);
  RawImage* banner = scene::AddRawImage(e, panel, "Banner", {kBannerPanel.x, height}, {0, 0}, std::move(picture));
  // Touches pass through the lettering to the transparent panel, which carries the Gesture.
  banner->raycastTarget = false;
  auto* gesture = panel->AddComponent<Gesture>();
  // Positions come first, then sizes; in each group the upright value stands twice and the
  // landscape value twice. The upright ones repeat what the rect was given above, so they have to
  // be changed through the same constants.
  gesture->defaultTransform = Gesture::DefaultTransform{
      kBannerPosition,      kBannerPosition,      kLandscapeBannerPosition, kLandscapeBannerPosition,
      kBannerPanel,         kBannerPanel,         kLandscapeBannerPanel,    kLandscapeBannerPanel};
  panel->SetActive(false);
  return panel;
}

// ---------------------------------------------------------------- the step panels

const std::vector<std::string> kPanels = {"PanelStep/Tutorial",    "PanelStep/Step1",      "PanelStep/Step1/Holding",
                                          "PanelStep/Step3Img01",  "PanelStep/Step3_1",    "PanelStep/Step3_2",
                                          "PanelStep/Step4",       "PanelStep/Step5Image"};

// The states mirror the steps of the reading. Steps that can be undone, holding the buttons and
// looking at the photo, hang on bools with a transition each way; the others use triggers and only
// go forward.
SharedAnimatorController PanelAnimation() {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("TutEnd");
  c->AddBool("S1S2");
  for (const char* t : {"S3S3_1", "S3_1S3_2", "S3S4"}) c->AddTrigger(t);
  c->AddBool("S4S5");
  auto state = [&](const char* name, std::vector<std::string> shown) {
    AnimationClip clip;
    std::vector<std::string> paths;
    for (const std::string& s : shown) paths.push_back("PanelStep/" + s);
    // Every state keys the whole panel list, so a panel left out of `shown` is switched off, not
    // left as it was.
    scene::KeyShown(clip, kPanels, paths);
    c->AddState(name, clip);
  };
  state("Tutorial", {"Tutorial"});
  state("Step1", {"Step1", "Step3Img01"});
  // Holding is a child of Step1, so its parent has to be listed as well or it would stay
  // invisible.
  state("Step2", {"Step1", "Step1/Holding", "Step3Img01"});
  state("Step3_1", {"Step3_1"});
  state("Step3_2", {"Step3_2"});
  state("Step4", {"Step4"});
  state("Step5", {"Step5Image"});
  c->AddTransition({"Tutorial", "Step1", {{"TutEnd", ConditionMode::IsSet}}});
  c->AddTransition({"Step1", "Step2", {{"S1S2", ConditionMode::IsTrue}}});
  c->AddTransition({"Step2", "Step1", {{"S1S2", ConditionMode::IsFalse}}});
  // The reading can be accepted from Step1 or Step2, so the trigger works whether or not the
  // buttons are being held at that moment.
  c->AddTransition({"Step1", "Step3_1", {{"S3S3_1", ConditionMode::IsSet}}});
  c->AddTransition({"Step2", "Step3_1", {{"S3S3_1", ConditionMode::IsSet}}});
  c->AddTransition({"Step3_1", "Step3_2", {{"S3_1S3_2", ConditionMode::IsSet}}});
  c->AddTransition({"Step3_2", "Step4", {{"S3S4", ConditionMode::IsSet}}});
  c->AddTransition({"Step4", "Step5", {{"S4S5", ConditionMode::IsTrue}}});
  c->AddTransition({"Step5", "Step4", {{"S4S5", ConditionMode::IsFalse}}});
  return c;
}

void Tutorial(Engine& e, SceneObject* steps, CoupletUIManager& ui) {
  SceneObject* tutorial = scene::StepPanel(e, steps, "Tutorial", {560, 600}, {0, 60});
  scene::StepPrompt(e, tutorial, "CoupletTut", {500, 420}, {0, 60}, 36);
  scene::AddButton(e, tutorial, "TutEndBtn", Say("CoupletTutEnd"), {260, 90}, {0, -220}, kGold, &ui, "OnTutEndBtnClick");
}

void ReadingSteps(Engine& e, SceneObject* steps, CoupletUIManager& ui) {
  // The panel's height is the UI manager's own mask offset, so that the mask's range and the panel
  // it covers stay the same size.
  SceneObject* couplet = scene::StepPanel(e, steps, "Step3Img01", {560, CoupletUIManager::kMaskOffset}, {0, 150});
  scene::AddText(e, couplet, "Banner", Say("CoupletBanner"), 40, {440, 70}, {0, 120}, kGold);
  Text* lines = scene::AddText(e, couplet, "Lyrics", Say("CoupletUpper") + "\n" + Say("CoupletLower"), 52, {500, 220},
                               {0, -40}, kInk);
  lines->lineSpacing = 1.4f;
  // The part already read, laid over the couplet from the top down; empty at level 0.
  Image* front = scene::AddImage(e, couplet, "ImageFront", {0, 0}, {0, 0}, Color{0.95f, 0.7f, 0.2f, 0.38f});
  scene::Stretch(front->gameObject());
  front->raycastTarget = false;
  // Stretch has just spread the overlay over the whole couplet; this brings it back to nothing
  // read.
  ui.Step3LyricsMask(0);

  SceneObject* step1 = scene::StepPanel(e, steps, "Step1", {600, 300}, {0, -400});
  scene::StepPrompt(e, step1, "CoupletStep1", {600, 60}, {0, 110}, 30);
  SceneObject* holding = e.CreateObject("Holding", step1);
  scene::Rect(*holding, {600, 60}, {0, -120});
  scene::StepPrompt(e, holding, "CoupletReading", {600, 60}, {0, 0}, 30);
  // Two buttons 220 wide at -170 and 170 cover -280 to -60 and 60 to 280, which fits the 600-wide
  // panel and leaves 120 free between them. Both report to the same manager.
  for (auto [name, x] : {std::pair{"Step1BtnLeft", -170.0f}, std::pair{"Step1BtnRight", 170.0f}})
    scene::HoldButton(e, step1, name, Say("CoupletHold"), {220, 120}, {x, -20}, kGold, ui);
}

void LaterSteps(Engine& e, SceneObject* steps, CoupletUIManager& ui) {
  scene::StepPrompt(e, scene::StepPanel(e, steps, "Step3_1", {560, 100}, {0, 480}), "CoupletStep3_1", {520, 80}, {0, 0}, 32);
  SceneObject* step3_2 = scene::StepPanel(e, steps, "Step3_2", {560, 220}, {0, -420});
  scene::StepPrompt(e, step3_2, "CoupletStep3_2", {520, 110}, {0, 40}, 30);
  scene::AddButton(e, step3_2, "NextBtn", Say("CoupletNext"), {240, 80}, {0, -60}, kGold, &ui, "Step4");
  SceneObject* step4 = scene::StepPanel(e, steps, "Step4", {560, 220}, {0, -420});
  scene::StepPrompt(e, step4, "CoupletStep4", {520, 100}, {0, 45}, 30);
  scene::AddButton(e, step4, "PhotoBtn", Say("CoupletPhoto"), {240, 80}, {0, -60}, kGold, &ui, "OnScreenshotBtnClick");
  SceneObject* step5 = scene::StepPanel(e, steps, "Step5Image", {600, 1040}, {0, 0});
  // 480 by 853 is the 9:16 shape of an upright phone's picture. Centred at 70 it ends near -357,
  // clear of the buttons, whose upper edge is at -415.
  scene::AddRawImage(e, step5, "RawImage", {480, 853}, {0, 70})->color = Color::White();
  scene::AddButton(e, step5, "BackBtn", Say("CoupletBack"), {220, 80}, {-140, -455}, kGold, &ui, "OnBackBtnClick");
  scene::AddButton(e, step5, "FinishBtn", Say("CoupletFinish"), {220, 80}, {140, -455}, kGold, &ui, "OnFinishBtnClick");
}

void BuildPanels(Engine& e, SceneObject* bannerPanel) {
  SceneObject* canvas = scene::OverlayCanvas(e, "CoupletCanvas", {640, 1136});
  SceneObject* steps = e.CreateObject("PanelStep", canvas);
  scene::Stretch(*steps);
  auto* ui = canvas->AddComponent<CoupletUIManager>();
  ui->rtPanel = Ref<SceneObject>(bannerPanel);
  Tutorial(e, steps, *ui);
  ReadingSteps(e, steps, *ui);
  LaterSteps(e, steps, *ui);
  // Comes last, when the panels named in kPanels exist; their paths start at the canvas, hence the
  // "PanelStep/" in front of each.
  scene::StepAnimator(*canvas, PanelAnimation(), kPanels);
}

}  // namespace

void BuildCoupletScene(Engine& e) {
  scene::ARRig rig = scene::BuildARRig(e, scene::kWorldTrackingWithPhotos);
  BuildSet(e);
  // The banner is an argument, so it and its camera canvas are finished before the step panels are
  // begun, and the UI manager can be given the panel at once.
  BuildPanels(e, BannerPanel(e, *rig.mainCamera->GetComponent<Camera>()));
}

}  // namespace lotus
