/*
 * Drives a group of particle effects through start, switching on, timed replays and switching off,
 * and judges the result by how often each effect was played and whether it is still running. Time
 * moves only through whole frames of a quarter second, so the frame counts in the tests are exact
 * moments on the replay clock.
 */
#include <gtest/gtest.h>

#include "bridge/ParticleController.h"
#include "services/ServiceFixture.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// A group of two burst effects that play on awake, replayed every second (four frames).
class ParticleControllerTest : public test::ServiceFixture {
 protected:
  void SetUp() override {
    group = Make<ParticleController>("Group");
    for (const char* name : {"Sparks", "Stars"}) {
      auto* fx = engine.CreateObject(name, &group->gameObject())->AddComponent<ParticleSystem>();
      // Without looping, a burst ends by itself after two frames, well before a replay is due at
      // four, so each replay counts as a new play.
      fx->loop = false;
      fx->duration = 0.5f;
      effects.push_back(fx);
      group->mParticleList.emplace_back(fx);
    }
  }
  std::vector<std::uint64_t> Plays() const { return {effects[0]->playCount(), effects[1]->playCount()}; }
  bool AnyPlaying() const { return effects[0]->isPlaying() || effects[1]->isPlaying(); }

  ParticleController* group = nullptr;
  std::vector<ParticleSystem*> effects;
};

using Counts = std::vector<std::uint64_t>;

TEST_F(ParticleControllerTest, StartSwitchesTheGroupOff) {
  EXPECT_TRUE(AnyPlaying()) << "the effects played on awake";
  Frames(1);
  EXPECT_FALSE(AnyPlaying());
  EXPECT_FALSE(group->mActive);
}

TEST_F(ParticleControllerTest, ALoopingGroupReplaysEveryLoopTimeUntilSwitchedOffAndStaysOff) {
  group->isLoop = true;
  // The first frame has to pass before the group is switched on, since the group's start switches
  // it off.
  Frames(1);
  group->SetParticleActive(true);
  // One play on awake and one from the switch make 2.
  EXPECT_EQ(Plays(), (Counts{2, 2}));
  Frames(3);
  EXPECT_EQ(Plays(), (Counts{2, 2})) << "not before loopTime";
  Frames(1);
  EXPECT_EQ(Plays(), (Counts{3, 3}));
  Frames(4);
  EXPECT_EQ(Plays(), (Counts{4, 4}));

  // The last replay was two frames ago, so the next expiry is two frames ahead, and the switch-off
  // falls between them.
  Frames(2);
  group->SetParticleActive(false);
  EXPECT_FALSE(AnyPlaying()) << "stopped at once";
  effects[0]->Play();  // something else starts an effect before the pending expiry
  Frames(2);
  EXPECT_FALSE(effects[0]->isPlaying()) << "the expiry stops the effects again";
  Frames(12);
  // The first effect's fifth play is the direct Play call above; the group added none.
  EXPECT_EQ(Plays(), (Counts{5, 4})) << "no replay after the switch-off";
  EXPECT_FALSE(AnyPlaying());
}

TEST_F(ParticleControllerTest, AGroupWithoutLoopPlaysOnceAndTheSwitchIsANamedOperation) {
  Frames(1);
  ASSERT_TRUE(group->CallOperation("SetParticleActive", "true"));
  EXPECT_TRUE(group->mActive);
  Frames(12);
  EXPECT_EQ(Plays(), (Counts{2, 2}));
  EXPECT_FALSE(AnyPlaying()) << "the half-second bursts ran out";
}

TEST_F(ParticleControllerTest, AMissingEffectIsSkippedAndABadLoopTimeRepeatsNothing) {
  group->isLoop = true;
  group->loopTime = 0;
  // The empty entry takes index 0 and moves the real effects to 1 and 2, so their playing shows
  // that the gap does not end the loop.
  group->mParticleList.insert(group->mParticleList.begin(), Ref<ParticleSystem>());
  test::LogCapture log;
  Frames(1);
  group->SetParticleActive(true);
  EXPECT_TRUE(log.Contains("ParticleController on \"Group\": effect 0 of mParticleList is missing"));
  EXPECT_TRUE(log.Contains("loopTime 0 is not above 0"));
  EXPECT_TRUE(effects[0]->isPlaying());
  Frames(8);
  EXPECT_EQ(Plays(), (Counts{2, 2}));
}

}  // namespace
}  // namespace lotus
