// The catch game on its scene as the scene data builds it: the host's JSON, the lotuses, throwing and
// catching, the timer, the hint, and the end events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "games/catch/CatchSceneManager.h"
#include "games/catch/CatchUIManager.h"
#include "games/catch/LotusController.h"
#include "games/catch/Tips.h"
#include "games/catch/Torus.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/VirtualDevice.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/text/Localization.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

// Plays the catch game through its scene: the host's JSON goes in with the open command, the
// pop-up button starts the game, rings are thrown by force, swipe or volume key, and caught
// lotuses show up in the counters and in the events at the end. A throw needs Open and then Start,
// since throws before the start animation has finished are ignored. Which kinds float is random,
// so tests read a lotus's name, which is its kind's id. The three ids here, 3, 5 and 8, fill
// counter rows 0, 1 and 2 in that order.
const std::string kThreeKinds =
    R"({"seriesId":1,"maxFlowerCount":5,"flowerList":[{"flowerId":3,"flowerColor":"#FF0000"},{"flowerId":5,"flowerColor":"#00FF00"},{"flowerId":8,"flowerColor":"#0000FF"}]})";

class CatchGame : public test::ModuleFixture {
 protected:
  // AR is switched off before a scene opens, so the tests run the game without it.
  CatchGame() {
    NameHost();
    Run([] { VirtualDevice::Current().SetARSupport(ARSupport::Unsupported); });
  }
  void Open(const std::string& json = kThreeKinds) {
    Command("OpenCatchScene", json);
    Frames(3);
  }
  // Presses the pop-up's button and waits out the start animation.
  void Start() {
    // The 35 frames waited are a little over a second; after 10 the game still refuses throws.
    Run([&] { ui().OnPopUpButtonClick(); });
    Frames(35);
  }
  // Looked up at each call because opening the scene again replaces these objects; a scene must be
  // open, as the result is dereferenced.
  CatchSceneManager& game() { return *Run([] { return Engine::Current().FindObjectOfType<CatchSceneManager>(); }); }
  CatchUIManager& ui() { return *Run([] { return Engine::Current().FindObjectOfType<CatchUIManager>(); }); }
  std::string TimerText() {
    return Run([] { return Engine::Current().FindObject("CatchCanvas/PanelGame/ImageTimer/Text")->GetComponent<Text>()->text(); });
  }
  void Throw(float force) { Run([&] { game().ThrowTorus(force); }); }
  std::vector<SceneObject*> Rings() {
    return Run([] {
      std::vector<SceneObject*> out;
      for (Torus* t : Engine::Current().FindObjectsOfType<Torus>()) out.push_back(&t->gameObject());
      return out;
    });
  }
  // Holds a floating lotus (of that kind, or any) still at a world point, such as under the ring's drop
  // from below the camera.
  SceneObject* PinLotus(const Vector3& world, const std::string& kind = "") {
    // Takes the first match and gives null when none floats. The return type is written out
    // because nullptr and the pointer would otherwise deduce different types.
    return Run([&]() -> SceneObject* {
      SceneObject* lotus = nullptr;
      for (SceneObject* l : game().FloatingLotuses())
        if (lotus == nullptr && (kind.empty() || l->name() == kind)) lotus = l;
      if (lotus == nullptr) return nullptr;
      auto* c = lotus->GetComponent<LotusController>();
      c->OnDisable();  // stops its bob and turn
      lotus->transform().SetPosition(world);
      return lotus;
    });
  }
  std::string CounterText(int index) {
    return Run([&] {
      SceneObject* row = Engine::Current().FindObject("CatchCanvas/PanelGame/ImageCaught");
      return row->children()[static_cast<std::size_t>(index)]->GetComponentInChildren<Text>()->text();
    });
  }
  void Finish() {
    // The same button that starts the game ends it here, so this is meant for after the time has
    // run out.
    Run([&] { ui().OnPopUpButtonClick(); });
    Frames(1);
  }
};

