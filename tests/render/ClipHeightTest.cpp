// Surfaces whose material clips above a world height (a liquid's level in its vessel): nothing of them
// above the height is drawn, what is below is drawn as before, and the cut follows the named float.
#include <gtest/gtest.h>

#include "render/RenderFixture.h"

namespace lotus::test {
namespace {

class ClipHeight : public RenderFixture {
 protected:
  std::shared_ptr<Material> water = [] {
    auto m = MaterialOf(Color::Red());
    m->clipAboveProperty = "_Clip";
    return m;
  }();
};

TEST_F(ClipHeight, OnlyThePartBelowTheHeightIsDrawn) {
  AddMesh("Water", Mesh::Quad(2, 2), {0, 0, 5}, water);
  struct Case {
    float height;
    bool low, middle, high;  // what shows at y -0.8, 0.1 and 0.8
  };
  for (const Case c : {Case{0.5f, true, true, false}, Case{-0.5f, true, false, false}, Case{2, true, true, true},
                       Case{-2, false, false, false}}) {
    water->SetFloat("_Clip", c.height);
    Render();
    EXPECT_EQ(Near(PixelAt({0, -0.8f, 5}), kRed), c.low) << c.height;
    EXPECT_EQ(Near(PixelAt({0, 0.1f, 5}), kRed), c.middle) << c.height;
    EXPECT_EQ(Near(PixelAt({0, 0.8f, 5}), kRed), c.high) << c.height;
  }
}

TEST_F(ClipHeight, AnUnsetHeightOrNoPropertyClipsNothing) {
  AddMesh("Water", Mesh::Quad(2, 2), {0, 0, 5}, water);
  Render();
  EXPECT_TRUE(Near(PixelAt({0, 0.8f, 5}), kRed)) << "the float was never set";
  water->SetFloat("_Clip", -5);
  water->clipAboveProperty.clear();
  Render();
  EXPECT_TRUE(Near(PixelAt({0, 0.8f, 5}), kRed));
  EXPECT_EQ(water->GetFloat("_Clip"), -5.0f);
  EXPECT_EQ(water->GetFloat("_Other"), 0.0f);
}

}  // namespace
}  // namespace lotus::test
