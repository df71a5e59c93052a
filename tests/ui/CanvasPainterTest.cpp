// Canvases in pictures: overlays on the screen picture, camera canvases behind the 3D view, world-space
// canvases depth-tested among 3D things, and what each graphic leaves on the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/RenderFixture.h"
#include "support/LogCapture.h"
#include "ui/FontPin.h"

namespace lotus::test {
namespace {

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

// A 64 x 64 screen, a main camera at the origin looking along +z that clears to black, and no canvas
// until a test makes one.
class CanvasPaint : public ::testing::Test {
 protected:
  CanvasPaint() {
    Device::Current().SetScreenSize(64, 64);
    SceneObject* o = engine.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    camera = o->AddComponent<Camera>();
    // Clearing to plain black makes a pixel that nothing was drawn on directly comparable with
    // kBlack.
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::Black();
  }

  Canvas* AddCanvas(const char* name, RenderMode mode) {
    SceneObject* o = engine.CreateObject(name);
    auto* c = o->AddComponent<Canvas>();
    c->renderMode = mode;
    return c;
  }
  // A rect whose bottom-left corner is at (x, y) of its parent's bottom-left corner.
  RectTransform* AddBox(const char* name, SceneObject* parent, float x, float y, float w, float h) {
    SceneObject* o = engine.CreateObject(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    // With anchors and pivot all at the corner, the position and size are plain pixel offsets on
    // an overlay: x 32 and width 32 cover columns 32 to 63.
    r->SetAnchors({0, 0}, {0, 0});
    r->SetPivot({0, 0});
    r->SetAnchoredPosition({x, y});
    r->SetSizeDelta({w, h});
    return r;
  }
  RectTransform* AddFullRect(const char* name, SceneObject* parent) {
    SceneObject* o = engine.CreateObject(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    // The anchors sit at opposite corners, so a size delta of zero makes the rect exactly as large
    // as its parent, whatever that size is.
    r->SetAnchors({0, 0}, {1, 1});
    r->SetSizeDelta({0, 0});
    return r;
  }
  Image* AddImage(const char* name, SceneObject* parent, float x, float y, float w, float h, Color color) {
    auto* image = AddBox(name, parent, x, y, w, h)->gameObject().AddComponent<Image>();
    image->color = color;
    return image;
  }
  // A world-space canvas `size` metres square, centred `distance` ahead of the camera, facing it.
  Canvas* AddWorldCanvas(float distance, float size) {
    Canvas* c = AddCanvas("World", RenderMode::WorldSpace);
    // The canvas keeps a scale of 1, so a unit of its rect is a metre. A test that scales the
    // canvas has to set the size again.
    c->rectTransform()->SetSizeDelta({size, size});
    c->transform().SetPosition({0, 0, distance});
    return c;
  }
  SceneObject* AddCube(const Vector3& position, Color color) {
    SceneObject* o = engine.CreateObject("Cube");
    o->transform().SetPosition(position);
    o->AddComponent<MeshFilter>()->mesh = Mesh::Cube();
    o->AddComponent<MeshRenderer>()->material = MaterialOf(color);
    return o;
  }

  RenderService& service() { return engine.Service<RenderService>(); }
  // Runs a real frame and returns the service's own target, not a copy. A test that compares two
  // frames has to copy the colours of the first before asking for the second.
  const RenderTarget& ScreenFrame() {
    // The request has to come before the frame, which is what fills the picture.
    service().RequestScreenFrame();
    engine.Frame(1.0 / 30);
    return service().Screen();
  }
  // Draws one camera straight away, without running a frame, into the fixture's own picture. Each
  // call overwrites the last result, and tests may read that picture directly afterwards.
  const RenderTarget& CameraPicture(const Camera& c) {
    service().RenderCamera(c, picture);
    return picture;
  }

  Engine engine;
  Camera* camera = nullptr;
  // The same size as the screen, so pixel positions mean the same in both kinds of picture.
  RenderTarget picture{64, 64};
};

// 2 x 2: red bottom left, green bottom right, blue top left, white top right.
std::shared_ptr<Picture> CornerTexture() {
  // Row 0 is the bottom row. Four different corners reveal a flip or a swap of the axes.
  auto p = std::make_shared<Picture>(2, 2);
  p->at(0, 0) = kRed;
  p->at(1, 0) = kGreen;
  p->at(0, 1) = kBlue;
  p->at(1, 1) = kWhite;
  return p;
}

TEST_F(CanvasPaint, AnOverlayImageCoversItsHalfOfTheScreenOnlyInTheScreenPicture) {
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  AddImage("Left", &canvas->gameObject(), 0, 0, 32, 64, Color::Red());
  const RenderTarget& screen = ScreenFrame();
  EXPECT_TRUE(Near(screen.color.at(2, 2), kRed));
  // Columns 31 and 32 lie on either side of the edge, so an image one pixel too wide or too narrow
  // would fail.
  EXPECT_TRUE(Near(screen.color.at(31, 63), kRed));
  EXPECT_TRUE(Near(screen.color.at(32, 32), kBlack));
  EXPECT_TRUE(Near(screen.color.at(60, 10), kBlack));
  // One camera's picture shows what that camera sees, never the overlays.
  EXPECT_TRUE(Near(CameraPicture(*camera).color.at(2, 2), kBlack));
}

TEST_F(CanvasPaint, GroupAlphaBlendsAndHiddenThingsDrawNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since none of the lambdas captures anything.
    void (*hide)(Image&, CanvasGroup&);
    Color32 expected;
  };
  const Case cases[] = {
      {"shown", [](Image&, CanvasGroup&) {}, kRed},
      {"group alpha 0.5", [](Image&, CanvasGroup& g) { g.SetAlpha(0.5f); }, {128, 0, 0, 255}},
      {"group alpha 0", [](Image&, CanvasGroup& g) { g.SetAlpha(0); }, kBlack},
      {"colour alpha 0", [](Image& i, CanvasGroup&) { i.color.a = 0; }, kBlack},
      {"image disabled", [](Image& i, CanvasGroup&) { i.SetEnabled(false); }, kBlack},
      {"image's object inactive", [](Image& i, CanvasGroup&) { i.gameObject().SetActive(false); }, kBlack},
      {"canvas object inactive", [](Image&, CanvasGroup& g) { g.gameObject().SetActive(false); }, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    Image* image = AddImage("Box", &canvas->gameObject(), 0, 0, 64, 64, Color::Red());
    c.hide(*image, *group);
    // Half of 255 is 127.5, which may round either way, hence the tolerance of 1.
    EXPECT_TRUE(Near(ScreenFrame().color.at(20, 20), c.expected, 1));
    // The old canvas must be gone before the next case, or its red box would show where the next
    // one is expected to draw nothing.
    engine.Destroy(&canvas->gameObject());
    engine.Frame(0);
  }
}

TEST_F(CanvasPaint, LaterSiblingsAndHigherSortingOrdersDrawOnTop) {
  Canvas* high = AddCanvas("High", RenderMode::ScreenSpaceOverlay);
  // Made first, so by creation order it would lie underneath. Only the sorting order lifts it
  // above the other canvas.
  high->sortingOrder = 1;
  AddImage("HighBox", &high->gameObject(), 0, 0, 16, 64, Color::Green());
  Canvas* low = AddCanvas("Low", RenderMode::ScreenSpaceOverlay);  // later in the hierarchy, yet below
  AddImage("Under", &low->gameObject(), 0, 0, 64, 64, Color::Red());
  AddImage("Over", &low->gameObject(), 32, 0, 32, 64, Color(0, 0, 1, 1));
  const RenderTarget& screen = ScreenFrame();
  // Column 8 has the high canvas over the low one, column 24 only the first sibling, and column 48
  // the second sibling over the first.
  EXPECT_TRUE(Near(screen.color.at(8, 32), kGreen));
  EXPECT_TRUE(Near(screen.color.at(24, 32), kRed));
  EXPECT_TRUE(Near(screen.color.at(48, 32), kBlue));
}

TEST_F(CanvasPaint, AWorldCanvasShowsAheadOfTheCameraAndACubeBetweenHidesIt) {
  Canvas* canvas = AddWorldCanvas(5, 2);
  AddFullRect("Green", &canvas->gameObject())->gameObject().AddComponent<RawImage>()->color = Color::Green();
  EXPECT_TRUE(Near(CameraPicture(*camera).color.at(32, 32), kGreen));
  EXPECT_TRUE(Near(picture.color.at(1, 1), kBlack));  // 2 m at 5 m covers the middle only

  // At 3 m the cube stands between the camera and the canvas at 5 m, so the depth test must keep
  // the canvas out of the middle.
  SceneObject* cube = AddCube({0, 0, 3}, Color::Red());
  EXPECT_TRUE(Near(CameraPicture(*camera).color.at(32, 32), kRed));
  // The cube has to go first, or it would cover the middle and the layer check below would say
  // nothing about the canvas.
  engine.Destroy(cube);
  engine.Frame(0);

  canvas->gameObject().SetLayer(5);
  // Clears bit 5 alone, so the camera still sees the other layers.
  camera->cullingMask = ~(1 << 5);
  EXPECT_TRUE(Near(CameraPicture(*camera).color.at(32, 32), kBlack));
}

TEST_F(CanvasPaint, AWorldCanvasDrawnOverTheSceneShowsThroughACubeInFront) {
  Canvas* canvas = AddWorldCanvas(5, 2);
  canvas->drawOverScene = true;
  AddFullRect("Green", &canvas->gameObject())->gameObject().AddComponent<RawImage>()->color = Color::Green();
  AddCube({0, 0, 3}, Color::Red());
  EXPECT_TRUE(Near(CameraPicture(*camera).color.at(32, 32), kGreen));
  // Switching the flag back on the same scene shows that the flag, and not the order of creation,
  // put the canvas in front.
  canvas->drawOverScene = false;
  EXPECT_TRUE(Near(CameraPicture(*camera).color.at(32, 32), kRed));
}

TEST_F(CanvasPaint, TheNearerOfTwoWorldCanvasesCoversTheFartherWhicheverWokeFirst) {
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near canvas made first" : "far canvas made first");
    // Distance and colour are swapped together: the canvas at 4 m is green and the one at 8 m red
    // in both rounds. Painting in creation order would fail one of them.
    Canvas* a = AddWorldCanvas(nearFirst ? 4 : 8, 2);
    AddFullRect("A", &a->gameObject())->gameObject().AddComponent<RawImage>()->color = nearFirst ? Color::Green()
                                                                                                  : Color::Red();
    Canvas* b = AddWorldCanvas(nearFirst ? 8 : 4, 2);
    AddFullRect("B", &b->gameObject())->gameObject().AddComponent<RawImage>()->color = nearFirst ? Color::Red()
                                                                                                  : Color::Green();
    EXPECT_TRUE(Near(CameraPicture(*camera).color.at(32, 32), kGreen));
    engine.Destroy(&a->gameObject());
    engine.Destroy(&b->gameObject());
    engine.Frame(0);
  }
}

TEST_F(CanvasPaint, ACameraCanvasLiesBehindTheCubesOfItsOwnCameraOnly) {
  Canvas* canvas = AddCanvas("Backdrop", RenderMode::ScreenSpaceCamera);
  canvas->worldCamera = Ref<Camera>(camera);
  // Farther away than the cube at 4 m, so the cube is drawn in front while the canvas still fills
  // the rest of the view.
  canvas->planeDistance = 10;
  AddFullRect("Blue", &canvas->gameObject())->gameObject().AddComponent<RawImage>()->color = Color(0, 0, 1, 1);
  AddCube({0, 0, 4}, Color::Red());
  const RenderTarget& shot = CameraPicture(*camera);
  EXPECT_TRUE(Near(shot.color.at(32, 32), kRed));
  EXPECT_TRUE(Near(shot.color.at(1, 1), kBlue));
  EXPECT_TRUE(Near(shot.color.at(62, 62), kBlue));

  SceneObject* other = engine.CreateObject("Other Camera");
  // The canvas names the first camera as its own, so this one must see its bare background even in
  // the corner.
  auto* second = other->AddComponent<Camera>();
  second->clearFlags = CameraClearFlags::SolidColor;
  second->backgroundColor = Color::Black();
  EXPECT_TRUE(Near(CameraPicture(*second).color.at(1, 1), kBlack));
}

TEST_F(CanvasPaint, ATexturesBottomLeftPixelLandsAtTheImagesBottomLeft) {
  for (RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::WorldSpace}) {
    SCOPED_TRACE(ToString(mode));
    const bool overlay = mode == RenderMode::ScreenSpaceOverlay;
    // The world canvas is 2 m at 5 m: about 18 pixels of the 64, around the centre.
    Canvas* canvas = overlay ? AddCanvas("Overlay", mode) : AddWorldCanvas(5, 2);
    auto* raw = AddFullRect("Picture", &canvas->gameObject())->gameObject().AddComponent<RawImage>();
    raw->texture = CornerTexture();
    const RenderTarget& shot = overlay ? ScreenFrame() : CameraPicture(*camera);
    // The two points mirror each other about the centre, 2 + 61 = 25 + 38 = 63, and stay near the
    // corners of the image, where neighbouring texels do not blend in.
    const int lo = overlay ? 2 : 25, hi = overlay ? 61 : 38;
    EXPECT_TRUE(Near(shot.color.at(lo, lo), kRed, 8));
    EXPECT_TRUE(Near(shot.color.at(hi, lo), kGreen, 8));
    EXPECT_TRUE(Near(shot.color.at(lo, hi), kBlue, 8));
    EXPECT_TRUE(Near(shot.color.at(hi, hi), kWhite, 8));
    engine.Destroy(&canvas->gameObject());
    engine.Frame(0);
  }
}

TEST_F(CanvasPaint, AnImageShowsOnlyThePartOfItsSpriteThatItsFillLeaves) {
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  Image* bar = AddImage("Bar", &canvas->gameObject(), 0, 0, 64, 64, Color::White());
  bar->sprite = CornerTexture();
  bar->type = ImageType::Filled;
  bar->SetFillAmount(0.5f);
  const RenderTarget& screen = ScreenFrame();
  EXPECT_TRUE(Near(screen.color.at(2, 2), kRed, 8));
  EXPECT_TRUE(Near(screen.color.at(40, 2), kBlack));
  // Near the cut the left half of the sprite still shows mostly red; the whole sprite there is green.
  EXPECT_GT(screen.color.at(30, 2).r, screen.color.at(30, 2).g);
}

TEST_F(CanvasPaint, WithoutAFontATextShowsAFaintBoxOverEachLineWhereItsAlignmentPutsIt) {
  FontPin pin(kNoFont);
  LogCapture log;
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  auto* text = AddBox("Label", &canvas->gameObject(), 0, 0, 64, 64)->gameObject().AddComponent<Text>();
  text->fontSize = 10;  // 5.5 pixels a letter, 12 a line
  text->SetText("abcd\nab");
  text->alignment = TextAnchor::UpperRight;
  const Color32 faint{89, 89, 89, 255};  // 0.35 of white over black
  const RenderTarget& screen = ScreenFrame();
  // Four letters of 5.5 pixels make 22, so the first line spans columns 42 to 63 and, 12 pixels
  // high, rows 52 to 63.
  EXPECT_TRUE(Near(screen.color.at(62, 58), faint, 1));  // first line: 22 wide, from the top
  EXPECT_TRUE(Near(screen.color.at(44, 58), faint, 1));
  EXPECT_TRUE(Near(screen.color.at(40, 58), kBlack));
  // Two letters are 11 wide: columns 53 to 63 in rows 40 to 51, so column 56 is inside and column
  // 50 outside.
  EXPECT_TRUE(Near(screen.color.at(56, 46), faint, 1));  // second line: 11 wide
  EXPECT_TRUE(Near(screen.color.at(50, 46), kBlack));
  EXPECT_TRUE(Near(screen.color.at(62, 30), kBlack));

  text->alignment = TextAnchor::LowerLeft;
  EXPECT_TRUE(Near(ScreenFrame().color.at(2, 2), faint, 1));  // the last line at the bottom
  // Both lines together are 24 pixels high, so at the lower left they end far below row 60.
  EXPECT_TRUE(Near(ScreenFrame().color.at(2, 60), kBlack));
  int lines = 0;
  for (const std::string& line : log.lines())
    lines += line.find("no font: ") != std::string::npos;
  EXPECT_EQ(lines, 1) << "once, however many texts are measured and drawn";
}

// Where a picture has ink (any channel above black), and the brightest red seen.
struct Ink {
  // The minimum starts above any column or row used here and the maximum below 0, so the first
  // inked pixel sets all four. Without ink the bounds mean nothing, so check any() first.
  int xMin = 1 << 20, yMin = 1 << 20, xMax = -1, yMax = -1;
  int pixels = 0;
  int maxRed = 0;
  bool any() const { return pixels > 0; }
  int height() const { return yMax - yMin + 1; }
};
Ink InkOf(const Picture& p) {
  Ink ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Color32 c = p.at(x, y);
      // Black is the background here, and alpha is not looked at, so black text would count as no
      // ink.
      if (c.r == 0 && c.g == 0 && c.b == 0) continue;
      ++ink.pixels;
      ink.xMin = std::min(ink.xMin, x), ink.xMax = std::max(ink.xMax, x);
      ink.yMin = std::min(ink.yMin, y), ink.yMax = std::max(ink.yMax, y);
      ink.maxRed = std::max<int>(ink.maxRed, c.r);
    }
  return ink;
}

// With the font installed (skipped without it): glyphs, not boxes.
class TextGlyphs : public CanvasPaint {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the tests below may use the shared
    // fonts without checking for null.
    if (SharedFonts() == nullptr) GTEST_SKIP() << "no CJK font installed";
  }
  Text* AddText(SceneObject* parent, float x, float y, float w, float h, const char* s, Color color) {
    auto* text = AddBox("Label", parent, x, y, w, h)->gameObject().AddComponent<Text>();
    // 16 pixels an em on an overlay: the glyph widths and cache lookups in the tests below rely on
    // this size.
    text->fontSize = 16;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = color;
    text->SetText(s);
    return text;
  }
  // As a member it is built before SetUp asks for the fonts and stays in place until the test is
  // over.
  FontPin pin{nullptr};
};

