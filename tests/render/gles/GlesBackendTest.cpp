// The GPU backend on small scenes: the same pictures as the software rasteriser, GPU objects made once
// and again only when their data changes, and the faults a phone brings (a lost context, odd surface
// sizes, pictures too large, a driver that refuses a shader).
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/LineRenderer.h"
#include "platform/render/ScenePainter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/gles/GlesBackend.h"
#include "render/RenderFixture.h"
#include "render/gles/PictureDiff.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

// Smooth across, with a step every fourth column: filtering and wrapping both show in it.
std::shared_ptr<Picture> Checker(int w, int h) {
  auto p = std::make_shared<Picture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p->at(x, y) = {static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1)), static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1)),
                     static_cast<std::uint8_t>(x % 4 == 0 ? 60 : 180), static_cast<std::uint8_t>(160 + (x + y) % 2 * 40)};
  return p;
}

// Runs `paint` inside the pictures of a camera: what a canvas or a fault in the middle of a frame does.
struct CallPainter : ScenePainter {
  std::function<void(RenderTarget&)> paint;
  void Paint(const Camera&, RenderTarget& target, PaintPass pass) override {
    if (pass == PaintPass::AfterTransparent && paint) paint(target);
  }
};

class GlesBackendTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    std::string error;
    context = GlesContext::Create(&error);
    if (!context) GTEST_SKIP() << "no OpenGL ES 3 here (" << error << "): the GPU backend is not tested";
  }
  GlesBackend& UseGpu() {
    std::string error;
    auto backend = GlesBackend::Create(context, &error);
    EXPECT_NE(backend, nullptr) << error;
    GlesBackend* gpu = backend.get();
    service().SetBackend(std::move(backend));
    return *gpu;
  }
  // The picture in software, then on the GPU.
  PictureDiff Both() {
    service().SetBackend(nullptr);
    Render();
    const Picture soft = target->color;
    UseGpu();
    Render();
    return Compare(soft, target->color);
  }
  std::shared_ptr<GlesContext> context;

 public:
  using RenderFixture::AddMesh;
  using RenderFixture::AddQuad;
  using RenderFixture::engine;
  using RenderFixture::camera;
};

struct SceneCase {
  const char* what;
  std::function<void(GlesBackendTest&)> build;
};

const SceneCase kScenes[] = {
      {"a turned cube", [](GlesBackendTest& t) {
         t.AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()))->transform().SetEulerAngles({20, 30, 0});
       }},
      {"quads through each other", [](GlesBackendTest& t) {
         t.AddQuad("Green", {0, 0, 5}, 4, Color::Green())->transform().SetEulerAngles({0, 60, 0});
         t.AddQuad("Red", {0, 0, 5}, 4, Color::Red());
       }},
      {"glass before a wall", [](GlesBackendTest& t) {
         t.AddQuad("Glass", {0, 0, 3}, 2, Color(0, 1, 0, 0.5f), true);
         t.AddQuad("Wall", {0, 0, 6}, 20, Color::Red());
       }},
      {"textures filtered and tiled", [](GlesBackendTest& t) {
         auto bilinear = MaterialOf(Color::White(), false, Checker(5, 3));
         auto nearest = MaterialOf(Color(1, 0.5f, 1, 1), true, Checker(5, 7));
         nearest->filter = TextureFilter::Nearest;
         nearest->wrap = TextureWrap::Repeat;
         auto tiled = Mesh::Quad(2, 2);
         for (Vector2& uv : tiled->uv) uv = uv * 2.0f - Vector2{0.5f, 0.5f};
         t.AddMesh("Bilinear", Mesh::Quad(2, 2), {-1, 0, 4}, bilinear);
         t.AddMesh("Nearest", tiled, {1, 0, 4}, nearest)->transform().SetEulerAngles({0, 0, 25});
       }},
      {"a sprite and a line", [](GlesBackendTest& t) {
         SceneObject* s = t.engine.CreateObject("Sprite");
         s->transform().SetPosition({0.5f, 0.5f, 4});
         auto* sprite = s->AddComponent<SpriteRenderer>();
         sprite->sprite = Checker(40, 40);
         sprite->pixelsPerUnit = 20;
         sprite->color = Color(1, 1, 1, 0.8f);
         auto* line = t.engine.CreateObject("Line")->AddComponent<LineRenderer>();
         line->SetPositions({{-2, -1, 5}, {0, -1.5f, 6}, {2, 1, 8}});
         line->startWidth = 0.3f;
       }},
      {"the sky behind a tilted view", [](GlesBackendTest& t) {
         t.camera->clearFlags = CameraClearFlags::Skybox;
         t.camera->transform().SetEulerAngles({-20, 10, 0});
       }},
      {"a mesh cut at a level", [](GlesBackendTest& t) {
         auto water = MaterialOf(Color(0.2f, 0.4f, 1, 1));
         water->clipAboveProperty = "_Level";
         water->SetFloat("_Level", 0.3f);
         t.AddMesh("Vessel", Mesh::Cube(), {0, 0, 4}, water)->transform().SetEulerAngles({10, 40, 0});
       }},
};