TEST_F(CatchGame, FiveLotusesOfRandomKindsFloatInTheirBoxAndStayFive) {
  Open();
  ASSERT_EQ(received, std::vector<std::string>{"OnSceneLoaded\\?/ "});
  EXPECT_TRUE(Run([&] { return game().FloatingLotuses().empty(); }));
  Start();
  const auto lotuses = Run([&] { return game().FloatingLotuses(); });
  ASSERT_EQ(lotuses.size(), 5u);
  for (SceneObject* l : lotuses) {
    EXPECT_TRUE(l->name() == "3" || l->name() == "5" || l->name() == "8") << l->name();
    const Vector3 p = l->transform().localPosition();
    auto* c = l->GetComponent<LotusController>();
    // The height bobs between its rest and the rest plus the bob's amplitude.
    for (float v : {p.x, p.z, c->endPosY()}) EXPECT_TRUE((v >= -1 && v <= -0.5f) || (v >= 0.5f && v < 1)) << v;
    // The bob moves away from the rest by at most floatY, whose sign is ignored here; the small
    // extra allows for float rounding.
    EXPECT_LE(std::fabs(p.y - c->endPosY()), std::fabs(c->floatY()) + 1e-5f);
    EXPECT_TRUE(c->bobSeconds() >= 2 && c->bobSeconds() <= 4);
    EXPECT_TRUE(c->rotateSeconds() >= 2 && c->rotateSeconds() <= 4);
    EXPECT_FLOAT_EQ(l->transform().localScale().x, 0.2f);
  }
  // Each kind's template is tinted once, its two "Loft" parts sharing one material.
  Run([&] {
    SceneObject* red = game().lotusTemplate(3);
    ASSERT_NE(red, nullptr);
    auto* outer = red->FindChild("LoftOuter")->GetComponent<MeshRenderer>();
    EXPECT_EQ(outer->material, red->FindChild("LoftInner")->GetComponent<MeshRenderer>()->material);
    EXPECT_EQ(outer->material->color, Color::Red());
    EXPECT_NE(red->FindChild("Leaf")->GetComponent<MeshRenderer>()->material->color, Color::Red());
  });
}

TEST_F(CatchGame, TheAwayFromCentreRuleCoversBothSidesOfZero) {
  // Draws strictly between -0.5 and 0 move down by 0.5 and those from 0 to below 0.5 move up by
  // 0.5, so -0.01 gives -0.51 and 0 gives 0.5. Draws already 0.5 or more from zero stay, which
  // leaves the middle band empty.
  for (auto [draw, placed] : {std::pair{-1.0f, -1.0f}, {-0.5f, -0.5f}, {-0.49f, -0.99f}, {-0.01f, -0.51f},
                              {0.0f, 0.5f}, {0.49f, 0.99f}, {0.5f, 0.5f}, {1.0f, 1.0f}})
    EXPECT_FLOAT_EQ(LotusController::AwayFromCentre(draw), placed) << draw;
}

TEST_F(CatchGame, ARingDroppedOnALotusCatchesItOnceAndTheNextRingPassesThrough) {
  Open();
  Start();
  test::LogCapture log;
  SceneObject* lotus = PinLotus({0, -1.0f, 0});
  const std::string kind = lotus->name();
  // A tap on the touch area is a swipe of no length: the ring drops from below the camera.
  Run([] { TouchScreen::Current().TouchDown(0, 540, 900); });
  Frames(1);
  Run([] { TouchScreen::Current().TouchUp(0, 540, 900); });
  Frames(1);
  Throw(0);
  Frames(90);  // both fall; the first holds the lotus, rises and books the catch
  EXPECT_EQ(game().score(), 1);
  EXPECT_TRUE(log.Contains("Caught " + kind));
  // Pooled, or already back in play as the new lotus of its kind, floating afresh.
  EXPECT_TRUE(!lotus->activeSelf() || !lotus->GetComponent<LotusController>()->isCaught());
  EXPECT_EQ(Run([&] { return game().FloatingLotuses().size(); }), 5u);
  const int index = kind == "3" ? 0 : kind == "5" ? 1 : 2;
  EXPECT_EQ(CounterText(index), "x1");
  // The second ring fell past and went to the pool below -10, beside the first.
  Frames(60);
  EXPECT_EQ(game().torusPoolSize(), 2u);
  EXPECT_EQ(game().score(), 1);

  // The same kind is pinned again so that the same counter goes from x1 to x2.
  ASSERT_NE(PinLotus({0, -1.0f, 0}, kind), nullptr);
  Throw(0);
  Frames(90);
  EXPECT_EQ(CounterText(index), "x2");
  EXPECT_EQ(game().score(), 2);
}

TEST_F(CatchGame, ThrowsCountOnlyWhileTheGameRuns) {
  Open();
  Throw(0.5f);  // before the start button
  Run([&] { ui().OnPopUpButtonClick(); });
  Frames(10);
  Throw(0.5f);  // during the start animation
  Frames(1);
  EXPECT_TRUE(Rings().empty());
  Frames(30);
  EXPECT_TRUE(ui().isGameStart());
  Throw(0.5f);
  Frames(1);
  EXPECT_EQ(Rings().size(), 1u);
  Frames(30 * 31);
  EXPECT_FALSE(ui().isGameStart());
  const std::size_t flying = Rings().size();
  Throw(0.5f);
  Frames(1);
  EXPECT_EQ(Rings().size(), flying);
}