TEST_F(TextGlyphs, InkLiesInsideTheRectAndIsNotABox) {
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  AddText(&canvas->gameObject(), 8, 20, 48, 24, "\xE9\xBE\x99\xE5\xB1\xB1", Color::White());  // 龙山
  const Ink ink = InkOf(ScreenFrame().color);
  // Stop here without ink, since the bounds below would be the starting values and not a
  // measurement.
  ASSERT_TRUE(ink.any());
  EXPECT_GE(ink.xMin, 8);
  // The rect starts at 8 and is 48 wide, so its last column is 55. Its last row is 20 + 24 - 1 =
  // 43.
  EXPECT_LE(ink.xMax, 55);
  EXPECT_GE(ink.yMin, 20);
  EXPECT_LE(ink.yMax, 43);
  EXPECT_GE(ink.maxRed, 200) << "strokes are drawn in the text's colour";
  const int box = (ink.xMax - ink.xMin + 1) * ink.height();
  EXPECT_LT(ink.pixels, box * 3 / 4) << "strokes leave gaps; a box would not";
  // A single glyph is about 16 pixels wide, so a spread above 20 needs both.
  EXPECT_GT(ink.xMax - ink.xMin, 20) << "two glyphs side by side, 16 pixels each";
}

TEST_F(TextGlyphs, ColourAndAlphaTimesTheGroupAlphaAreRespected) {
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  Text* text = AddText(&canvas->gameObject(), 8, 20, 48, 24, "\xE5\xAF\xBA", Color::Red());  // 寺
  // A copy on purpose: the next ScreenFrame may draw over the target it came from.
  const Picture opaque = ScreenFrame().color;
  text->color = Color{1, 0, 0, 0.5f};
  // The text's own alpha and the group's multiply, 0.5 * 0.5 = 0.25, so a red of 200 should drop
  // to about 50.
  canvas->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  const Picture faded = ScreenFrame().color;
  int checked = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Color32 a = opaque.at(x, y), b = faded.at(x, y);
      EXPECT_EQ(a.g + a.b + b.g + b.b, 0) << "red only, at " << x << "," << y;
      // Faint edge pixels are skipped, because after the fade they would be too dark to tell the
      // right factor from a wrong one.
      if (a.r < 128) continue;
      ++checked;
      EXPECT_NEAR(b.r, a.r * 0.25, 2) << "at " << x << "," << y;
    }
  // Guards against a loop that compared nothing, which would pass just as well.
  EXPECT_GT(checked, 5);
}

