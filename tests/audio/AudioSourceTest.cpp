/*
 * Checks the playing state, clock and volume of audio channels by stepping an engine through
 * frames of a quarter second. Channel builds a scene object with a source and a generated tone; a
 * test then calls Play, runs Frames and reads the state back. Time passes only through those
 * frames, so the expected positions are exact. What would be heard is judged by audibleVolume,
 * which is zero for a channel that is stopped or muted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

constexpr double kFrame = 0.25;  // exact in binary, so times compare exactly

class AudioSourceTest : public ::testing::Test {
 protected:
  // The tone takes the object's name. The lengths used in this file are whole multiples of kFrame,
  // so a clip ends exactly on a frame.
  AudioSource* Channel(const char* name, double seconds, bool loop = false) {
    auto* source = engine.CreateObject(name)->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Tone(name, 440, static_cast<float>(seconds), 8000));
    source->loop = loop;
    return source;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  Engine engine;
};

TEST_F(AudioSourceTest, OneShotStopsAtItsEndAndALoopWraps) {
  AudioSource* once = Channel("once", 1.0);
  AudioSource* looped = Channel("looped", 1.0, true);
  once->Play();
  looped->Play();
  Frames(3);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_DOUBLE_EQ(once->time(), 0.75);
  // The fourth frame brings the clock to 4 * 0.25 = 1.0, exactly the clip's length, and that
  // already counts as the end: the channel stops and goes back to 0.
  Frames(1);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_DOUBLE_EQ(once->time(), 0.0);
  EXPECT_EQ(once->audibleVolume(), 0.0f);
  // Six frames make 1.5 seconds, so the looped channel is at 1.5 - 1.0 = 0.5 in its second round.
  Frames(2);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_DOUBLE_EQ(looped->time(), 0.5);
  EXPECT_EQ(looped->playCount(), 1u) << "wrapping is not a new play";
}

TEST_F(AudioSourceTest, PlayCutsOffAndStartsAgainAndANewClipStopsTheOld) {
  AudioSource* source = Channel("s", 2.0);
  source->Play();
  Frames(3);
  // Play on a channel that is already playing is not ignored: it goes back to 0 and counts as a
  // second play.
  source->Play();
  EXPECT_DOUBLE_EQ(source->time(), 0.0);
  EXPECT_EQ(source->playCount(), 2u);
  Frames(1);
  EXPECT_DOUBLE_EQ(source->time(), 0.25);

  // A new clip stops the channel and does not start by itself; it takes another Play to hear it.
  source->SetClip(AudioClip::Tone("other", 220, 1, 8000));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip()->name(), "other");
}

// The clock counts from the frame after Play, whether the caller updates before or after the channel.
struct Starter : Behaviour<Starter> {
  Ref<AudioSource> target;
  std::uint64_t atFrame = 0;
  void Update() override {
    // The frame number is compared for equality, so Play is called in that one frame and the clock
    // is not set back in the next.
    if (engine().frameCount() == atFrame) target->Play();
  }
};

TEST_F(AudioSourceTest, TimeCountsFromTheFrameAfterPlayWhateverTheUpdateOrder) {
  // The objects are made in the order before, a, b, after, which puts one starter ahead of its
  // channel and the other behind it.
  auto* before = engine.CreateObject("before")->AddComponent<Starter>();
  AudioSource* a = Channel("a", 5.0);
  AudioSource* b = Channel("b", 5.0);
  auto* after = engine.CreateObject("after")->AddComponent<Starter>();
  before->target = Ref<AudioSource>(a);
  after->target = Ref<AudioSource>(b);
  // Both channels are started in the second frame, so neither clock has moved when it ends; the
  // third frame brings both to 0.25.
  before->atFrame = after->atFrame = 2;
  Frames(2);
  EXPECT_DOUBLE_EQ(a->time(), 0.0);
  EXPECT_DOUBLE_EQ(b->time(), 0.0);
  Frames(1);
  EXPECT_DOUBLE_EQ(a->time(), 0.25);
  EXPECT_DOUBLE_EQ(b->time(), 0.25);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMuteSilencesWithoutStopping) {
  AudioSource* source = Channel("v", 4.0);
  // Infinities are clamped to the range like other values outside it. NaN has no place in that
  // order, so it is tested apart and must leave the old volume standing.
  const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.5f, 1.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
  for (auto [given, kept] : cases) {
    source->SetVolume(given);
    EXPECT_EQ(source->volume(), kept) << given;
  }
  source->SetVolume(0.6f);
  test::LogCapture log;
  source->SetVolume(NAN);
  EXPECT_EQ(source->volume(), 0.6f);
  EXPECT_TRUE(log.Contains("volume is not a number; kept at 0.6"));

  source->Play();
  // Mute changes only what is heard. The clock runs on to 2 * 0.25 = 0.5, so a channel whose mute
  // is lifted goes on from there at its old volume.
  source->mute = true;
  Frames(2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 0.5);
  EXPECT_EQ(source->audibleVolume(), 0.0f);
  source->mute = false;
  EXPECT_EQ(source->audibleVolume(), 0.6f);
}

TEST_F(AudioSourceTest, PlayWithoutAClipOrOnAnInactiveChannelLogsAndPlaysNothing) {
  auto* empty = engine.CreateObject("empty")->AddComponent<AudioSource>();
  AudioSource* hidden = Channel("hidden", 1.0);
  // This channel has a clip, so being inactive is the one reason left to refuse Play; the other
  // channel is active and lacks only the clip.
  hidden->gameObject().SetActive(false);
  test::LogCapture log;
  empty->Play();
  hidden->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_FALSE(hidden->isPlaying());
  EXPECT_EQ(empty->playCount() + hidden->playCount(), 0u);
  EXPECT_TRUE(log.Contains("AudioSource on \"empty\": Play without a clip"));
  EXPECT_TRUE(log.Contains("AudioSource on \"hidden\": Play on a channel that is not active"));
}

TEST_F(AudioSourceTest, DeactivationStopsAndPlayOnAwakePlaysOnActivation) {
  AudioSource* bgm = Channel("bgm", 3.0, true);
  // Set while the object is already active, so it takes effect only when the object is activated
  // again. The Play below is the first play and that activation the second, starting from 0 and
  // not from the 0.5 reached before.
  bgm->playOnAwake = true;
  bgm->Play();
  Frames(2);
  bgm->gameObject().SetActive(false);
  EXPECT_FALSE(bgm->isPlaying());
  bgm->gameObject().SetActive(true);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_DOUBLE_EQ(bgm->time(), 0.0);
  EXPECT_EQ(bgm->playCount(), 2u);
}

TEST_F(AudioSourceTest, ATemplatesCopyKeepsTheSettingsButStartsSilent) {
  AudioSource* original = Channel("prefab", 2.0, true);
  original->SetVolume(0.4f);
  original->mute = true;
  // The original plays for a frame first, so its time and play count are no longer zero, and a
  // copy that took them over would be noticed.
  original->Play();
  Frames(1);
  SceneObject* copy = engine.Instantiate(original->gameObject());
  auto* clone = copy->GetComponent<AudioSource>();
  EXPECT_FALSE(clone->isPlaying());
  EXPECT_EQ(clone->playCount(), 0u);
  EXPECT_DOUBLE_EQ(clone->time(), 0.0);
  // The copy refers to the same clip object as the original; the samples are not duplicated.
  EXPECT_EQ(clone->clip(), original->clip());
  EXPECT_EQ(clone->volume(), 0.4f);
  EXPECT_TRUE(clone->loop);
  EXPECT_TRUE(clone->mute);
}

}  // namespace
}  // namespace lotus