class SameScene : public GlesBackendTest, public ::testing::WithParamInterface<int> {};

TEST_P(SameScene, LooksTheSameOnBothBackends) {
  kScenes[GetParam()].build(*this);
  const PictureDiff d = Both();
  EXPECT_GE(d.share(), 0.99) << d.within << " of " << d.pixels - d.edges << ", worst " << d.worst;
  EXPECT_LT(d.edges, d.pixels / 4);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SameScene, ::testing::Range(0, static_cast<int>(std::size(kScenes))),
                         [](const auto& info) {
                           std::string n = kScenes[info.param].what;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

TEST_F(GlesBackendTest, AMeshIsSentOnceAndAgainOnlyWhenItChanges) {
  auto mesh = Mesh::Cube();
  AddMesh("Cube", mesh, {0, 0, 5}, MaterialOf(Color::Red()))->transform().SetEulerAngles({20, 30, 0});
  GlesBackend& gpu = UseGpu();
  for (int i = 0; i < 3; ++i) Render();
  EXPECT_EQ(gpu.stats().meshUploads, 1u);
  EXPECT_TRUE(Near(Pixel(32, 32), kRed));
  mesh->vertices[0].x += 0.25f;
  Render();
  Render();
  EXPECT_EQ(gpu.stats().meshUploads, 2u);
}

TEST_F(GlesBackendTest, ManySmallPicturesDrawFromTheAtlasInOneCall) {
  auto painter = std::make_shared<CallPainter>();
  std::vector<std::shared_ptr<Picture>> glyphs;
  for (int i = 0; i < 100; ++i) glyphs.push_back(Checker(6 + i % 5, 8 + i % 3));
  painter->paint = [&](RenderTarget& t) {
    for (int i = 0; i < 100; ++i) {
      const float x = static_cast<float>(i % 10) * 6, y = static_cast<float>(i / 10) * 6;
      const Vector2 c[4] = {{x, y}, {x, y + 5}, {x + 5, y + 5}, {x + 5, y}};
      service().backend().DrawScreenQuad(t, c, Color(1, 1, 1, 0.9f), i % 7 ? glyphs[static_cast<std::size_t>(i)].get() : nullptr,
                                         Rect::Unit());
    }
  };
  service().AddPainter(painter);
  Render();
  const Picture soft = target->color;
  GlesBackend& gpu = UseGpu();
  Render();
  const auto first = gpu.stats();
  Render();
  const auto second = gpu.stats();
  EXPECT_EQ(second.drawCalls - first.drawCalls, 1u) << "a clear and one batch of 100 quads";
  EXPECT_EQ(second.atlasUploads, first.atlasUploads) << "nothing sent again";
  EXPECT_GE(Compare(soft, target->color).share(), 0.99);
}

// Quads wholly outside the view cost nothing: not batched, their pictures not sent. One that reaches
// in over the edge is drawn.
TEST_F(GlesBackendTest, QuadsWhollyOutsideTheViewAreNeitherBatchedNorSent) {
  auto painter = std::make_shared<CallPainter>();
  std::vector<std::shared_ptr<Picture>> pictures;
  for (int i = 0; i < 41; ++i) {
    pictures.push_back(Checker(6, 8));
    pictures.back()->at(0, 0).r = static_cast<std::uint8_t>(i);  // each its own pixels
  }
  painter->paint = [&](RenderTarget& t) {
    for (int i = 0; i < 41; ++i) {
      // 20 inside, 20 beyond the right edge, and the last one across it.
      const float x = i < 20 ? static_cast<float>(i % 10) * 6 : i < 40 ? 70.0f + static_cast<float>(i) : 60.0f;
      const float y = static_cast<float>(i % 20 / 10) * 6;
      const Vector2 c[4] = {{x, y}, {x, y + 5}, {x + 8, y + 5}, {x + 8, y}};
      service().backend().DrawScreenQuad(t, c, Color::White(), pictures[static_cast<std::size_t>(i)].get(), Rect::Unit());
    }
  };
  service().AddPainter(painter);
  camera->backgroundColor = Color(1, 1, 0, 1);
  Render();
  const Picture soft = target->color;
  GlesBackend& gpu = UseGpu();
  Render();
  EXPECT_EQ(gpu.stats().atlasUploads, 21u) << "only the pictures of quads that reach into the view";
  EXPECT_GE(Compare(soft, target->color).share(), 0.99);
  EXPECT_FALSE(Near(Pixel(62, 2), {255, 255, 0, 255})) << "the quad across the edge is drawn";
}

// A quad's mesh is placed on the CPU and joins the batch: a row of them takes one draw, holds no
// buffers of its own, and follows its mesh when the mesh changes in place.
TEST_F(GlesBackendTest, QuadMeshesJoinTheBatch) {
  std::vector<std::shared_ptr<Mesh>> quads;
  for (int i = 0; i < 12; ++i) {
    quads.push_back(Mesh::Quad(0.5f, 0.5f));
    AddMesh("Tile", quads.back(), {static_cast<float>(i % 4) * 0.6f - 0.9f, static_cast<float>(i / 4) * 0.6f - 0.6f, 4},
            MaterialOf(Color(1, 0.2f * static_cast<float>(i % 5), 0, 1)));
  }
  const PictureDiff d = Both();
  EXPECT_GE(d.share(), 0.99) << d.within << " of " << d.pixels - d.edges << ", worst " << d.worst;
  GlesBackend& gpu = static_cast<GlesBackend&>(service().backend());
  const auto before = gpu.stats();
  Render();
  EXPECT_EQ(gpu.stats().drawCalls - before.drawCalls, 1u) << "the clear is glClear; all twelve quads in one batch";
  EXPECT_EQ(gpu.stats().meshes, 0u);
  const Picture small = target->color;
  for (Vector3& v : quads[5]->vertices) v = v * 3.0f;  // one tile grows over its neighbours
  quads[5]->RecalculateBounds();
  Render();
  const Picture grown = target->color;
  EXPECT_NE(grown.pixels, small.pixels);
  service().SetBackend(nullptr);
  Render();
  EXPECT_GE(Compare(target->color, grown).share(), 0.99) << "the same grown tile in software";
}

// The GPU keeps its copies of pictures by their stamps: a picture whose pixels are written in place
// and marked changed, or that is given other pixels by assignment (at the same address), is drawn with
// its new pixels and sent once more; one left alone is not sent again. Small pictures live in the
// atlas, large ones in textures of their own.
TEST_F(GlesBackendTest, APictureIsSentAgainOnlyWhenItsStampChanges) {
  struct Case {
    const char* name;
    int side;
    bool atlas;
  };
  for (const Case& c : {Case{"atlas entry", 16, true}, Case{"own texture", 300, false}}) {
    SCOPED_TRACE(c.name);
    auto picture = std::make_shared<Picture>(c.side, c.side, Color32{255, 0, 0, 255});
    auto painter = std::make_shared<CallPainter>();
    painter->paint = [&](RenderTarget& t) {
      const Vector2 corners[4] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
      service().backend().DrawScreenQuad(t, corners, Color::White(), picture.get(), Rect::Unit());
    };
    service().AddPainter(painter);
    GlesBackend& gpu = UseGpu();
    auto sent = [&] { return c.atlas ? gpu.stats().atlasUploads : gpu.stats().textureUploads; };
    Render();
    Render();
    EXPECT_EQ(sent(), 1u);
    EXPECT_TRUE(Near(Pixel(32, 32), kRed));
    for (Color32& p : picture->pixels) p = Color32{0, 0, 255, 255};
    picture->Changed();
    Render();
    EXPECT_TRUE(Near(Pixel(32, 32), Color32{0, 0, 255, 255}));
    EXPECT_EQ(sent(), 2u);
    *picture = Picture(c.side, c.side, Color32{0, 255, 0, 255});
    Render();
    Render();
    EXPECT_TRUE(Near(Pixel(32, 32), Color32{0, 255, 0, 255}));
    EXPECT_EQ(sent(), 3u);
    service().RemovePainter(painter);
  }
}

TEST_F(GlesBackendTest, AContextLostMidPictureDropsThatPictureWholeAndComesBackRemade) {
  AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()))->transform().SetEulerAngles({20, 30, 0});
  GlesBackend& gpu = UseGpu();
  Render();
  const Picture before = target->color;
  auto painter = std::make_shared<CallPainter>();
  service().AddPainter(painter);
  painter->paint = [&](RenderTarget& t) {
    context->Lose();
    const Vector2 c[4] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    service().backend().DrawScreenQuad(t, c, Color::Green(), nullptr, Rect::Unit());
  };
  camera->backgroundColor = Color(1, 1, 0, 1);
  LogCapture log;
  Render();
  EXPECT_EQ(target->color.pixels, before.pixels) << "the last finished picture stays";
  EXPECT_TRUE(log.Contains("lost in the middle of a picture"));
  // While lost, software draws: the yellow clear and the green quad.
  painter->paint = nullptr;
  Render();
  EXPECT_TRUE(Near(Pixel(0, 0), {255, 255, 0, 255}));
  std::string error;
  for (int cycle = 0; cycle < 5; ++cycle) {
    ASSERT_TRUE(context->Restore(&error)) << error;
    Render();
    EXPECT_TRUE(Near(Pixel(32, 32), kRed));
    EXPECT_TRUE(Near(Pixel(0, 0), {255, 255, 0, 255}));
    context->Lose();
    Render();
  }
  EXPECT_EQ(gpu.stats().contexts, 6u) << "objects made again for each new context";
  EXPECT_EQ(gpu.stats().meshes, 0u) << "nothing of a lost context is kept";
}

