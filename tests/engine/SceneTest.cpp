/*
 * Checks scene loading in the Engine. The fixture registers two scenes whose builders each create
 * one object with a Marker, then loads One at once so that each test starts inside it. LoadScene
 * leaves the current scene alone until the next Frame, which swaps the scenes and starts the new
 * components; objects passed to DontDestroyOnLoad are carried over. An unregistered name is logged
 * and changes nothing.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

struct Marker : Behaviour<Marker> {
  int starts = 0;
  void Start() override { ++starts; }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("One", [](Engine& e) { e.CreateObject("InOne")->AddComponent<Marker>(); });
    engine.RegisterScene("Two", [](Engine& e) { e.CreateObject("InTwo")->AddComponent<Marker>(); });
    engine.LoadSceneNow("One");
  }
  Engine engine;
};

TEST_F(SceneTest, ALoadTakesEffectAtTheNextFrameAndReplacesTheScene) {
  Ref<SceneObject> one(engine.FindObject("InOne"));
  engine.LoadScene("Two");
  EXPECT_EQ(engine.activeSceneName(), "One");
  engine.Frame(0.1);
  EXPECT_EQ(engine.activeSceneName(), "Two");
  EXPECT_FALSE(one);
  ASSERT_NE(engine.FindObject("InTwo"), nullptr);
  EXPECT_EQ(engine.FindObject("InTwo")->GetComponent<Marker>()->starts, 1) << "started in the frame it loaded";
}

TEST_F(SceneTest, KeptObjectsSurviveEveryLoad) {
  SceneObject* kept = engine.CreateObject("Kept");
  engine.DontDestroyOnLoad(kept);
  Ref<SceneObject> ref(kept);
  // Beginning in One, the three loads leave and re-enter both scenes, so One is also built a
  // second time along the way.
  for (const char* name : {"Two", "One", "Two"}) {
    engine.LoadScene(name);
    engine.Frame(0.1);
  }
  EXPECT_TRUE(ref);
  EXPECT_EQ(engine.FindObject("Kept"), kept);
}

TEST_F(SceneTest, AnUnknownSceneIsRefusedAndTheCurrentOneStays) {
  test::LogCapture log;
  engine.LoadScene("Nowhere");
  engine.Frame(0.1);
  EXPECT_EQ(engine.activeSceneName(), "One");
  EXPECT_NE(engine.FindObject("InOne"), nullptr);
  EXPECT_TRUE(log.Contains("scene \"Nowhere\" does not exist"));
}

}  // namespace
}  // namespace lotus
