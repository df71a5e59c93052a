/*
 * Checks that a volume key press from the host becomes a throw in the catch game. The input
 * manager looks up its swipe target once, when it is set up, and keeps a reference that may be
 * empty or outlive its object. Each key handler logs its own name and then sends a swipe of 0.5 if
 * the target is there. The tests reach the handlers directly, by operation name and through the
 * module's host call.
 */
#include <gtest/gtest.h>

#include "bridge/InputManager.h"
#include "services/CatchUIStandIn.h"
#include "services/ServiceFixture.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

using test::CatchUIStandIn;

class InputManagerTest : public test::ServiceFixture {};

TEST_F(InputManagerTest, EachVolumeKeyLogsAndThrowsAsAHalfSwipe) {
  InputManager* input = nullptr;
  CatchUIStandIn* ui = nullptr;
  {
    // Scene data builds the input manager before the UI; its lookup waits for the whole scene.
    Engine::BuildScope build(engine);
    input = Make<InputManager>("InputManager");
    ui = Make<CatchUIStandIn>("CatchCanvas");
  }
  // The build scope has closed by now, so the lookup has run and found the UI although it was
  // created second. No frame is needed.
  ASSERT_EQ(input->mCatchUIManager.Get(), ui);
  test::LogCapture log;
  input->OnVolumeKeyUp("anything");
  input->OnVolumeKeyDown("");
  // Both keys give the same strength, and the text passed with the call has no effect on it.
  EXPECT_EQ(ui->swipes, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"OnVolumeKeyUp", "OnVolumeKeyDown"}));
}

TEST_F(InputManagerTest, WithoutTheCatchUIAKeyOnlyLogs) {
  InputManager* input = Make<InputManager>("InputManager");
  Frames(1);
  test::LogCapture log;
  // The operation counts as handled even with no UI to throw to; the true result means the name
  // was found.
  ASSERT_TRUE(input->CallOperation("OnVolumeKeyDown", "1"));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"OnVolumeKeyDown"});

  // A UI that comes later is not looked for again.
  Make<CatchUIStandIn>("Late");
  input->OnVolumeKeyUp("");
  EXPECT_EQ(engine.FindObjectOfType<CatchUIStandIn>()->swipes.size(), 0u);
}

TEST_F(InputManagerTest, AThrowToADestroyedUIIsDropped) {
  auto* ui = Make<CatchUIStandIn>("CatchCanvas");
  InputManager* input = Make<InputManager>("InputManager");
  ASSERT_EQ(input->mCatchUIManager.Get(), ui);
  // The input manager still holds its reference after this. It must read as empty once the object
  // is gone, so the key press logs its line and nothing else.
  engine.Destroy(&ui->gameObject());
  Frames(1);
  test::LogCapture log;
  input->OnVolumeKeyUp("");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"OnVolumeKeyUp"});
}

class InputManagerHostTest : public test::ModuleFixture {};

TEST_F(InputManagerHostTest, TheHostsVolumeKeyCallReachesTheCatchUI) {
  // Objects are built inside the module's Run, which hands back the UI pointer for the checks that
  // follow.
  CatchUIStandIn* ui = Run([&] {
    auto* canvas = module_.engine().CreateObject("CatchCanvas")->AddComponent<CatchUIStandIn>();
    module_.engine().CreateObject("InputManager")->AddComponent<InputManager>();
    return canvas;
  });
  Frames(1);
  test::LogCapture log;
  // The call is addressed by object name and operation name, so the object created above must be
  // called exactly InputManager.
  module_.DeliverHostCall("InputManager", "OnVolumeKeyUp", "");
  module_.DeliverHostCall("InputManager", "OnVolumeKeyDown", "24");
  EXPECT_EQ(ui->swipes, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_TRUE(log.Contains("OnVolumeKeyUp"));
  EXPECT_TRUE(log.Contains("OnVolumeKeyDown"));
  EXPECT_FALSE(log.Contains("has no operation"));
}

}  // namespace
}  // namespace lotus
