// What one camera's picture shows: meshes, depth, blending, textures, lines, sprites, clear flags and
// culling, through RenderService::RenderCamera. Rendering is unlit: a surface shows its colour as is.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "render/RenderFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

using ScenePicture = RenderFixture;

TEST_F(ScenePicture, ARedCubeAheadFillsTheCentreAndLeavesTheBackgroundAround) {
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    camera->orthographic = orthographic;
    camera->orthographicSize = 2;  // 16 pixels per unit on 64
    SceneObject* cube = AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
    cube->transform().SetEulerAngles({20, 30, 0});
    Render();
    EXPECT_TRUE(Near(Pixel(32, 32), kRed));
    EXPECT_TRUE(Near(Pixel(0, 0), kBlue));
    EXPECT_TRUE(Near(Pixel(63, 63), kBlue));
    engine.Destroy(cube);
    engine.Frame(0);
  }
}

TEST_F(ScenePicture, TheNearerSurfaceWinsPixelByPixel) {
  // Two quads through each other: the turned one is nearer on its right half only, so only a depth
  // test per pixel (not the order of drawing) gives green on the right and red on the left.
  for (bool turnedFirst : {true, false}) {
    SCOPED_TRACE(turnedFirst ? "turned quad made first" : "turned quad made last");
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    if (turnedFirst) a = AddQuad("Green", {0, 0, 5}, 4, Color::Green());
    b = AddQuad("Red", {0, 0, 5}, 4, Color::Red());
    if (!turnedFirst) a = AddQuad("Green", {0, 0, 5}, 4, Color::Green());
    a->transform().SetEulerAngles({0, 60, 0});
    Render();
    EXPECT_TRUE(Near(Pixel(40, 32), kGreen));
    EXPECT_TRUE(Near(Pixel(24, 32), kRed));
    engine.Destroy(a);
    engine.Destroy(b);
    engine.Frame(0);
  }
}

TEST_F(ScenePicture, ATranslucentQuadBlendsOverWhatIsBehindIt) {
  // The translucent quad is nearer and made first; the opaque one behind it must still be drawn before.
  AddQuad("Glass", {0, 0, 3}, 2, Color(0, 1, 0, 0.5f), true);
  AddQuad("Wall", {0, 0, 6}, 20, Color::Red());
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), {128, 128, 0, 255}, 1));
  EXPECT_TRUE(Near(Pixel(2, 2), kRed));
}

TEST_F(ScenePicture, TranslucentQuadsBlendBackToFrontAndBySortingOrderFirst) {
  camera->backgroundColor = Color::Black();
  SceneObject* nearQuad = AddQuad("Near", {0, 0, 3}, 2, Color(1, 0, 0, 0.5f), true);
  AddQuad("Far", {0, 0, 6}, 4, Color(0, 0, 1, 0.5f), true);
  Render();
  // Far blue first, near red over it: red 0.5, blue 0.25.
  EXPECT_TRUE(Near(Pixel(32, 32), {128, 0, 64, 255}, 1));
  nearQuad->GetComponent<MeshRenderer>()->sortingOrder = -1;  // now drawn first, under the far one
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), {64, 0, 128, 255}, 1));
}

TEST_F(ScenePicture, TextureCornersLandOnTheQuadsCornersBottomUp) {
  auto picture = std::make_shared<Picture>(2, 2);
  picture->at(0, 0) = kRed;              // bottom left
  picture->at(1, 0) = kGreen;            // bottom right
  picture->at(0, 1) = kBlue;             // top left
  picture->at(1, 1) = {255, 255, 255, 255};
  auto material = MaterialOf(Color::White(), false, picture);
  material->filter = TextureFilter::Nearest;
  AddMesh("Picture", Mesh::Quad(2, 2), {0, 0, 5}, material);
  Render();
  EXPECT_TRUE(Near(PixelAt({-0.5f, -0.5f, 5}), kRed));
  EXPECT_TRUE(Near(PixelAt({0.5f, -0.5f, 5}), kGreen));
  EXPECT_TRUE(Near(PixelAt({-0.5f, 0.5f, 5}), kBlue));
  EXPECT_TRUE(Near(PixelAt({0.5f, 0.5f, 5}), {255, 255, 255, 255}));
}

