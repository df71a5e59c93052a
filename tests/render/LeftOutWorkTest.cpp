// Work the software renderer leaves out because nobody would see it: a depth clear where nothing has
// written depth since the last one, a blended picture that is clear in every texel, and the scan of a
// picture's alpha made again for the same pixels. Each must leave the very picture that doing the
// work gives, and the work must come back as soon as the pixels it depends on change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/PictureTesting.h"
#include "platform/render/CameraClear.h"
#include "platform/render/ClipPolygon.h"
#include "platform/render/Mesh.h"
#include "platform/render/PictureAlpha.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/SpanRecording.h"
#include "render/RenderFixture.h"

namespace lotus::test {
namespace {

// A screen rectangle of target pixels at clip depth z, texture corners (0, 0) to (1, 1).
ClipPolygon Rectangle(const RenderTarget& t, float x0, float y0, float x1, float y1, float z) {
  const float W = static_cast<float>(t.width()), H = static_cast<float>(t.height());
  const Vector2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ClipPolygon poly;
  poly.count = 4;
  for (std::size_t i = 0; i < 4; ++i)
    poly.vertices[i] = {Vector4{corners[i].x / W * 2 - 1, corners[i].y / H * 2 - 1, z, 1}, uvs[i], Color::White()};
  return poly;
}

DrawState Blended(const Picture* texture) {
  DrawState s;
  s.texture = texture;
  s.blend = true;
  s.depthTest = false;
  s.depthWrite = false;
  return s;
}

bool AllFar(const RenderTarget& t) {
  return std::all_of(t.depth.begin(), t.depth.end(), [](float d) { return d == 1.0f; });
}

using LeftOutDepthClearTest = RenderFixture;

TEST_F(LeftOutDepthClearTest, TheDepthClearIsFilledOnlyAfterADrawThatWroteDepth) {
  RenderTarget t(40, 30);
  Rasterizer r;
  DrawState opaque;  // tests and writes depth
  opaque.tint = Color(1, 0, 0, 1);
  const Picture picture = RandomPicture(8, 8, 3, false);

  // Pictures and UI neither test nor write depth: the clear has nothing to do, and a later draw
  // that tests depth still meets the far plane everywhere.
  r.DrawPolygon(t, Rectangle(t, 0, 0, 40, 30, 0.5f), Blended(&picture));
  EXPECT_TRUE(t.depthFar());
  ClearDepthForCamera(*camera, t);
  EXPECT_TRUE(AllFar(t));

  // Two bands of rows apart, another box beside the first, and one reaching past the top: every
  // depth written is cleared.
  r.DrawPolygon(t, Rectangle(t, 5, 5, 20, 20, 0.25f), opaque);
  EXPECT_FALSE(t.depthFar());
  EXPECT_FALSE(AllFar(t));
  r.DrawPolygon(t, Rectangle(t, 0, 26.6f, 3, 40, 0.25f), opaque);
  r.DrawPolygon(t, Rectangle(t, 33, 8, 38, 12, 0.25f), opaque);  // the same rows, other columns
  EXPECT_EQ(t.depth[static_cast<std::size_t>(29 * 40 + 1)], 0.25f);
  ClearDepthForCamera(*camera, t);
  EXPECT_TRUE(AllFar(t)) << "depth written since the last clear must be cleared";
  EXPECT_TRUE(t.depthFar());

  // A camera that keeps depth keeps what was written.
  r.DrawPolygon(t, Rectangle(t, 5, 5, 20, 20, 0.25f), opaque);
  camera->clearFlags = CameraClearFlags::Nothing;
  ClearDepthForCamera(*camera, t);
  EXPECT_FALSE(AllFar(t));
  camera->clearFlags = CameraClearFlags::Depth;
  ClearDepthForCamera(*camera, t);
  EXPECT_TRUE(AllFar(t));
}

TEST_F(LeftOutDepthClearTest, ACameraPictureAfterOneWithDepthSeesNoOldDepth) {
  // A cube in the first picture writes depth; in the second it is gone and a quad farther away must
  // show everywhere, as it would with the depth filled on every clear.
  target->Resize(64, 64);
  SceneObject* cube = AddMesh("cube", Mesh::Cube(), {0, 0, 3}, MaterialOf(Color(1, 0, 0, 1)));
  Render();
  EXPECT_EQ(PixelAt({0, 0, 3}), kRed);
  cube->SetActive(false);
  AddQuad("far", {0, 0, 6}, 8, Color(0, 1, 0, 1));
  Render();
  EXPECT_EQ(PixelAt({0, 0, 6}), kGreen);
}

TEST(LeftOutClearPicture, ABlendedPictureClearInEveryTexelIsLeftOutWithTheSamePixels) {
  RenderTarget start(120, 90);
  start.color = RandomPicture(120, 90, 7, true);
  Picture clear(96, 64, Color32{30, 60, 90, 0});
  for (const TextureFilter filter : {TextureFilter::Bilinear, TextureFilter::Nearest}) {
    DrawState state = Blended(&clear);
    state.filter = filter;
    RenderTarget fast = start, slow = start;
    Rasterizer quick, each;
    each.shortcuts = false;
    for (Rasterizer* r : {&quick, &each}) r->DrawPolygon(r == &quick ? fast : slow, Rectangle(start, 0, 0, 120, 90, 0), state);
    EXPECT_EQ(fast.color.pixels, slow.color.pixels);
    EXPECT_EQ(quick.pixelsWritten(), 0u);
    EXPECT_EQ(quick.clearDrawsLeftOut(), 2u) << "both triangles of the rectangle";

    // One visible texel, told by a new stamp: drawn again, as each pixel would be.
    clear.at(50, 30).a = 200;
    clear.Changed();
    quick.DrawPolygon(fast, Rectangle(start, 0, 0, 120, 90, 0), state);
    each.DrawPolygon(slow, Rectangle(start, 0, 0, 120, 90, 0), state);
    EXPECT_EQ(fast.color.pixels, slow.color.pixels);
    EXPECT_GT(quick.pixelsWritten(), 0u);
    EXPECT_EQ(quick.clearDrawsLeftOut(), 2u);
    clear.at(50, 30).a = 0;
    clear.Changed();
  }
}

TEST(LeftOutClearPicture, ARenderTargetDrawnIntoIsAskedAgain) {
  // A canvas camera's target shown on the screen: clear in one frame, drawn into in the next before
  // its stamp is renewed (that comes when its picture closes).
  RenderTarget canvas(100, 80);
  std::fill(canvas.color.pixels.begin(), canvas.color.pixels.end(), Color32{0, 0, 0, 0});
  RenderTarget screen(100, 80);
  Rasterizer r;
  r.DrawPolygon(screen, Rectangle(screen, 0, 0, 100, 80, 0), Blended(&canvas.color));
  EXPECT_EQ(r.pixelsWritten(), 0u);
  DrawState red;
  red.tint = Color(1, 0, 0, 1);
  red.depthTest = false;
  r.DrawPolygon(canvas, Rectangle(canvas, 10, 10, 60, 60, 0), red);
  const std::uint64_t before = r.pixelsWritten();
  r.DrawPolygon(screen, Rectangle(screen, 0, 0, 100, 80, 0), Blended(&canvas.color));
  EXPECT_GE(r.pixelsWritten() - before, 50u * 50u);  // and a rim of half-mixed texels
  EXPECT_EQ(screen.color.at(30, 30), (Color32{255, 0, 0, 255}));
}

TEST(LeftOutClearPicture, TheOpaqueScanFollowsThePicturesStamp) {
  // The camera's clear is left out under an opaque picture over the whole screen, and filled first
  // under the same picture once a texel of it has turned translucent.
  Picture camera = RandomPicture(64, 48, 5, true);
  RenderTarget t(120, 90);
  Rasterizer r;
  ColorClear grey;
  grey.kind = ColorClear::Kind::Solid;
  grey.solid = {128, 128, 128, 255};
  r.DeferClear(t, grey);
  r.DrawPolygon(t, Rectangle(t, 0, 0, 120, 90, 0), Blended(&camera));
  r.Flush();
  EXPECT_EQ(r.clearsLeftOut(), 1u);

  for (Color32& c : camera.pixels) c.a = 0;
  camera.Changed();
  r.DeferClear(t, grey);
  r.DrawPolygon(t, Rectangle(t, 0, 0, 120, 90, 0), Blended(&camera));
  r.Flush();
  EXPECT_EQ(r.clearsLeftOut(), 1u);
  EXPECT_EQ(t.color.at(60, 45), grey.solid) << "the clear shows through a clear picture";
}

TEST(LeftOutClearPicture, AColourOverTheWholeScreenWaitsAsAClearDoes) {
  // A backdrop colour over everything, then what covers it or not: each picture that of drawing
  // every step, and a picture over the whole screen leaves the colour out in turn.
  const Picture opaque = RandomPicture(40, 30, 3, true);
  const Picture holed = RandomPicture(40, 30, 4, false);
  const Color backdrops[] = {{1, 1, 1, 1}, {0.3f, 0.61f, 0.2f, 1}, {0.7f, 0.2f, 0.9f, 1}};
  const struct {
    const char* what;
    const Picture* texture;
    float x0, y0, x1, y1;
    std::uint64_t leftOut;  // the camera's clear, and the backdrop where a picture covers it
  } nexts[] = {{"an opaque picture over everything", &opaque, 0, 0, 120, 90, 2},
               {"a translucent picture over everything", &holed, 0, 0, 120, 90, 1},
               {"an opaque picture over a part", &opaque, 10, 20, 80, 70, 1},
               {"nothing", nullptr, 0, 0, 0, 0, 1}};
  for (const Color& backdrop : backdrops)
    for (const bool blend : {true, false})
      for (const auto& next : nexts) {
        RenderTarget direct(120, 90), waiting(120, 90);
        ColorClear grey;
        grey.kind = ColorClear::Kind::Solid;
        grey.solid = {128, 128, 128, 255};
        FillColor(grey, direct);
        DrawState colour = Blended(nullptr);
        colour.blend = blend;
        colour.tint = backdrop;
        Rasterizer each, deferring;
        each.DrawPolygon(direct, Rectangle(direct, -5, -5, 125, 95, 0.5f), colour);
        deferring.DeferClear(waiting, grey);
        deferring.DrawPolygon(waiting, Rectangle(waiting, -5, -5, 125, 95, 0.5f), colour);
        if (next.texture != nullptr) {
          each.DrawPolygon(direct, Rectangle(direct, next.x0, next.y0, next.x1, next.y1, 0), Blended(next.texture));
          deferring.DrawPolygon(waiting, Rectangle(waiting, next.x0, next.y0, next.x1, next.y1, 0),
                                Blended(next.texture));
        }
        deferring.Flush();
        EXPECT_EQ(waiting.color.pixels, direct.color.pixels) << next.what << ", blend " << blend;
        EXPECT_EQ(deferring.clearsLeftOut(), next.leftOut) << next.what;
      }
}

TEST(LeftOutClipping, OnlyAPolygonClippingWouldGiveBackAsItIsSkipsIt) {
  auto triangle = [](Vector4 a, Vector4 b, Vector4 c) {
    ClipPolygon p;
    p.count = 3;
    p.vertices[0].position = a;
    p.vertices[1].position = b;
    p.vertices[2].position = c;
    return p;
  };
  const Vector4 in{0.2f, -0.3f, 0.5f, 1}, in2{-0.9f, 0.9f, 0.1f, 1}, edge{1, -1, 1, 1};
  const struct {
    const char* what;
    ClipPolygon polygon;
    bool inside;
  } cases[] = {
      {"inside, one corner on the edges of the volume", triangle(in, in2, edge), true},
      {"past the right", triangle(in, in2, {1.01f, 0, 0.5f, 1}), false},
      {"past the left", triangle(in, in2, {-1.01f, 0, 0.5f, 1}), false},
      {"past the top", triangle(in, in2, {0, 1.01f, 0.5f, 1}), false},
      {"past the bottom", triangle(in, in2, {0, -1.01f, 0.5f, 1}), false},
      {"nearer than the near plane", triangle(in, in2, {0, 0, -0.01f, 1}), false},
      {"past the far plane", triangle(in, in2, {0, 0, 1.01f, 1}), false},
      {"behind the eye", triangle(in, in2, {0, 0, 0.5f, -1}), false},
      {"not finite", triangle(in, in2, {0, 0, std::nanf(""), 1}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InsideViewVolume(c.polygon), c.inside) << c.what;
    if (!c.inside) continue;
    const ClipPolygon clipped = ClipConvex(c.polygon);
    ASSERT_EQ(clipped.count, c.polygon.count) << c.what;
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(std::memcmp(&clipped.vertices[i], &c.polygon.vertices[i], sizeof(ClipVertex)), 0) << c.what;
  }
  ClipPolygon two = triangle(in, in2, in);
  two.count = 2;
  EXPECT_FALSE(InsideViewVolume(two));
}

TEST(PictureAlphaScan, EveryTexelDecidesTheAnswer) {
  // Blocks of texels are scanned at once: the one texel that differs may sit anywhere, also in
  // the tail after the last whole block.
  for (const int n : {1, 63, 64, 65, 200}) {
    for (const int odd : {0, n / 2, n - 1}) {
      Picture p(n, 1, Color32{1, 2, 3, 255});
      EXPECT_TRUE(PictureAlpha::ScanAllAlpha(p, 255));
      p.pixels[static_cast<std::size_t>(odd)].a = 254;
      EXPECT_FALSE(PictureAlpha::ScanAllAlpha(p, 255)) << n << " texels, texel " << odd;
    }
  }
  PictureAlpha alpha;
  EXPECT_TRUE(alpha.AllClear(Picture(3, 3, Color32{9, 9, 9, 0})));
  EXPECT_FALSE(alpha.AllOpaque(Picture(3, 3, Color32{9, 9, 9, 0})));
  EXPECT_FALSE(alpha.AllClear(Picture(3, 3, Color32{9, 9, 9, 1})));
}

}  // namespace
}  // namespace lotus::test

namespace lotus::test {
namespace {

TEST(LeftOutSpans, APictureDrawnAgainIsBlittedAsEachPixelWouldBe) {
  // The same screen rectangles frame after frame (the spans of their rows are then done again from
  // what was recorded), with the picture's texels changing, and moved by a fraction of a pixel and
  // back: every frame the bytes of the per-pixel work.
  for (const Color tint : {Color::White(), Color{0.9f, 0.35f, 0.1f, 0.8f}})
    for (const TextureWrap wrap : {TextureWrap::Clamp, TextureWrap::Repeat})
      for (const bool upscale : {true, false}) {
        Picture picture = upscale ? RandomPicture(64, 48, 5, false) : RandomPicture(300, 410, 6, true);
        DrawState state = Blended(&picture);
        state.tint = tint;
        state.wrap = wrap;
        RenderTarget start(200, 300);
        start.color = RandomPicture(200, 300, 8, true);
        Rasterizer fast, slow;
        slow.shortcuts = false;
        const float shifts[] = {0, 0, 0, 0, 0.3f, 0.3f, 0.3f, 0, 0};
        for (std::size_t frame = 0; frame < std::size(shifts); ++frame) {
          if (frame == 3) {
            picture = upscale ? RandomPicture(64, 48, 9, false) : RandomPicture(300, 410, 10, true);
          }
          RenderTarget a = start, b = start;
          for (auto [r, t] : {std::pair{&fast, &a}, std::pair{&slow, &b}}) {
            r->DrawPolygon(*t, Rectangle(*t, shifts[frame], 0, 200, 300, 0), state);
            r->DrawPolygon(*t, Rectangle(*t, 20.5f + shifts[frame], 30.25f, 150, 170, 0), state);
          }
          ASSERT_EQ(a.color.pixels, b.color.pixels)
              << "frame " << frame << " upscale " << upscale << " wrap " << static_cast<int>(wrap) << " tint " << tint.r;
        }
      }
}

TEST(LeftOutSpans, ATriangleIsRecordedTheSecondTimeAndDoneAgainTheThird) {
  detail::SpanRecordings r;
  const detail::SpanTriangleKey triangle{{0, 0, 5120, 0, 0, 5120}, 0, 20, 64, 0};
  const detail::SpanRowKey rows[] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 4, 2, 3}};
  std::span<const detail::SpanChange> changes;
  auto frame = [&](std::size_t rowCount, const detail::SpanRowKey* keys) {
    r.Begin(triangle, true);
    std::vector<std::size_t> replayed;
    for (std::size_t i = 0; i < rowCount; ++i) {
      if (r.Next(keys[i], changes)) {
        replayed.push_back(changes.size());
        continue;
      }
      replayed.push_back(std::size_t(-1));
      r.Changed(i, {static_cast<int>(i), static_cast<int>(i) + 1, 7});  // the row's own change
    }
    return replayed;
  };
  const std::vector<std::size_t> computed(3, std::size_t(-1));
  EXPECT_EQ(frame(3, rows), computed) << "met once: worked out, not recorded";
  EXPECT_EQ(frame(3, rows), computed) << "met twice: worked out and recorded";
  EXPECT_EQ(frame(3, rows), (std::vector<std::size_t>{1, 1, 1}));
  EXPECT_EQ(changes[0].column, 2u);
  // A row that differs from the recording: worked out from there on, and the recording dropped.
  const detail::SpanRowKey other[] = {rows[0], {2, 4, 2, 3}, rows[2]};
  EXPECT_EQ(frame(3, other), (std::vector<std::size_t>{1, std::size_t(-1), std::size_t(-1)}));
  EXPECT_EQ(frame(3, rows), computed);
  // Another triangle with the same first row is another recording.
  detail::SpanTriangleKey moved = triangle;
  moved.corners[0] = 1;
  r.Begin(moved, true);
  EXPECT_FALSE(r.Next(rows[0], changes));
}

}  // namespace
}  // namespace lotus::test

