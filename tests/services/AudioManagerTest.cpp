/*
 * Exercises the sound player that a host drives by clip index and volume. Starting the component
 * creates two audio sources on its object, one for single sounds and one that loops, and play
 * calls need them to exist, so the tests run a frame first. A static reference holds the first
 * player to start, while each player keeps its own channels. Expected playback times rest on the
 * fixture's frame of 0.25 s.
 */
#include <gtest/gtest.h>

#include "bridge/AudioManager.h"
#include "services/ServiceFixture.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

class AudioManagerTest : public test::ServiceFixture {
 protected:
  // The clips are set before the first frame. Index 0 is a one-second clip and index 1 a
  // two-second one, lengths the timing checks below depend on.
  AudioManager* Player(const char* name) {
    auto* player = Make<AudioManager>(name);
    player->clips = {AudioClip::Tone("jump", 440, 1, 8000), AudioClip::Tone("coin", 880, 2, 8000)};
    return player;
  }
};

TEST_F(AudioManagerTest, StartMakesTheOneShotChannelThenTheLoopingOne) {
  AudioManager* player = Player("Audio");
  EXPECT_FALSE(player->audioSource);
  Frames(1);
  const std::vector<AudioSource*> channels = player->gameObject().GetComponents<AudioSource>();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(player->audioSource.Get(), channels[0]);
  EXPECT_EQ(player->audioSource_loop.Get(), channels[1]);
  EXPECT_FALSE(channels[0]->loop);
  EXPECT_TRUE(channels[1]->loop);
}

TEST_F(AudioManagerTest, TheFirstToStartRegistersAndLaterOnesWorkUnregistered) {
  AudioManager* late = Player("Late");
  // An inactive object is not started, so the player created second is the first to start and
  // takes the registration.
  late->gameObject().SetActive(false);
  AudioManager* early = Player("Early");
  EXPECT_EQ(AudioManager::instance(), early) << "before any start: the first found, not stored";
  EXPECT_FALSE(AudioManager::_instance());
  Frames(1);
  late->gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(AudioManager::_instance().Get(), early);
  // Being unregistered does not matter to playback: the sound goes to this player's own channel
  // and the registered one stays silent.
  late->PlayAudio(1, 1);
  EXPECT_TRUE(late->audioSource->isPlaying());
  EXPECT_FALSE(early->audioSource->isPlaying());

  // Once the registered one is gone, the lookup finds the other without registering it.
  engine.Destroy(&early->gameObject());
  Frames(1);
  EXPECT_EQ(AudioManager::instance(), late);
  EXPECT_FALSE(AudioManager::_instance());
}

TEST_F(AudioManagerTest, PlayAudioCutsOffTheOneShotChannelAndTheLoopRepeatsUntilStopped) {
  AudioManager* player = Player("Audio");
  Frames(1);
  player->PlayAudio(0, 0.8f);
  Frames(2);
  // The first clip is still playing, 0.5 s in, when this call replaces it. The channel restarts at
  // time 0, the volume 1.5 is limited to 1, and the play count reaches 2.
  player->PlayAudio(1, 1.5f);
  AudioSource& once = *player->audioSource;
  EXPECT_EQ(once.clip()->name(), "coin");
  EXPECT_DOUBLE_EQ(once.time(), 0.0);
  EXPECT_EQ(once.volume(), 1.0f);
  EXPECT_EQ(once.playCount(), 2u);

  player->PlayAudioLoop(0, 0.3f);
  // Nine frames are 2.25 s. The one-second loop has wrapped twice and stands at 0.25, while the
  // two-second clip has run out.
  Frames(9);
  AudioSource& looping = *player->audioSource_loop;
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_DOUBLE_EQ(looping.time(), 0.25);
  EXPECT_EQ(looping.volume(), 0.3f);
  EXPECT_FALSE(once.isPlaying()) << "the two-second clip ended on its own";
  player->StopAudioLoop();
  EXPECT_FALSE(looping.isPlaying());
}

TEST_F(AudioManagerTest, CallerErrorsAreLoggedAndChangeNothing) {
  AudioManager* player = Player("Audio");
  test::LogCapture log;
  // No frame has run, so the channel does not exist yet. The call must log that and return without
  // touching it.
  player->PlayAudio(0, 1);
  EXPECT_TRUE(log.Contains("PlayAudio without its channel (the component has not started)"));
  Frames(1);
  player->PlayAudio(1, 0.5f);
  player->PlayAudioLoop(0, 0.5f);
  Frames(1);

  struct Case {
    void (AudioManager::*call)(int, float);
    int index;
    float volume;
    const char* logged;
  };
  const Case cases[] = {
      {&AudioManager::PlayAudio, -1, 1, "PlayAudio(-1, 1): index -1 is outside the 2 clips"},
      {&AudioManager::PlayAudio, 2, 1, "PlayAudio(2, 1): index 2 is outside the 2 clips"},
      {&AudioManager::PlayAudioLoop, 7, 1, "PlayAudioLoop(7, 1): index 7 is outside the 2 clips"},
      {&AudioManager::PlayAudio, 0, NAN, "PlayAudio(0): volume is not a number"},
  };
  for (const Case& c : cases) {
    // Clearing first ties each expected message to its own call, not to an earlier one.
    log.Clear();
    (player->*c.call)(c.index, c.volume);
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
  }
  // The clip, volume and a position of 0.25, one frame after the valid call, show that no refused
  // call restarted or altered the channel.
  EXPECT_EQ(player->audioSource->clip()->name(), "coin");
  EXPECT_DOUBLE_EQ(player->audioSource->time(), 0.25);
  EXPECT_EQ(player->audioSource->volume(), 0.5f);
  EXPECT_EQ(player->audioSource_loop->clip()->name(), "jump");
  EXPECT_EQ(player->audioSource_loop->playCount(), 1u);
}

}  // namespace
}  // namespace lotus