TEST_F(ScenePicture, TexturesFollowPerspectiveOnARecedingFloor) {
  // A floor from 1 to 21 ahead; its texture is red on the near half, green on the far half, so the
  // colour changes where the floor is 11 ahead — far above the screen midpoint of the floor's ends,
  // where straight screen-space interpolation would put it.
  auto picture = std::make_shared<Picture>(1, 2);
  picture->at(0, 0) = kRed;
  picture->at(0, 1) = kGreen;
  auto material = MaterialOf(Color::White(), false, picture);
  material->filter = TextureFilter::Nearest;
  SceneObject* floor = AddMesh("Floor", Mesh::Quad(4, 20), {0, -1, 11}, material);
  floor->transform().SetEulerAngles({90, 0, 0});  // local up turns to forward
  Render();
  const int change = static_cast<int>(camera->WorldToScreenPoint({0, -1, 11}).y);
  EXPECT_TRUE(Near(Pixel(32, change - 1), kRed));
  EXPECT_TRUE(Near(Pixel(32, change + 1), kGreen));
}

TEST_F(ScenePicture, ALineCrossingTheViewColoursTheMiddleRowWidensAndFades) {
  SceneObject* o = engine.CreateObject("Line");
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPositions({{-3, 0, 5}, {0, 0, 5}, {3, 0, 5}});
  line->startWidth = 0.2f;
  line->endWidth = 1.2f;
  line->startColor = Color::Red();
  line->endColor = Color(0, 0, 1, 1);
  Render();
  for (int x : {8, 32, 56}) EXPECT_NE(Pixel(x, 32), kBlue) << "column " << x;
  EXPECT_TRUE(Near(Pixel(32, 63), kBlue)) << "the top row stays background";
  auto thickness = [&](int x) {
    int n = 0;
    for (int y = 0; y < 64; ++y) n += Pixel(x, y) != kBlue;
    return n;
  };
  EXPECT_GT(thickness(56), 2 * thickness(8));
  EXPECT_GT(Pixel(8, 32).r, Pixel(8, 32).b);
  EXPECT_GT(Pixel(56, 32).b, Pixel(56, 32).r);
}

TEST_F(ScenePicture, LinePositionsInLocalSpaceMoveWithTheObject) {
  SceneObject* o = engine.CreateObject("Line");
  o->transform().SetPosition({0, 1, 0});
  auto* line = o->AddComponent<LineRenderer>();
  line->startColor = line->endColor = Color::Red();
  line->startWidth = line->endWidth = 0.2f;
  line->SetPositions({{-3, 0, 5}, {3, 0, 5}});
  line->useWorldSpace = false;
  Render();
  EXPECT_TRUE(Near(PixelAt({0, 1, 5}), kRed));
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue));
  line->useWorldSpace = true;
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kRed));
}

TEST_F(ScenePicture, ASpriteIsItsPictureAtPixelsPerUnitTintedAndFlippable) {
  auto picture = std::make_shared<Picture>(100, 50, kRed);
  for (int y = 0; y < 50; ++y)
    for (int x = 50; x < 100; ++x) picture->at(x, y) = kGreen;  // right half
  SceneObject* o = engine.CreateObject("Sprite");
  o->transform().SetPosition({0, 0, 5});
  auto* sprite = o->AddComponent<SpriteRenderer>();
  sprite->sprite = picture;
  sprite->pixelsPerUnit = 25;  // 4 × 2 units
  Render();
  EXPECT_TRUE(Near(PixelAt({-1, 0, 5}), kRed));
  EXPECT_TRUE(Near(PixelAt({1, 0, 5}), kGreen));
  EXPECT_TRUE(Near(PixelAt({0, 1.2f, 5}), kBlue)) << "2 units tall, so 1.2 up is outside";
  EXPECT_TRUE(Near(PixelAt({2.2f, 0, 5}), kBlue)) << "4 units wide";
  sprite->flipX = true;
  sprite->color = Color(1, 1, 1, 0.5f);
  Render();
  EXPECT_TRUE(Near(PixelAt({-1, 0, 5}), {0, 128, 128, 255}, 1));
  EXPECT_TRUE(Near(PixelAt({1, 0, 5}), {128, 0, 128, 255}, 1));
}