namespace lotus::test {
namespace {

// A background picture over the whole screen, frame after frame, as a camera's picture opens with
// a clear waiting: kept once it has come three times in a row, then copied while nothing in its
// key changes, and drawn again as soon as something does.
TEST(LeftOutLayer, AnOpaqueBackgroundDrawnAgainIsCopiedWithThePixelsOfDrawing) {
  Picture background = RandomPicture(64, 96, 5, true);
  RenderTarget canvas(50, 40);
  std::fill(canvas.color.pixels.begin(), canvas.color.pixels.end(), Color32{9, 8, 7, 255});
  Rasterizer fast, slow;
  slow.shortcuts = false;
  ColorClear grey;
  grey.kind = ColorClear::Kind::Solid;
  grey.solid = {128, 128, 128, 255};
  struct Frame {
    const char* what;
    bool copied;
  };
  const Frame frames[] = {{"first", false},       {"second", false},       {"third: kept", false},
                          {"fourth", true},       {"new texels", false},   {"again", false},
                          {"again", false},       {"copied", true},        {"tinted", false},
                          {"the canvas", false},  {"the canvas", false},   {"the canvas", false},
                          {"the canvas", true},   {"drawn into", false}};
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    const std::string what = frames[f].what;
    if (what == "new texels") {
      background.pixels[77] = {1, 2, 3, 255};
      background.Changed();
    }
    DrawState state = Blended(what.rfind("the canvas", 0) == 0 || what == "drawn into" ? &canvas.color : &background);
    if (what == "tinted") state.tint = Color(0.5f, 1, 1, 1);
    if (what == "drawn into") {
      DrawState red;
      red.tint = Color(1, 0, 0, 1);
      red.depthTest = false;
      fast.DrawPolygon(canvas, Rectangle(canvas, 5, 5, 20, 20, 0), red);
      slow.DrawPolygon(canvas, Rectangle(canvas, 5, 5, 20, 20, 0), red);
    }
    RenderTarget a(120, 90), b(120, 90);
    fast.DeferClear(a, grey);
    slow.DeferClear(b, grey);
    const std::uint64_t drawnBefore = fast.pixelsWritten(), copiedBefore = fast.layersCopied();
    fast.DrawPolygon(a, Rectangle(a, 0, 0, 120, 90, 0), state);
    slow.DrawPolygon(b, Rectangle(b, 0, 0, 120, 90, 0), state);
    fast.Flush();
    slow.Flush();
    ASSERT_EQ(a.color.pixels, b.color.pixels) << "frame " << f << ": " << what;
    EXPECT_EQ(fast.pixelsWritten() - drawnBefore, 120u * 90u) << what;
    EXPECT_EQ(fast.layersCopied() - copiedBefore, frames[f].copied ? 1u : 0u) << "frame " << f << ": " << what;
  }
}

}  // namespace
}  // namespace lotus::test

