// The GPU backend against the software one on small scenes: the same picture, within a few levels.
#include <gtest/gtest.h>

#include "platform/render/gles/GlesBackend.h"
#include "render/RenderFixture.h"

namespace lotus::test {
namespace {

class GlesBackendTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    std::string error;
    context = GlesContext::Create(&error);
    if (!context) GTEST_SKIP() << "no OpenGL ES 3 here: " << error;
  }
  std::shared_ptr<GlesContext> context;
};

TEST_F(GlesBackendTest, ACubeLooksTheSameOnBoth) {
  SceneObject* cube = AddMesh("Cube", Mesh::Cube(), {0, 0, 5}, MaterialOf(Color::Red()));
  cube->transform().SetEulerAngles({20, 30, 0});
  Render();
  const Picture soft = target->color;
  std::string error;
  auto backend = GlesBackend::Create(context, &error);
  ASSERT_NE(backend, nullptr) << error;
  service().SetBackend(std::move(backend));
  Render();
  int off = 0;
  for (std::size_t i = 0; i < soft.pixels.size(); ++i)
    if (!Near(target->color.pixels[i], soft.pixels[i], 8)) ++off;
  EXPECT_LE(off, 10);
  EXPECT_TRUE(Near(Pixel(32, 32), kRed));
}

}  // namespace
}  // namespace lotus::test