TEST_F(TextGlyphs, ACharacterNoFontHasIsLeftOutAndTheRestCloseUp) {
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  // U+10FFFD (private use, in no font), then 寺.
  Text* text = AddText(&canvas->gameObject(), 0, 20, 64, 24, "\xF4\x8F\xBF\xBD\xE5\xAF\xBA", Color::White());
  text->alignment = TextAnchor::MiddleLeft;
  const Ink ink = InkOf(ScreenFrame().color);
  ASSERT_TRUE(ink.any());
  EXPECT_LE(ink.xMin, 3) << "the ideograph starts where the line does";
  // Had the unknown character kept a place of 16 pixels, the ink would reach to about column 32.
  EXPECT_LE(ink.xMax, 18) << "one glyph of 16 pixels, no box before it";
}

// A colour glyph from the emoji font keeps its own colours under a red text (skipped without the font).
TEST_F(TextGlyphs, AnEmojiComesFromTheColourFontInItsOwnColours) {
  // A second skip on top of the one in SetUp: the text font can be installed while the emoji font
  // is missing.
  if (!SharedFonts()->Has(U'\U0001F64F')) GTEST_SKIP() << "no emoji font installed";
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  Text* text = AddText(&canvas->gameObject(), 0, 20, 64, 24, "\xF0\x9F\x99\x8F\xE5\xAF\xBA", Color::Red());  // 🙏寺
  text->alignment = TextAnchor::MiddleLeft;
  const Picture& screen = ScreenFrame().color;
  int coloured = 0, emojiInk = 0, ideographInk = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Color32 c = screen.at(x, y);
      const bool ink = c.r + c.g + c.b > 60;
      // The emoji takes about the first 16 columns and the ideograph follows. Columns 18 to 21
      // count for neither, because the two may meet there.
      if (x < 18) emojiInk += ink;
      else if (x >= 22) ideographInk += ink;
      // Red text leaves green and blue at 0, so either of them above 80 has to come from the glyph
      // itself.
      coloured += c.g > 80 || c.b > 80;
    }
  EXPECT_GT(emojiInk, 60) << "the emoji is drawn where the line starts";
  EXPECT_GT(coloured, 30) << "in colours a red tint could not give";
  EXPECT_GT(ideographInk, 5) << "the ideograph after it";
}

