// The main scene as the host and the visitor use it: on a phone without the AR session (the
// colour-share detector over the camera picture) and with it (the session's tracked picture).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/HostMessage.h"
#include "platform/animation/Animator.h"
#include "platform/device/Device.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/VirtualDevice.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "support/ModuleFixture.h"
#include "tracked/ARObjectController.h"
#include "tracked/ARObjectGenerator.h"
#include "tracked/MainSceneManager.h"
#include "tracked/TrackedPictures.h"

namespace lotus {
namespace {

// The default payload is a single space, so a message without data still compares as name,
// separator and space. Leaving the payload empty would make every whole-string comparison in these
// tests fail.
std::string Message(const char* name, const std::string& payload = " ") {
  return name + std::string(HostMessage::kSeparator) + payload;
}
const std::string kSeen = Message("OnTrackerVisibilityChanged", "2020&True");
const std::string kLost = Message("OnTrackerVisibilityChanged", "2020&False");
const std::string kPhoto = Message("OnClickPhoto");

// Tests drive the scene from outside with host commands, a virtual phone and touches, step frames,
// then read the generator's state and the messages in `received`. Everything that touches the
// engine or the device goes through Run.
class MainScene : public test::ModuleFixture {
 protected:
  // The phone is set up before any scene opens, so the scene finds its AR support and camera
  // picture in place. Touch positions in the tests rest on the 540 x 960 size: (270, 480) is the
  // centre, and drags are divided by the height, 960.
  explicit MainScene(bool arSession = false) : arSession_(arSession) {
    NameHost();
    Run([&] {
      VirtualDevice& phone = VirtualDevice::Current();
      phone.SetARSupport(arSession ? ARSupport::Tracking : ARSupport::Unsupported);
      phone.SetCameraPicture(std::make_shared<const Picture>(test::PortraitReferencePhoto(540, 960)));
      Device::Current().SetScreenSize(540, 960);
    });
  }
  // Null until the printed picture has been found, which is why tests poll it. It is read from the
  // shared generator state, while Generator() searches the scene for the component itself.
  SceneObject* Node() { return Run([] { return ARObjectGenerator::shared().mNode.Get(); }); }
  bool IsAR() { return Run([] { return ARObjectGenerator::shared().mIsAR; }); }
  ARObjectGenerator* Generator() { return Run([&] { return module_.engine().FindObjectOfType<ARObjectGenerator>(); }); }
  ARObjectController* Controller() { return Run([] { return ARObjectGenerator::shared().mController.Get(); }); }
  SceneObject* SubNode() { return Run([] { return ARObjectGenerator::shared().mOnScreenSubNode.Get(); }); }
  // Runs frames until `done` holds, at most `frames`; whether it held.
  template <typename F>
  bool FramesUntil(int frames, F done) {
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame, and one that comes true in the very last frame still counts.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames();
    }
    return done();
  }
  // Without a generator in the scene this is false rather than a null access, so a wait for the
  // end of a glide also passes when there is no generator at all.
  bool Gliding() { return Generator() != nullptr && Generator()->mIsTranslate; }
  // Leaves the scene with the object made and the marker seen for the first time. The helpers with
  // ASSERT_TRUE return void because the macro demands it; a failure there ends just the helper,
  // not the test that called it.
  void Open() {
    Command("OpenMainScene");
    // The session has to be told which picture it sees. Without a session, the camera picture from
    // the constructor is enough for the detector.
    if (arSession_) Run([] { VirtualDevice::Current().ShowTrackedPicture("lotus"); });
    // At 30 frames a second, the limit of 150 gives detection five seconds.
    ASSERT_TRUE(FramesUntil(150, [&] { return Node() != nullptr; })) << "the printed picture is found";
    // The object can exist some frames before the marker counts as seen, so this needs a wait of
    // its own.
    ASSERT_TRUE(FramesUntil(5, [&] { return Generator()->mIsFirstAppear; }));
  }
  // The visitor turns away from the picture (or the session stops seeing it) and the object glides
  // to the screen.
  void Lose() {
    Run([] { VirtualDevice::Current().Face(120); });
    // The order of the two waits matters: until the loss has been noticed no glide is running, so
    // waiting for the glide's end first would succeed at once and prove nothing.
    ASSERT_TRUE(FramesUntil(10, [&] { return !IsAR(); }));
    ASSERT_TRUE(FramesUntil(90, [&] { return !Gliding(); }));
  }
  void Find() {
    Run([] { VirtualDevice::Current().Face(0); });
    // As in Lose, the switch back to AR must be seen before the end of the glide is waited for.
    ASSERT_TRUE(FramesUntil(10, [&] { return IsAR(); }));
    ASSERT_TRUE(FramesUntil(90, [&] { return !Gliding(); }));
  }
  void Touch(int finger, char what, Vector2 at) {
    Run([&] {
      TouchScreen& t = TouchScreen::Current();
      // 'd' puts the finger down and 'm' moves it; any other letter lifts it. Tests step a frame
      // after a touch for the scene to act on it.
      if (what == 'd') t.TouchDown(finger, at.x, at.y);
      else if (what == 'm') t.TouchMove(finger, at.x, at.y);
      else t.TouchUp(finger, at.x, at.y);
    });
  }
  int Count(const std::string& message) const {
    return static_cast<int>(std::count(received.begin(), received.end(), message));
  }
  // Keeps the order of arrival and drops other messages, so a test can compare the whole sequence
  // of seen and lost without caring what came in between.
  std::vector<std::string> Tracker() const {
    std::vector<std::string> out;
    for (const auto& m : received)
      if (m.starts_with("OnTrackerVisibilityChanged")) out.push_back(m);
    return out;
  }
  // Kept for Open, which runs after construction and has to know which kind of phone was set up.
  bool arSession_;
};

// TEST_F builds its fixture with the default constructor, so the phone with a session needs a
// class of its own to pass true.
class MainSceneWithSession : public MainScene {
 protected:
  MainSceneWithSession() : MainScene(true) {}
};

TEST_F(MainScene, TheFirstTrueComesAsTheTrackerStartsThenLossAndReturnAreReported) {
  // Open is not used here, because it waits until the marker has been seen and would run past the
  // moment checked below, when the object exists but mIsFirstAppear is still false.
  Command("OpenMainScene");
  Frames();
  const Ref<SceneObject> border(Run([&] { return module_.engine().FindObjectOfType<MainSceneManager>()->uiCameraBorder.Get(); }));
  ASSERT_TRUE(border);
  EXPECT_TRUE(border->activeSelf()) << "the camera border shows until a tracker starts";
  EXPECT_TRUE(FramesUntil(150, [&] { return Node() != nullptr; }));
  EXPECT_FALSE(border->activeSelf());
  EXPECT_EQ(received.front(), Message("OnSceneLoaded"));
  EXPECT_EQ(Count(Message("OnSceneLoaded")), 1);
  // One entry at this point: the first True goes out by the time the object exists, and seeing the
  // marker afterwards must not add a second, as the full sequence at the end confirms.
  EXPECT_EQ(Tracker(), std::vector<std::string>{kSeen});
  EXPECT_FALSE(Generator()->mIsFirstAppear) << "sent before the marker has been seen";
  Frames(3);
  Lose();
  Find();
  EXPECT_EQ(Tracker(), (std::vector<std::string>{kSeen, kLost, kSeen}));
  EXPECT_EQ(Count(Message("OnSceneLoaded")), 1);
}

TEST_F(MainSceneWithSession, TheSessionsTrackedPictureDrivesTheSameCycle) {
  Open();
  Lose();
  // While on the screen the object hangs below the sub node, so whatever moves the sub node
  // carries it along.
  EXPECT_EQ(Node()->transform().parent(), &SubNode()->transform());
  Find();
  EXPECT_EQ(Tracker(), (std::vector<std::string>{kSeen, kLost, kSeen}));
}

// Two transforms share the work: the drag moves the sub node, while the object below it keeps its
// own scale and rotation. Coming back to the marker re-parents the object to the generator and
// sets the sub node back to zero.
TEST_F(MainScene, OnTheScreenTheObjectRestsOnTheNodeAtScaleThreeAndReturnsWithTheOffsetForgotten) {
  Open();
  const int before = Controller()->animIdx;
  Lose();
  Transform& t = Node()->transform();
  EXPECT_EQ(t.parent(), &SubNode()->transform());
  EXPECT_NEAR(t.localScale().x, 3, 0.1);
  // One finger on the object, dragged to the right: the object follows it under the finger.
  Touch(0, 'd', {270, 480});
  // The press gets a frame of its own, so the drag starts from the centre before the first move
  // arrives.
  Frames();
  for (float x = 290; x <= 450; x += 20) {
    Touch(0, 'm', {x, 480});
    Frames();
  }
  // Both axes are divided by the screen height: 180 pixels / 960 = 0.1875, which is below the
  // upright limit of 0.4 for x, so no clamping blurs the result.
  EXPECT_NEAR(SubNode()->transform().localPosition().x, (450 - 270) / 960.0f, 1e-4);
  Touch(0, 'u', {450, 480});
  Frames(2);
  Find();
  EXPECT_EQ(SubNode()->transform().localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(Node()->transform().parent(), &Generator()->transform());
  EXPECT_NEAR(Node()->transform().localScale().x, 1, 0.05);
  // Loss and return together advance the cycle by one step, wrapping from 2 to 0.
  EXPECT_EQ(Controller()->animIdx, (before + 1) % 3) << "the monk's next animation";
}

TEST_F(MainScene, APinchOnTheObjectStaysWithinTwoAndFive) {
  Open();
  Lose();
  struct Case {
    float start, apart, expected;  // scale before, fingers' travel apart in pixels, scale after
  };
  // 0.004 per pixel; a scale outside the limits before is brought inside by the first pinch.
  for (const Case& c : {Case{3, 100, 3.4f}, Case{4.9f, 100, 5}, Case{2.1f, -100, 2}, Case{7, 25, 5}, Case{1, 0, 2.0079f}}) {
    // The scale is set anew for each case, so no case depends on the one before. The last two show
    // that clamping comes before the pinch is added as well as after: 1 becomes 2, then a move 20
    // pixels down stretches the distance from 100 to 101.98, adding 1.98 x 0.004 = 0.0079.
    // Clamping only afterwards would give exactly 2.
    Run([&] { Node()->transform().SetLocalScale({c.start, c.start, c.start}); });
    Touch(0, 'd', {270, 480});
    Touch(1, 'd', {370, 480});
    // This frame fixes the starting distance of 100 pixels, against which the next move is
    // measured.
    Frames();
    // With no travel sideways the finger goes down 20 pixels instead, so the distance still
    // changes a little and a pinch takes place.
    Touch(1, 'm', {370 + c.apart, c.apart == 0 ? 500.0f : 480.0f});
    Frames();
    EXPECT_NEAR(Node()->transform().localScale().x, c.expected, 1e-3) << "from " << c.start << " by " << c.apart;
    Touch(0, 'u', {270, 480});
    Touch(1, 'u', {370, 480});
    Frames(2);
  }
  // A third finger: nothing scales.
  Touch(0, 'd', {270, 480});
  Touch(1, 'd', {370, 480});
  Touch(2, 'd', {30, 30});
  Frames();
  // With two fingers this move of 100 pixels would add 0.4 to the scale.
  Touch(1, 'm', {470, 480});
  Frames();
  EXPECT_NEAR(Node()->transform().localScale().x, 2, 1e-3);
}

TEST_F(MainScene, APinchThatStartsOffTheObjectChangesNothing) {
  Open();
  Lose();
  // Read rather than taken as 3, since the glide's end is only known to lie within 0.1 of it.
  const float start = Node()->transform().localScale().x;
  Touch(0, 'd', {30, 50});
  Touch(1, 'd', {30, 150});
  Frames();
  // The fingers go from 100 to 300 pixels apart; on the object that would add 0.8.
  Touch(1, 'm', {30, 350});
  Frames();
  EXPECT_FLOAT_EQ(Node()->transform().localScale().x, start);
}

TEST_F(MainScene, TurningThePhoneOnTheScreenTurnsTheObjectInTheSameFrame) {
  Open();
  Lose();
  Run([] { Device::Current().SetOrientation(DeviceOrientation::LandscapeLeft); });
  // Exactly one frame, so a turn applied a frame late fails here.
  Frames();
  EXPECT_EQ(Generator()->mOrientation, 3);
  const Quaternion q = Node()->transform().localRotation();
  // A quaternion and its negative describe the same rotation, hence the absolute value. A dot
  // product above 0.9999 allows an error of about 1.6 degrees.
  EXPECT_GT(std::fabs(Dot(q, Quaternion::Euler(0, 90, 0))), 0.9999f);
}

TEST_F(MainScene, TheFrontCameraTakesTheObjectToTheScreenWithoutAnEventAndKeepsItThere) {
  Open();
  Frames(70);  // past the AR check
  // The sequence is saved to show that flipping the camera adds neither a lost nor a seen message,
  // although the object leaves the marker.
  const auto before = Tracker();
  Command("FlipCamera");
  EXPECT_TRUE(Generator()->isFrontCamera);
  ASSERT_TRUE(FramesUntil(5, [&] { return !IsAR(); }));
  // Two seconds with the phone still facing the picture, long enough for a wrong return to show.
  Frames(60);
  EXPECT_FALSE(IsAR()) << "the marker in view does not call it back while the front camera is on";
  EXPECT_EQ(Tracker(), before);
  Command("FlipCamera");
  EXPECT_TRUE(FramesUntil(5, [&] { return IsAR(); }));
  EXPECT_EQ(Tracker().back(), kSeen);
}

TEST_F(MainScene, EachEndOfTheMonksAnimationSendsOneOnClickPhotoAtTheEndOfThatFrame) {
  Open();
  // Drops the messages sent while opening, so the counts below cover the animation alone.
  received.clear();
  Animator* monk = Controller()->shamiAnimator.Get();
  ASSERT_NE(monk, nullptr);
  int ends = 0;
  std::string last = monk->currentStateName();
  // The monk plays his animation, goes back to idle; each animation counted as it ends.
  for (int i = 0; i < 150; ++i) {
    Frames();
    const std::string now = Run([&] { return monk->currentStateName(); });
    // Only the step from another state into idle counts as an end; staying in idle from frame to
    // frame does not.
    if (last != "idle" && now == "idle") ++ends;
    last = now;
  }
  // The five seconds must hold exactly one end, so a change to the clip's length or to the pause
  // between animations may call for another frame count.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Count(kPhoto), 1);
  // The cue is sent at the frame's end: a listener call alone sends nothing before it.
  received.clear();
  Run([&] { Controller()->OnAnimationFinish(); });
  EXPECT_TRUE(received.empty());
  Frames();
  EXPECT_EQ(received, std::vector<std::string>{kPhoto});
}

TEST_F(MainScene, LeavingBetweenAnAnimationsEndAndItsCueSendsNoCue) {
  Open();
  received.clear();
  // The cue is now pending, as the test above shows, and the scene is left before a frame's end
  // has sent it.
  Run([&] { Controller()->OnAnimationFinish(); });
  Command("OpenEmptyScene");
  Frames(3);
  EXPECT_EQ(Count(kPhoto), 0);
}

TEST_F(MainScene, ReopeningWhileTheObjectGlidesMakesOneFreshObject) {
  Open();
  Run([] { VirtualDevice::Current().Face(120); });
  ASSERT_TRUE(FramesUntil(10, [&] { return Gliding(); }));
  // A Ref turns false once its object is destroyed, which lets the test look at the old object
  // after its scene is gone; a raw pointer would dangle.
  const Ref<SceneObject> old(Node());
  Command("OpenMainScene");
  Frames();
  EXPECT_FALSE(old) << "the old object went with its scene";
  // This state is shared and outlives a scene, so reopening has to reset it. The phone still faces
  // away, so no new detection can have set it again.
  EXPECT_FALSE(Run([] { return ARObjectGenerator::shared().mIsInit; }));
  Run([] { VirtualDevice::Current().Face(0); });
  ASSERT_TRUE(FramesUntil(150, [&] { return Node() != nullptr; }));
  Frames(5);
  // Exactly one controller: the old one must not survive, and the interrupted glide must not lead
  // to a second object.
  EXPECT_EQ(Run([&] { return module_.engine().FindObjectsOfType<ARObjectController>().size(); }), 1u);
}

TEST_F(MainScene, RenderCameraClearsToASolidColourTenFramesIn) {
  Command("OpenMainScene");
  Frames();
  SceneObject* object = Run([&] { return module_.engine().FindObject("RenderCamera"); });
  ASSERT_NE(object, nullptr);
  Camera* camera = object->GetComponent<Camera>();
  camera->clearFlags = CameraClearFlags::Skybox;
  Frames(12);
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  // After the tenth frame the setting is held, not made once: another value is put back within a
  // single frame.
  camera->clearFlags = CameraClearFlags::Depth;
  Frames();
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
}

}  // namespace
}  // namespace lotus