TEST_F(GlesBackendTest, OddTargetSizesDrawOrAreLeftAlone) {
  GlesBackend& gpu = UseGpu();
  AddQuad("Wall", {0, 0, 6}, 200, Color::Red());
  for (const int side : {0, 1, 8192}) {
    SCOPED_TRACE(side);
    target->Resize(side, side);
    Render();
    if (side == 0) continue;
    EXPECT_TRUE(Near(Pixel(0, 0), kRed));
    EXPECT_TRUE(Near(Pixel(side - 1, side - 1), kRed));
  }
  target->Resize(16, 16);
  Render();
  EXPECT_LE(gpu.stats().targets, 3u);
}

TEST_F(GlesBackendTest, APictureLargerThanTheGpuTakesIsScaledDownAndLogged) {
  const int over = context->maxTextureSize() + 16;
  auto wide = std::make_shared<Picture>(over, 2, Color32{0, 255, 0, 255});
  AddMesh("Banner", Mesh::Quad(4, 4), {0, 0, 4}, MaterialOf(Color::White(), false, wide));
  UseGpu();
  LogCapture log;
  Render();
  EXPECT_TRUE(log.Contains("larger than the GPU's largest texture"));
  EXPECT_TRUE(Near(Pixel(32, 32), kGreen, 2));
}