TEST_F(CatchGame, TheTimerRunsFromThirtyToZeroAndEndsOnZero) {
  Open();
  Start();
  EXPECT_EQ(TimerText(), "00:30");
  std::vector<std::string> shown{TimerText()};
  for (int s = 0; s < 31; ++s) {
    // Looking after each frame catches each text the clock shows. It should show 31, from 30 down
    // to 0, so entry i reads 30 - i: entry 20 is 00:10 and entry 21 the first with a padded digit.
    for (int f = 0; f < 30; ++f) {
      Frames(1);
      if (TimerText() != shown.back()) shown.push_back(TimerText());
    }
  }
  ASSERT_EQ(shown.size(), 31u);
  EXPECT_EQ(shown[20], "00:10");
  EXPECT_EQ(shown[21], "00:09");
  EXPECT_EQ(shown.back(), "00:00");
  EXPECT_FALSE(ui().isGameStart());
  EXPECT_EQ(Run([] { return Engine::Current().FindObject("CatchCanvas/PanelStart/Text")->GetComponent<Text>()->text(); }),
            Run([] { return Localization::Current().Text("CatchSceneEnd"); }));
}

TEST_F(CatchGame, TheEndButtonSendsTheScoreTwiceThenTheResultOnce) {
  Open();
  Start();
  PinLotus({0, -1.0f, 0});
  Throw(0);
  Frames(30 * 31);
  ASSERT_EQ(game().score(), 1);
  const auto counts = ui().caughtCounts();
  std::string ids, caught;
  // The kind caught is random, so the expected counts are read from the UI; the ids must still
  // come in the order 3, 5, 8.
  for (const auto& [id, n] : counts) {
    ids += (ids.empty() ? "" : ",") + std::to_string(id);
    caught += (caught.empty() ? "" : ",") + std::to_string(n);
  }
  EXPECT_EQ(ids, "3,5,8");
  received.clear();
  Finish();
  // The second press must send nothing more.
  Finish();
  EXPECT_EQ(received, (std::vector<std::string>{"OnScoreReceived\\?/1", "OnScoreRecieved\\?/1",
                                                "OnCatchFinished\\?/{\"flowerIds\":\"3,5,8\", \"catchCounts\":\"" + caught +
                                                    "\"}"}));
}

TEST_F(CatchGame, SwipesUpAndDownOfOneLengthAndTheVolumeKeysThrowAlike) {
  Open();
  Start();
  auto swipe = [&](float fromY, float toY) {
    Run([&] { TouchScreen::Current().TouchDown(0, 540, fromY); });
    Frames(1);
    Run([&] { TouchScreen::Current().TouchUp(0, 540, toY); });
    Frames(1);
  };
  // Takes the highest ring still in its throw as the newest one, so earlier rings need time to
  // fall before the next throw.
  auto lastVelocity = [&] {
    return Run([&] {
      Vector3 v;
      double latest = -1;
      for (Torus* t : Engine::Current().FindObjectsOfType<Torus>())
        if (t->isThrowing() && t->transform().position().y > latest) {
          latest = t->transform().position().y;
          v = t->rigidBody()->velocity;
        }
      return v;
    });
  };
  // 960 pixels are half the screen's height, which gives the force 0.5.
  swipe(400, 1360);
  const Vector3 up = lastVelocity();
  EXPECT_NEAR(up.y, up.z, 0.5f);
  EXPECT_GT(up.z, 3.5f);  // 0.5 screens: 400 x 0.5 for one 0.02 s step, less the drag
  // Whole tenths of a second apart, so that each throw meets its fixed steps alike.
  Frames(61);
  swipe(1360, 400);
  const Vector3 down = lastVelocity();
  EXPECT_NEAR(down.z, up.z, 1e-4);
  // These 62 and the one below make 63 frames, 2.1 s, the same as the 61 above with the two that a
  // swipe takes.
  Frames(62);
  module_.DeliverHostCall("InputManager", "OnVolumeKeyDown", "");
  Frames(1);
  EXPECT_NEAR(lastVelocity().z, up.z, 1e-4);
}