namespace lotus {
namespace {

TEST_F(MainScene, ThePanelMovesBetweenItsLayoutsInHalfASecondAndAMoveCanBeReversedMidway) {
  Command("OpenMainScene");
  Frames(2);
  MainSceneManager* manager = Run([&] { return module_.engine().FindObjectOfType<MainSceneManager>(); });
  ASSERT_NE(manager, nullptr);
  Gesture* panel = manager->gesture.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->enable) << "the scene opens in the tracker layout";
  Run([&] { manager->TransferingToStick(); });
  // Stops short of the half second, so the width must lie strictly between the two bounds; a panel
  // that jumped straight to its new layout would fail.
  Frames(7);  // 0.23 s
  EXPECT_TRUE(manager->isTransferStick);
  const Vector2 midway = panel->Image()->sizeDelta();
  EXPECT_LT(midway.x, 640);
  EXPECT_GT(midway.x, 400);
  Frames(9);  // 0.53 s: done, applied once
  EXPECT_FALSE(manager->isTransferStick);
  EXPECT_TRUE(panel->enable);
  Frames(2);
  EXPECT_EQ(panel->Panel()->sizeDelta(), MainSceneManager::kStickerImageSize) << "the sticker layout";

  // The way back is broken off after 6 frames, 0.2 s, while the panel is between the two layouts.
  Run([&] { manager->TransferingToTracker(); });
  Frames(6);
  Run([&] { manager->TransferingToStick(); });  // reversed from where the panel stands
  EXPECT_TRUE(manager->isTransferStick);
  EXPECT_FALSE(manager->isTransferTracker);
  // Reversing starts the clock again, so the new move takes its full half second from wherever the
  // panel stands. The 16 frames below, 0.53 s, are therefore enough to finish it.
  EXPECT_EQ(manager->timer, 0);
  Frames(16);
  EXPECT_FALSE(manager->isTransferStick || manager->isTransferTracker);
  Run([&] { manager->TransferingToTracker(); });
  Frames(18);
  EXPECT_FALSE(panel->enable) << "the gestures stay off in the tracker layout";
  EXPECT_EQ(panel->Image()->sizeDelta(), MainSceneManager::kTrackerImageSize);
  EXPECT_EQ(panel->Panel()->anchoredPosition(), MainSceneManager::kPanelPosition);
}

}  // namespace
}  // namespace lotus