TEST_F(GlesBackendTest, AShaderTheDriverRefusesLeavesSoftwareDrawing) {
  std::string error;
  GlesBackend::Options broken;
  broken.drawFragmentSource = "#version 300 es\nvoid main() { undefined_call(); }\n";
  EXPECT_EQ(GlesBackend::Create(context, &error, broken), nullptr);
  EXPECT_NE(error.find("fragment shader:"), std::string::npos) << error;
  EXPECT_NE(error.find("undefined_call"), std::string::npos) << "the driver's own message: " << error;
  EXPECT_STREQ(service().backend().name(), "software");
}

TEST_F(GlesBackendTest, TheScreenIsShownOnTheHostSurface) {
  camera->targetTexture = nullptr;
  Device::Current().SetScreenSize(48, 32);
  AddQuad("Wall", {0, 0, 6}, 200, Color::Red());
  GlesBackend& gpu = UseGpu();
  std::string error;
  EXPECT_FALSE(context->AttachSurface(nullptr, 0, 0, &error));
  ASSERT_TRUE(context->AttachSurface(nullptr, 48, 32, &error)) << error;
  engine.Frame(0);  // a surface has the screen drawn without anyone asking
  ASSERT_TRUE(context->MakeCurrent());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::vector<Color32> shown(48 * 32);
  glReadPixels(0, 0, 48, 32, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  EXPECT_TRUE(Near(shown[0], kRed));
  EXPECT_TRUE(Near(shown.back(), kRed));
  // Surfaces of other sizes take the screen's picture scaled to them.
  for (const int side : {1, 8192}) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(context->AttachSurface(nullptr, side, side, &error)) << error;
    engine.Frame(0);
    ASSERT_TRUE(context->MakeCurrent());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Color32 corner{};
    glReadPixels(side - 1, side - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &corner);
    EXPECT_TRUE(Near(corner, kRed));
  }
  // The host takes its surface away in the middle of a picture: the picture still comes back whole.
  auto painter = std::make_shared<CallPainter>();
  painter->paint = [&](RenderTarget&) { context->DetachSurface(); };
  service().AddPainter(painter);
  RenderTarget photo(48, 32);
  service().RenderCamera(*camera, photo);
  EXPECT_TRUE(Near(photo.color.at(47, 31), kRed));
  EXPECT_FALSE(context->hasSurface());
  EXPECT_EQ(gpu.stats().readBacks, 1u) << "only the photo comes back: the screens were only shown";
}