// A visitor going from scene to scene for an hour must not carry every earlier scene's glyphs along.
TEST_F(TextGlyphs, ASceneLoadLetsGoOfTheLastScenesGlyphs) {
  engine.RegisterScene("Next", [](Engine&) {});
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  AddText(&canvas->gameObject(), 8, 20, 48, 24, "\xE9\xBE\x99", Color::White());  // 龙
  ASSERT_TRUE(InkOf(ScreenFrame().color).any());
  // Asserted before the load, or finding the glyph absent afterwards would prove nothing. The
  // cache is asked by character and pixel size, here the 16 set in AddText.
  ASSERT_TRUE(SharedGlyphCache()->Holds(U'\u9F99', 16));
  engine.LoadScene("Next");
  engine.Frame(1.0 / 30);
  EXPECT_FALSE(SharedGlyphCache()->Holds(U'\u9F99', 16));
  // The new scene is empty and draws no text, so the cache must be down to nothing and not just
  // rid of that one glyph.
  EXPECT_EQ(SharedGlyphCache()->bytes(), 0u);
}

TEST_F(TextGlyphs, AWorldCanvasTextRendersAtThePixelsItCovers) {
  // 0.4 m an em (40 units of 1 cm), over a 64-pixel-high view of 60 degrees.
  auto pixelsAt = [](float distance) {
    // The view is 2 * tan(30) * distance high. At 2 m that is 2.31 m, giving 0.4 / 2.31 * 64 = 11
    // pixels, and at 4 m 5.5, which rounds to 6.
    return static_cast<int>(std::lround(0.4 / (2 * std::tan(30 * 3.14159265358979 / 180) * distance) * 64));
  };
  auto inkAt = [&](float distance) {
    Canvas* world = AddWorldCanvas(distance, 1);
    // Replaces the size of 1 set by AddWorldCanvas: with the scale below, 100 units of 1 cm make a
    // canvas one metre square.
    world->rectTransform()->SetSizeDelta({100, 100});
    world->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    AddText(&world->gameObject(), 0, 0, 100, 100, "\xE5\xAF\xBA", Color::White())->fontSize = 40;
    const Ink ink = InkOf(ScreenFrame().color);
    // The glyph must be cached at the size it covers on screen, not at its font size of 40.
    EXPECT_TRUE(SharedGlyphCache()->Holds(U'\u5BFA', pixelsAt(distance))) << "at " << distance << " m";
    // Removed before the second measurement, or the nearer text would add its ink to the farther
    // one's picture.
    engine.Destroy(&world->gameObject());
    engine.Frame(1.0 / 30);
    return ink;
  };
  const Ink near = inkAt(2), far = inkAt(4);
  ASSERT_TRUE(near.any() && far.any());
  // The tolerance leaves room for whole pixel sizes: 11 against 6 is a ratio of 1.83, not 2.
  EXPECT_NEAR(static_cast<double>(near.height()) / far.height(), 2.0, 0.35) << near.height() << " vs " << far.height();
  EXPECT_GE(near.maxRed, 200);
}