namespace lotus {
namespace {

TEST_F(MainScene, AFlipOrATurnOfThePhoneDuringAGlideIsActedOnWhenTheGlideEnds) {
  Open();
  Frames(70);  // past the AR check
  Run([] { VirtualDevice::Current().Face(120); });
  ASSERT_TRUE(FramesUntil(10, [&] { return Gliding(); }));
  // Both the turn and the returning picture arrive while the object is gliding; neither may
  // disturb the glide, and both must still be known when it ends.
  Run([] { Device::Current().SetOrientation(DeviceOrientation::LandscapeRight); });
  Run([] { VirtualDevice::Current().Face(0); });  // the picture is back while the object glides away
  ASSERT_TRUE(FramesUntil(90, [&] { return !Gliding(); }));
  EXPECT_EQ(Generator()->mOrientation, 4) << "the glide's end takes the orientation";
  EXPECT_GT(std::fabs(Dot(Node()->transform().localRotation(), Quaternion::Euler(0, 270, 0))), 0.9999f);
  // The next frame sees the picture again and sends the object back.
  Frames();
  EXPECT_TRUE(IsAR());
  // The return is reported one frame after the glide, not when the picture came back into view.
  EXPECT_EQ(Tracker(), (std::vector<std::string>{kSeen, kLost, kSeen}));
  Command("FlipCamera");  // the front camera during the glide back
  ASSERT_TRUE(FramesUntil(90, [&] { return !Gliding(); }));
  // One frame after the glide back ends, the front camera takes over. The count stays at three
  // because a flip sends no tracker message.
  Frames();
  EXPECT_FALSE(IsAR()) << "then to the screen, for the front camera";
  EXPECT_EQ(Tracker().size(), 3u);
}

}  // namespace
}  // namespace lotus