TEST_F(CatchGame, TheHintHidesWhileAFingerIsDownAndReturnsASecondAfterRelease) {
  Open();
  Start();
  auto alpha = [&] { return Run([] { return Engine::Current().FindObjectOfType<Tips>()->alpha(); }); };
  Frames(15);
  EXPECT_FLOAT_EQ(alpha(), 0);  // the start counts as a release
  Frames(30);
  EXPECT_FLOAT_EQ(alpha(), 1);
  Run([] { TouchScreen::Current().TouchDown(0, 540, 900); });
  // Half a second is enough for the hint to fade out.
  Frames(15);
  EXPECT_FLOAT_EQ(alpha(), 0);
  Frames(90);
  EXPECT_FLOAT_EQ(alpha(), 0);
  Run([] { TouchScreen::Current().TouchUp(0, 540, 900); });
  // 25 frames are still inside the one-second wait, whereas 45 are past it and past the fade back
  // in.
  Frames(25);
  EXPECT_FLOAT_EQ(alpha(), 0);
  Frames(20);
  EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(CatchGame, ManyThrowsAndLeavingTheSceneWithRingsInFlightAreSafe) {
  Open();
  Start();
  // A frame runs after each third throw, so several rings start within one frame, with forces from
  // 0 to 0.9.
  for (int i = 0; i < 100; ++i) {
    Throw(static_cast<float>(i % 10) / 10);
    if (i % 3 == 0) Frames(1);
  }
  EXPECT_GE(Rings().size(), 100u);
  Frames(90);
  Run([&] { game().StartCatching(*game().FloatingLotuses().front()); });
  Frames(5);
  Command("OpenEmptyScene");
  Frames(5);
  EXPECT_TRUE(Rings().empty());
}

TEST_F(CatchGame, ADirectedCatchFliesARingFromTheCentreToTheLotus) {
  Open();
  Start();
  SceneObject* lotus = PinLotus({0.5f, 0.5f, 2.0f});
  const std::string kind = lotus->name();
  Run([&] { game().StartCatching(*lotus); });
  // t = 0.2 s per metre of flight (2.12 m); the drop by 0.475 ends at 1.3 t, the rise begins at t + 0.7.
  Frames(18);
  EXPECT_TRUE(lotus->GetComponent<LotusController>()->isCaught());
  const Vector3 ring = Run([&] { return Rings().front()->transform().position(); });
  // With t at 0.42 s, the drop ends at 0.55 s and the rise starts at 1.12 s; frame 18, at 0.6 s,
  // lies between them, so the ring is at rest 0.025 above the lotus's position.
  EXPECT_LT(Distance(ring, Vector3{0.5f, 0.525f, 2.0f}), 0.05f);
  Frames(60);
  EXPECT_EQ(game().score(), 1);
  EXPECT_EQ(CounterText(kind == "3" ? 0 : kind == "5" ? 1 : 2), "x1");
}

TEST_F(CatchGame, ARingHasItsGeneratedMeshOnceItStarts) {
  Open();
  Start();
  Throw(0.5f);
  Frames(1);
  Run([&] {
    auto* filter = Rings().front()->GetComponent<MeshFilter>();
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_EQ(filter->mesh->vertices.size(), 384u);
    EXPECT_EQ(filter->mesh->colors.size(), 384u);
  });
}

TEST_F(CatchGame, BadCatchDataStillLoadsAndAnEmptyListGivesEmptyResults) {
  for (const char* json : {"not json", "[1]", R"({"maxFlowerCount":10000,"flowerList":[{"flowerId":1}]})",
                           R"({"maxFlowerCount":3,"flowerList":[]})"}) {
    // Each text reopens the scene, so the messages of the round before are cleared first.
    received.clear();
    Open(json);
    EXPECT_EQ(received, std::vector<std::string>{"OnSceneLoaded\\?/ "}) << json;
  }
  // The last text, with an empty list, is the one whose scene is still open here.
  Start();
  EXPECT_TRUE(Run([&] { return game().FloatingLotuses().empty(); }));
  Frames(30 * 31);
  received.clear();
  Finish();
  ASSERT_EQ(received.size(), 3u);
  // The first two events are the scores; the result follows even with no kinds, as empty strings.
  EXPECT_EQ(received[2], R"(OnCatchFinished\?/{"flowerIds":"", "catchCounts":""})");

  Open(R"({"maxFlowerCount":10000,"flowerList":[{"flowerId":1}]})");
  Start();
  EXPECT_EQ(Run([&] { return game().FloatingLotuses().size(); }), static_cast<std::size_t>(kMaxFlowerCount));
}

TEST_F(CatchGame, AShakeOfThePhoneIsLoggedAndChangesNothing) {
  Open();
  test::LogCapture log;
  Frames(5);
  EXPECT_FALSE(log.Contains("Shake event detected at time "));
  // Turning the phone over at once changes the reading by less than the 2 g that make a shake.
  Run([] { VirtualDevice::Current().Tilt(0, 180); });
  Frames(1);
  EXPECT_FALSE(log.Contains("Shake event detected at time "));
  Run([] { VirtualDevice::Current().Shake({2.5f, 0, 0}); });
  Frames(2);
  // Counts lines by their beginning, as the time after it varies; one shake followed over two
  // frames must give one line.
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.starts_with("Shake event detected at time "); }),
            1);
  EXPECT_EQ(game().score(), 0);
}

}  // namespace
}  // namespace lotus