namespace lotus::test {
namespace {

// The camera picture behind the view, scaled to cover it and centred, as each pixel reads it.
Picture CameraImageByEachPixel(const Picture& image, int w, int h) {
  Picture out(w, h);
  const float scale = std::max(static_cast<float>(w) / static_cast<float>(image.width),
                               static_cast<float>(h) / static_cast<float>(image.height));
  const float x0 = (static_cast<float>(image.width) - static_cast<float>(w) / scale) / 2;
  const float y0 = (static_cast<float>(image.height) - static_cast<float>(h) / scale) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.at(x, y) = image.at(std::clamp(static_cast<int>(x0 + (static_cast<float>(x) + 0.5f) / scale), 0, image.width - 1),
                              std::clamp(static_cast<int>(y0 + (static_cast<float>(y) + 0.5f) / scale), 0, image.height - 1));
  return out;
}

TEST(CameraImageClear, RunsAndRepeatedRowsGiveThePixelsOfReadingEach) {
  // Scaled up (rows and columns repeated), nearly one to one (long runs), down, and across aspect ratios.
  const struct {
    int iw, ih, w, h;
  } cases[] = {{40, 24, 54, 96}, {81, 91, 54, 96}, {200, 300, 54, 96}, {54, 96, 54, 96}, {300, 20, 31, 77}};
  for (const auto& c : cases) {
    auto image = std::make_shared<Picture>(RandomPicture(c.iw, c.ih, 3, true));
    ColorClear clear;
    clear.kind = ColorClear::Kind::CameraImage;
    clear.cameraImage = image;
    RenderTarget t(c.w, c.h);
    FillColor(clear, t);
    EXPECT_EQ(t.color.pixels, CameraImageByEachPixel(*image, c.w, c.h).pixels) << c.iw << " x " << c.ih;
  }
}

}  // namespace
}  // namespace lotus::test
