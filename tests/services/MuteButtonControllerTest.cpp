/*
 * Covers a pair of buttons of which one shows at a time: a click hides its own button, shows the
 * other and sets or clears the mute flag of an audio source. The tests click by operation name and
 * by direct call, then read the flag and both active states.
 */
#include <gtest/gtest.h>

#include "bridge/MuteButtonController.h"
#include "services/ServiceFixture.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

class MuteButtonControllerTest : public test::ServiceFixture {
 protected:
  void SetUp() override {
    toggle = Make<MuteButtonController>("Sound");
    mute = engine.CreateObject("MuteButton", &toggle->gameObject());
    unmute = engine.CreateObject("UnmuteButton", &toggle->gameObject());
    // The scene starts unmuted, so only the mute button is active; the second test compares
    // against this starting state.
    unmute->SetActive(false);
    channel = Make<AudioSource>("Bgm");
    toggle->muteButton = Ref<SceneObject>(mute);
    toggle->unmuteButton = Ref<SceneObject>(unmute);
    toggle->audioSource = Ref<AudioSource>(channel);
  }

  MuteButtonController* toggle = nullptr;
  SceneObject* mute = nullptr;
  SceneObject* unmute = nullptr;
  AudioSource* channel = nullptr;
};

TEST_F(MuteButtonControllerTest, EachButtonSwapsForTheOtherAndSetsTheChannel) {
  ASSERT_TRUE(toggle->CallOperation("OnClickMuteButton", ""));
  EXPECT_TRUE(channel->mute);
  EXPECT_FALSE(mute->activeSelf());
  EXPECT_TRUE(unmute->activeSelf());
  ASSERT_TRUE(toggle->CallOperation("OnClickUnmuteButton", ""));
  EXPECT_FALSE(channel->mute);
  EXPECT_TRUE(mute->activeSelf());
  EXPECT_FALSE(unmute->activeSelf());
}

TEST_F(MuteButtonControllerTest, AMissingPieceIsNamedAndNothingChanges) {
  // Only the audio source is unassigned, so the checks below show that it is looked for before
  // either button is switched.
  toggle->audioSource = Ref<AudioSource>();
  test::LogCapture log;
  toggle->OnClickMuteButton();
  EXPECT_TRUE(log.Contains("MuteButtonController on \"Sound\": OnClickMuteButton ignored: audioSource missing"));
  EXPECT_TRUE(mute->activeSelf());
  EXPECT_FALSE(unmute->activeSelf());
  EXPECT_FALSE(channel->mute);
}

}  // namespace
}  // namespace lotus