TEST_F(CanvasPaint, AGraphicWithCornersThatAreNotFiniteIsLoggedOnceAndTheOthersStillDraw) {
  LogCapture log;
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  AddImage("Good", &canvas->gameObject(), 0, 0, 32, 64, Color::Red());
  Image* bad = AddImage("Bad", &canvas->gameObject(), 32, 0, 32, 64, Color::Green());
  // A NaN scale makes the corners of this image NaN, while its neighbour under the same canvas
  // stays sound.
  bad->transform().SetLocalScale({std::nanf(""), 1, 1});
  EXPECT_TRUE(Near(ScreenFrame().color.at(10, 10), kRed));
  // The bad image is left out and its half keeps the background. This is the second frame drawn,
  // so a single log line below means that the message is not repeated per frame.
  EXPECT_TRUE(Near(ScreenFrame().color.at(50, 10), kBlack));
  int lines = 0;
  for (const std::string& line : log.lines()) lines += line.find("corners are not finite") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(CanvasPaint, AScreenshotShowsTheCameraWithTheOverlaysOverIt) {
  Canvas* canvas = AddCanvas("Overlay", RenderMode::ScreenSpaceOverlay);
  AddImage("Left", &canvas->gameObject(), 0, 0, 32, 64, Color::Red());
  AddCube({0, 0, 3}, Color::Green());
  const std::string path = ::testing::TempDir() + "canvas_painter_shot.png";
  ASSERT_TRUE(SaveScreenshot(*camera, path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The bytes are in memory by now, so the file can go before the assertions, which may leave the
  // test early.
  std::remove(path.c_str());
  const auto shot = DecodeImage(bytes);
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->width, 64);
  EXPECT_TRUE(Near(shot->at(20, 32), kRed));    // the overlay over the cube's left part
  EXPECT_TRUE(Near(shot->at(40, 32), kGreen));  // the cube
  // A corner that neither the overlay's 32 columns nor the cube reaches, so the camera's
  // background must show.
  EXPECT_TRUE(Near(shot->at(60, 60), kBlack));
}

}  // namespace
}  // namespace lotus::test