TEST_F(ScenePicture, BadRendererSettingsAreReportedAndDrawNothing) {
  LogCapture log;
  SceneObject* s = engine.CreateObject("Sprite");
  s->transform().SetPosition({0, 0, 5});
  auto* sprite = s->AddComponent<SpriteRenderer>();
  sprite->sprite = std::make_shared<Picture>(10, 10, kRed);
  sprite->pixelsPerUnit = 0;
  auto* line = engine.CreateObject("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 5}, {std::nanf(""), 0, 5}});
  line->SetPosition(7, {1, 1, 1});
  line->SetPositionCount(-3);
  Render();
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue));
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(log.Contains("pixelsPerUnit 0 is not a positive number"));
  EXPECT_TRUE(log.Contains("1 of 2 positions are not finite"));
  EXPECT_TRUE(log.Contains("SetPosition(7) is outside the 2 positions"));
  EXPECT_EQ(log.lines().size(), 3u) << "the sprite is reported once, not per render";
}

TEST_F(ScenePicture, ClearFlagsDecideWhatOfThePreviousPictureStays) {
  // First picture: a near red quad (its depth written). Second: only a far green quad.
  struct Case {
    CameraClearFlags flags;
    Color32 expected;
  } cases[] = {
      {CameraClearFlags::SolidColor, kGreen},  // all cleared: the far quad shows
      {CameraClearFlags::Depth, kGreen},       // colour kept, depth cleared: the far quad shows over it
      {CameraClearFlags::Nothing, kRed},       // the old depth hides the far quad
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    camera->clearFlags = CameraClearFlags::SolidColor;
    SceneObject* nearQuad = AddQuad("Near", {0, 0, 2}, 1, Color::Red());
    Render();
    ASSERT_TRUE(Near(Pixel(32, 32), kRed));
    nearQuad->SetActive(false);
    SceneObject* farQuad = AddQuad("Far", {0, 0, 8}, 2, Color::Green());
    camera->clearFlags = c.flags;
    camera->backgroundColor = Color(1, 1, 0, 1);
    Render();
    EXPECT_TRUE(Near(Pixel(32, 32), c.expected));
    EXPECT_TRUE(Near(Pixel(1, 1), c.flags == CameraClearFlags::SolidColor ? Color32{255, 255, 0, 255} : kBlue));
    camera->backgroundColor = Color(0, 0, 1, 1);
    engine.Destroy(nearQuad);
    engine.Destroy(farQuad);
    engine.Frame(0);
  }
}

TEST_F(ScenePicture, TheSkyIsDeeperOverheadThanAtTheHorizonAndGreyBelow) {
  camera->clearFlags = CameraClearFlags::Skybox;
  camera->transform().SetEulerAngles({-30, 0, 0});  // looking up a little
  Render();
  const Color32 top = Pixel(32, 63), middle = Pixel(32, 32), bottom = Pixel(32, 0);
  EXPECT_LT(top.r, middle.r);
  EXPECT_GT(top.b, top.r);
  camera->transform().SetEulerAngles({60, 0, 0});  // looking down
  Render();
  const Color32 ground = Pixel(32, 0);
  EXPECT_EQ(ground.r, ground.g);
  EXPECT_LT(ground.b, 128);
  EXPECT_NE(bottom, ground);
}

TEST_F(ScenePicture, TheCullingMaskLeavesOutLayers) {
  SceneObject* cube = AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
  cube->SetLayer(8);
  camera->cullingMask = ~(1 << 8);
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue));
  camera->cullingMask = 1 << 8;
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kRed));
  cube->SetLayer(40);  // no such layer: never drawn
  camera->cullingMask = -1;
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue));
}

TEST_F(ScenePicture, TinyAndEmptyTargetsAreHandled) {
  AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
  RenderTarget one(1, 1);
  service().RenderCamera(*camera, one);
  EXPECT_TRUE(Near(one.color.at(0, 0), kRed));

  LogCapture log;
  for (RenderTarget empty : {RenderTarget(0, 0), RenderTarget(-4, 10)}) {
    service().RenderCamera(*camera, empty);
    EXPECT_TRUE(empty.color.pixels.empty());
  }
  EXPECT_TRUE(log.Contains("the target is 0 x 0")) << "empty targets are reported";
  EXPECT_EQ(log.lines().size(), 1u) << "once per camera, not once per render";
}

TEST_F(ScenePicture, ACameraThatCannotRenderIsReportedAndOnlyClears) {
  AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
  LogCapture log;
  camera->nearClipPlane = 0;
  Render();
  Render();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlue));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("near/far"));
}

}  // namespace
}  // namespace lotus::test