// With a surface, the screen is drawn every frame but read back only in a frame someone asked for its
// pixels; a camera that keeps what was there goes on from the shown picture, not from stale memory.
TEST_F(GlesBackendTest, AScreenOnlyShownIsNotReadBackYetItsNextPictureStartsFromIt) {
  camera->targetTexture = nullptr;
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::Red();
  Device::Current().SetScreenSize(48, 32);
  GlesBackend& gpu = UseGpu();
  std::string error;
  ASSERT_TRUE(context->AttachSurface(nullptr, 48, 32, &error)) << error;
  RenderService& render = service();
  engine.Frame(0);
  const std::uint64_t readBacks = gpu.stats().readBacks;
  EXPECT_NE(render.Screen().color.at(0, 0), kRed) << "the shown-only picture was read back";
  // Nothing clears now: the red is to come from the GPU's picture, not from the black memory.
  camera->clearFlags = CameraClearFlags::Nothing;
  AddQuad("Patch", {0, 0, 6}, 2.0f, Color{0, 0, 1, 1});
  engine.Frame(0);
  EXPECT_EQ(gpu.stats().readBacks, readBacks);
  render.RequestScreenFrame();
  engine.Frame(0);
  EXPECT_EQ(gpu.stats().readBacks, readBacks + 1);
  EXPECT_TRUE(Near(render.Screen().color.at(0, 0), kRed));
  EXPECT_TRUE(Near(render.Screen().color.at(24, 16), Color32{0, 0, 255, 255}));
  // Memory written meanwhile is what the next picture starts from again.
  context->DetachSurface();
  render.Screen().color = Picture(48, 32, Color32{0, 255, 0, 255});
  render.RequestScreenFrame();
  engine.Frame(0);
  EXPECT_TRUE(Near(render.Screen().color.at(0, 0), Color32{0, 255, 0, 255}));
}

TEST_F(GlesBackendTest, APictureOnItsWayBackOutlivesTheSurfaceButNotTheContext) {
  AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()))->transform().SetEulerAngles({20, 30, 0});
  Render();
  const Picture soft = target->color;
  GlesBackend& gpu = UseGpu();
  std::string error;
  ASSERT_TRUE(context->AttachSurface(nullptr, 64, 64, &error)) << error;
  auto later = [&] {
    gpu.BeginPicture(*target);
    Render();
    auto pending = gpu.ReadLater(*target);
    gpu.EndPicture(*target);
    return pending;
  };
  target->color = Picture(64, 64, Color32{1, 2, 3, 255});
  auto pending = later();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(target->color.at(32, 32), (Color32{1, 2, 3, 255})) << "the close did not wait for the pixels";
  context->DetachSurface();  // the host takes its surface away meanwhile
  std::optional<Picture> photo = pending->Take();
  ASSERT_TRUE(photo);
  EXPECT_GE(Compare(soft, *photo).share(), 0.99);
  // A context lost meanwhile takes the picture with it, said once, and nothing of it is kept.
  pending = later();
  ASSERT_NE(pending, nullptr);
  context->Lose();
  LogCapture log;
  EXPECT_TRUE(pending->ready());
  EXPECT_FALSE(pending->Take());
  EXPECT_TRUE(log.Contains("lost with the GL context"));
  pending.reset();
  EXPECT_EQ(gpu.ReadLater(*target), nullptr) << "outside a picture, and with no context";
}

}  // namespace
}  // namespace lotus::test
