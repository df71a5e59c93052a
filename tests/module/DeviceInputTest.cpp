// What a phone's host feeds through the C interface reaches the device layer at the next frame, in
// the device layer's own units and axes, and what it must not feed is refused with nothing changed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lotusar/lotusar.h"
#include "support/CModule.h"
#include "module/abi/ModuleHandles.h"
#include "platform/device/ARService.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/Compass.h"
#include "platform/device/Device.h"
#include "platform/device/Gyroscope.h"
#include "platform/device/Keyboard.h"
#include "platform/device/LocationService.h"
#include "platform/device/Microphone.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/WebCamDevices.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderService.h"

namespace {

// Drives a module through its C interface the way a phone's host would, then looks at what the
// device layer made of it. A test pushes or sets input, steps the module with Frame(), and reads
// the result through Read(), which runs a lambda inside that module so that the Current() calls
// there find its own services. The fixture gives a test a fresh 108 by 192 module and a sink that
// gathers log lines in log, so a refusal can be checked both by its return code and by how far log
// grew.
class DeviceInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = lotus::test::CreateCModule(108, 192);
    lotusar_set_log_sink(&lotus::test::SinkLines::Sink, &log);
  }
  void TearDown() override {
    // The sink is set for the process, not for a module, and it writes into log, a member of this
    // fixture. It has to be taken off before the fixture goes away, or a later line would land in
    // a vector that no longer exists.
    lotusar_set_log_sink(nullptr, nullptr);
    lotusar_destroy(module);
  }
  // Returns whatever the lambda returns, so values can be copied out of the module and compared
  // outside it. The handle is looked up and used without a check, so module must be alive here.
  template <typename F>
  auto Read(F&& f) {
    return lotus::FindModule(module)->Run(std::forward<F>(f));
  }
  // A failed ASSERT leaves only this function, not the test that called it; the test goes on with
  // its next line.
  void Frame() { ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK); }

  lotusar_module module{};
  lotus::test::SinkLines log;
};

TEST_F(DeviceInputTest, SensorsReachTheDeviceLayerAtTheNextFrame) {
  // 370 is past a full turn and comes back as 370 - 360 = 10. The third value, 4, is the accuracy
  // read below.
  EXPECT_EQ(lotusar_push_compass(module, 370.0f, 10.0f, 4.0f, 100), LOTUSAR_OK);
  // The attitude (0, 0, 2, 0) has length 2, so it is divided by 2 and z reads 1. The 0.5 after it
  // is the rotation rate about x.
  EXPECT_EQ(lotusar_push_gyroscope(module, 0, 0, 2, 0, 0.5f, 0, 0, 100), LOTUSAR_OK);
  EXPECT_EQ(lotusar_push_accelerometer(module, 0, 0, -1, 100), LOTUSAR_OK);
  auto read = [&] {
    return Read([] {
      lotus::Compass& c = lotus::Compass::Current();
      lotus::Gyroscope& g = lotus::Gyroscope::Current();
      // Both sensors are switched on in the first read too, before the frame, so the zeros
      // expected there come from the missing frame and not from a sensor that is off.
      c.enabled = g.enabled = true;
      return std::tuple(c.trueHeading(), c.headingAccuracy(), g.attitude().z, g.rotationRate().x,
                        lotus::Accelerometer::Current().acceleration().z);
    });
  };
  EXPECT_EQ(read(), std::tuple(0.0f, 0.0f, 0.0f, 0.0f, 0.0f)) << "nothing before the frame";
  Frame();
  EXPECT_EQ(read(), std::tuple(10.0f, 4.0f, 1.0f, 0.5f, -1.0f)) << "heading folded, attitude normalised";
}

TEST_F(DeviceInputTest, TouchesCountFromTheTopAndKeysAndListsArriveAsTheDeviceLayerNamesThem) {
  // The order of this list is the order of the devices: the front camera at index 1 is the one
  // read below as cams[1], named "Camera 1".
  const int32_t facings[] = {LOTUSAR_CAMERA_BACK, LOTUSAR_CAMERA_FRONT};
  ASSERT_EQ(lotusar_set_cameras(module, facings, 2), LOTUSAR_OK);
  const char* mics[] = {"Built-in", "Headset"};
  ASSERT_EQ(lotusar_set_microphones(module, mics, 2), LOTUSAR_OK);
  // Touch y counts down from the top here and up from the bottom in the device layer: 192 - 2 =
  // 190. The x value is passed on as it is.
  ASSERT_EQ(lotusar_push_touch(module, 3, LOTUSAR_TOUCH_DOWN, 10, 2, 1), LOTUSAR_OK);
  ASSERT_EQ(lotusar_push_touch(module, 4, LOTUSAR_TOUCH_DOWN, 50, 100, 1), LOTUSAR_OK);
  ASSERT_EQ(lotusar_push_key(module, LOTUSAR_KEY_BACK, 1, 1), LOTUSAR_OK);
  ASSERT_EQ(lotusar_push_key(module, LOTUSAR_KEY_VOLUME_UP, 1, 2), LOTUSAR_OK);
  ASSERT_EQ(lotusar_push_key(module, 'w', 1, 3), LOTUSAR_OK);
  // Has the same timestamp as the key before it. Equal times are accepted; what the refusal test
  // below rejects are times that go back.
  ASSERT_EQ(lotusar_push_key(module, LOTUSAR_KEY_LEFT_ARROW, 1, 3), LOTUSAR_OK);
  Frame();
  Read([] {
    const lotus::TouchScreen& t = lotus::TouchScreen::Current();
    // An ASSERT inside the lambda returns from the lambda alone, which is enough to keep GetTouch
    // from being asked for a touch that is not there.
    ASSERT_EQ(t.touchCount(), 2);
    EXPECT_EQ(t.GetTouch(0).fingerId, 3);
    EXPECT_EQ(t.GetTouch(0).position.y, 190.0f) << "2 pixels below the top of a 192-pixel screen";
    EXPECT_EQ(t.GetTouch(1).position.x, 50.0f);
    // GetKeyDown is asked right after the one frame that delivered the press; GetKey asks whether
    // the key is held.
    EXPECT_TRUE(lotus::Keyboard::Current().GetKeyDown("Escape"));
    EXPECT_TRUE(lotus::Keyboard::Current().GetKey("VolumeUp"));
    EXPECT_TRUE(lotus::Keyboard::Current().GetKeyDown("W")) << "an attached keyboard's letter, either case";
    EXPECT_TRUE(lotus::Keyboard::Current().GetKey("LeftArrow"));
    const auto& cams = lotus::WebCamDevices::Current().devices();
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[1].name, "Camera 1");
    EXPECT_TRUE(cams[1].isFrontFacing);
    EXPECT_EQ(lotus::Microphone::Current().devices(), (std::vector<std::string>{"Built-in", "Headset"}));
  });
}

TEST_F(DeviceInputTest, TheLocationStateDrivesTheServiceAndFixesFollowIt) {
  // The service is started before the host reports its state, and the failure shows up in the
  // status once frames have run.
  Read([] { lotus::LocationService::Current().Start(); });
  ASSERT_EQ(lotusar_set_location_state(module, LOTUSAR_LOCATION_FAILED), LOTUSAR_OK);
  Frame();
  Frame();
  EXPECT_EQ(Read([] { return lotus::LocationService::Current().status(); }), lotus::LocationServiceStatus::Failed);
  ASSERT_EQ(lotusar_set_location_state(module, LOTUSAR_LOCATION_RUNNING), LOTUSAR_OK);
  // A failed service is started again by a new Start(), this time with the host's state already
  // set to running.
  Read([] { lotus::LocationService::Current().Start(); });
  Frame();
  Frame();
  EXPECT_EQ(Read([] { return lotus::LocationService::Current().status(); }), lotus::LocationServiceStatus::Running);
  // Pushed only once the service is running. The two accuracies are told apart by value: 4 is the
  // horizontal one and 6 the vertical one checked below.
  ASSERT_EQ(lotusar_push_location_fix(module, 22.25, 113.9, 30, 4, 6, 1.7e9), LOTUSAR_OK);
  Frame();
  const lotus::LocationInfo fix = Read([] { return lotus::LocationService::Current().lastData(); });
  EXPECT_EQ(fix.latitude, 22.25);
  EXPECT_EQ(fix.verticalAccuracy, 6.0f);
  // A denied permission ends in Stopped, not in Failed as above, even though the service was
  // running a frame earlier.
  ASSERT_EQ(lotusar_set_location_state(module, LOTUSAR_LOCATION_PERMISSION_DENIED), LOTUSAR_OK);
  Frame();
  EXPECT_EQ(Read([] { return lotus::LocationService::Current().status(); }), lotus::LocationServiceStatus::Stopped);
}

// ARCore's right-handed session axes come in as the engine's left-handed ones: a camera looking along
// the session's -z looks along the engine's +z, and a picture 1 m ahead of it is at z = +1.
TEST_F(DeviceInputTest, TheARFrameIsTheSessionsInputInTheEnginesAxes) {
  ASSERT_EQ(lotusar_set_ar_availability(module, LOTUSAR_AR_SUPPORTED), LOTUSAR_OK);
  Read([] { lotus::ARService::Current().SetSessionRunning(true); });
  const float yaw = 0.5f;  // a turn to the left about +y, right-handed
  // Stands 1 m along the session's -z with no rotation, so its z of -1 has to come back as +1.
  lotusar_tracked_image picture{"lotus", {{0.0f, 0.0f, -1.0f}, {0, 0, 0, 1}}, {0.2f, 0.3f}, LOTUSAR_TRACKING_TRACKING};
  lotusar_ar_frame frame{};
  frame.tracking_state = LOTUSAR_TRACKING_TRACKING;
  // A quaternion holds half the angle: for a yaw of 0.5 the y and w parts are sin 0.25 and cos
  // 0.25. The position's z of -2 is mirrored to 2.
  frame.camera = {{1.0f, 1.5f, -2.0f}, {0.0f, std::sin(yaw / 2), 0.0f, std::cos(yaw / 2)}};
  frame.images = &picture;
  frame.image_count = 1;
  // The same pose is pushed with the timestamps 0 to 3, one frame after each push, and the session
  // state is looked at only after the fourth.
  for (int i = 0; i < 4; ++i) {
    frame.timestamp_ns = i;
    ASSERT_EQ(lotusar_push_ar_frame(module, &frame), LOTUSAR_OK);
    Frame();
  }
  Read([&] {
    lotus::ARService& ar = lotus::ARService::Current();
    ASSERT_EQ(ar.state(), lotus::ARSessionState::SessionTracking);
    ASSERT_TRUE(ar.cameraPose());
    EXPECT_EQ(ar.cameraPose()->position.z, 2.0f);
    // Turns a vector instead of comparing quaternion parts, because q and -q are the same rotation
    // and either would be a right answer. For yaw 0.5 the result is about (-0.479, 0, 0.878).
    const lotus::Vector3 ahead = ar.cameraPose()->rotation * lotus::Vector3::Forward();
    // Right-handed: the view (-z) turned left by yaw is (-sin, 0, -cos); mirrored in z, (-sin, 0, cos).
    EXPECT_NEAR(ahead.x, -std::sin(yaw), 1e-5);
    EXPECT_NEAR(ahead.z, std::cos(yaw), 1e-5);
    ASSERT_TRUE(ar.trackedPicture());
    EXPECT_EQ(ar.trackedPicture()->name, "lotus");
    EXPECT_EQ(ar.trackedPicture()->pose.position.z, 1.0f);
  });
  // frame.images still points at picture, so changing the name here changes the frame that is
  // pushed. The timestamp 10 is later than the last accepted 3, which leaves the unknown name as
  // the one reason to refuse.
  picture.name = "not-in-the-library";
  frame.timestamp_ns = 10;
  const std::size_t before = log.size();
  EXPECT_EQ(lotusar_push_ar_frame(module, &frame), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(log.size(), before + 1);
}

// Writes down the focus calls in the order they arrive, so the test can compare the whole sequence
// and not just the last state.
struct FocusProbe : lotus::Behaviour<FocusProbe> {
  // Used without a null check, so it must be set before the first focus call. The test sets it in
  // the same statement that adds the component.
  std::vector<bool>* heard = nullptr;
  void OnApplicationFocus(bool hasFocus) override { heard->push_back(hasFocus); }
};

TEST_F(DeviceInputTest, APauseTakesTheFocusAndAResumeGivesBackWhatTheWindowHad) {
  std::vector<bool> heard;
  Read([&] { lotus::Engine::Current().CreateObject("probe")->AddComponent<FocusProbe>()->heard = &heard; });
  Frame();
  // The six accepted calls from here on, traced: pause takes the focus (false); focus 1 while
  // paused is only remembered; resume gives it back (true); focus 0 takes it (false); the second
  // pause and resume change nothing, as the window has no focus to take or return. That leaves
  // false, true, false.
  ASSERT_EQ(lotusar_set_paused(module, 1), LOTUSAR_OK);
  ASSERT_EQ(lotusar_set_focus(module, 1), LOTUSAR_OK);  // the window still has it, the app is paused
  ASSERT_EQ(lotusar_set_paused(module, 0), LOTUSAR_OK);
  ASSERT_EQ(lotusar_set_focus(module, 0), LOTUSAR_OK);
  ASSERT_EQ(lotusar_set_paused(module, 1), LOTUSAR_OK);
  ASSERT_EQ(lotusar_set_paused(module, 0), LOTUSAR_OK);  // resumes without the window's focus
  EXPECT_EQ(lotusar_set_paused(module, 2), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(heard.empty()) << "nothing before the frame";
  // One frame delivers all the changes in order. They are not folded into the final state, which
  // would give a single false.
  Frame();
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
}

// Each refusal: its code, one log line, and the device layer as it was.
TEST_F(DeviceInputTest, BadInputIsRefusedWithItsCodeAndOneLineAndChangesNothing) {
  // These accepted inputs are the state the refusals must leave alone, and they set the marks that
  // the out-of-order cases fall behind: 1000 for compass and touch, 100 for the camera.
  ASSERT_EQ(lotusar_push_compass(module, 90, 90, 1, 1000), LOTUSAR_OK);
  ASSERT_EQ(lotusar_push_touch(module, 0, LOTUSAR_TOUCH_DOWN, 1, 1, 1000), LOTUSAR_OK);
  // A picture of 4 by 2 pixels at 4 bytes each, 16 bytes a row. Its width of 4 tells it apart from
  // the 64 wide pictures that are refused.
  std::vector<uint8_t> small(4 * 2 * 4, 9);
  ASSERT_EQ(lotusar_push_camera_rgba(module, small.data(), 4, 2, 16, 0, LOTUSAR_CAMERA_BACK, 100), LOTUSAR_OK);
  Frame();
  const float nan = std::nanf(""), inf = INFINITY;
  std::vector<uint8_t> pixels(64 * 64 * 4);
  lotusar_ar_frame arNaN{};
  arNaN.camera = {{nan, 0, 0}, {0, 0, 0, 1}};
  arNaN.timestamp_ns = 5000;
  // A rotation of length 0 cannot be normalised, unlike the one of length 2 that the gyroscope
  // test has accepted.
  lotusar_ar_frame arZero{};
  arZero.camera = {{0, 0, 0}, {0, 0, 0, 0}};
  arZero.timestamp_ns = 5000;
  // The call is kept as a function and run later in the loop, so that the log can be measured
  // right before and right after it.
  struct Case {
    const char* what;
    std::function<int()> call;
    int code;
  };
  // Most rows are wrong in one way, with a time late enough not to matter. Several camera rows
  // carry timestamp 1, older than the accepted 100, and still expect the invalid argument code:
  // arguments are checked before the order of time. The touch rows rely on finger 0 being down and
  // finger 7 not, and the stride row gives 63 * 4 = 252 bytes where a row of 64 pixels needs 256.
  const Case cases[] = {
      {"compass NaN", [&] { return lotusar_push_compass(module, nan, 0, 1, 2000); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"compass back in time", [&] { return lotusar_push_compass(module, 10, 10, 1, 999); }, LOTUSAR_ERR_OUT_OF_ORDER},
      {"gyroscope infinite", [&] { return lotusar_push_gyroscope(module, 0, 0, 0, 1, inf, 0, 0, 2000); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"gyroscope zero", [&] { return lotusar_push_gyroscope(module, 0, 0, 0, 0, 0, 0, 0, 2000); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"latitude 91", [&] { return lotusar_push_location_fix(module, 91, 0, 0, 5, 5, 1.7e9); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"longitude NaN", [&] { return lotusar_push_location_fix(module, 0, nan, 0, 5, 5, 1.7e9); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"touch id reused", [&] { return lotusar_push_touch(module, 0, LOTUSAR_TOUCH_DOWN, 5, 5, 2000); }, LOTUSAR_ERR_STATE},
      {"touch not down", [&] { return lotusar_push_touch(module, 7, LOTUSAR_TOUCH_MOVE, 5, 5, 2000); }, LOTUSAR_ERR_STATE},
      {"touch NaN", [&] { return lotusar_push_touch(module, 0, LOTUSAR_TOUCH_MOVE, nan, 5, 2000); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"touch back in time", [&] { return lotusar_push_touch(module, 0, LOTUSAR_TOUCH_MOVE, 5, 5, 10); }, LOTUSAR_ERR_OUT_OF_ORDER},
      {"key 300", [&] { return lotusar_push_key(module, 300, 1, 2000); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"stride below width", [&] { return lotusar_push_camera_rgba(module, pixels.data(), 64, 64, 63 * 4, 0, 0, 1); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"rotation 45", [&] { return lotusar_push_camera_rgba(module, pixels.data(), 64, 64, 256, 45, 0, 1); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"odd 4:2:0", [&] { return lotusar_push_camera_nv21(module, pixels.data(), 63, pixels.data(), 63, 63, 64, 0, 0, 1); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"NV21 without chroma", [&] { return lotusar_push_camera_nv21(module, pixels.data(), 64, nullptr, 64, 64, 64, 0, 0, 1); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"pixel stride 3", [&] { return lotusar_push_camera_yuv420(module, pixels.data(), 64, pixels.data(), pixels.data(), 96, 3, 64, 64, 0, 0, 1); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"camera back in time", [&] { return lotusar_push_camera_rgba(module, pixels.data(), 64, 64, 256, 0, 0, 50); }, LOTUSAR_ERR_OUT_OF_ORDER},
      {"facing 2", [&] { return lotusar_push_camera_rgba(module, pixels.data(), 64, 64, 256, 0, 2, 1); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"AR pose NaN", [&] { return lotusar_push_ar_frame(module, &arNaN); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"AR rotation of no length", [&] { return lotusar_push_ar_frame(module, &arZero); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"AR frame NULL", [&] { return lotusar_push_ar_frame(module, nullptr); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"field of view 180", [&] { return lotusar_set_camera_fov(module, 180, 60); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"sample rate 100", [&] { float s[4] = {}; return lotusar_push_microphone_float(module, s, 4, 100, 1); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"text not UTF-8", [&] { return lotusar_send_message(module, "UnityInterfaceManager", "UnityRecieveMessage", "\xC0\x80"); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"model not UTF-8", [&] { return lotusar_set_device_model(module, "\xFF"); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"render NULL", [&] { return lotusar_render(module, nullptr, 108, 192, 432); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"cameras at NULL", [&] { return lotusar_set_cameras(module, nullptr, 2); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"paused 2", [&] { return lotusar_set_paused(module, 2); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"key down 3", [&] { return lotusar_push_key(module, LOTUSAR_KEY_BACK, 3, 2000); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"key 4", [&] { return lotusar_push_key(module, 4, 1, 2000); }, LOTUSAR_ERR_INVALID_ARGUMENT},
      {"render wrong size", [&] { return lotusar_render(module, pixels.data(), 32, 32, 128); }, LOTUSAR_ERR_INVALID_ARGUMENT},
  };
  for (const Case& c : cases) {
    // Measured anew for each case, so that a case which logs two lines or none fails under its own
    // name and does not upset the next.
    const std::size_t before = log.size();
    EXPECT_EQ(c.call(), c.code) << c.what;
    EXPECT_EQ(log.size(), before + 1) << c.what << ": one log line";
  }
  // Input takes effect at a frame, so without this one a refused value that had been queued by
  // mistake would go unseen.
  Frame();
  Read([] {
    lotus::Compass::Current().enabled = true;
    EXPECT_EQ(lotus::Compass::Current().trueHeading(), 90.0f);
    ASSERT_EQ(lotus::TouchScreen::Current().touchCount(), 1);
    EXPECT_EQ(lotus::TouchScreen::Current().GetTouch(0).position.x, 1.0f);
    ASSERT_TRUE(lotus::WebCamDevices::Current().frame());
    EXPECT_EQ(lotus::WebCamDevices::Current().frame()->width, 4) << "no refused frame took its place";
    EXPECT_EQ(lotus::Device::Current().model(), "Lotus Virtual Phone");
  });
}

TEST_F(DeviceInputTest, NoMoreFingersThanAPhoneTracks) {
  // The finger number serves as the timestamp too, so the times rise from 0 and stay at or below
  // the 9 used afterwards.
  for (int f = 0; f < LOTUSAR_MAX_TOUCHES; ++f) ASSERT_EQ(lotusar_push_touch(module, f, LOTUSAR_TOUCH_DOWN, 1, 1, f), LOTUSAR_OK);
  for (int f = LOTUSAR_MAX_TOUCHES; f < 10; ++f) EXPECT_EQ(lotusar_push_touch(module, f, LOTUSAR_TOUCH_DOWN, 1, 1, 9), LOTUSAR_ERR_STATE);
  // Lifting a finger frees its place at once: the same id goes down again with no frame between,
  // and the count read at the end is still the maximum.
  ASSERT_EQ(lotusar_push_touch(module, 0, LOTUSAR_TOUCH_UP, 1, 1, 9), LOTUSAR_OK);
  EXPECT_EQ(lotusar_push_touch(module, 0, LOTUSAR_TOUCH_DOWN, 1, 1, 9), LOTUSAR_OK) << "an ended id may come back";
  Frame();
  EXPECT_EQ(Read([] { return lotus::TouchScreen::Current().touchCount(); }), LOTUSAR_MAX_TOUCHES);
}

TEST_F(DeviceInputTest, OnlyTheNewestCameraFrameIsKeptAndItStandsUpright) {
  // Each picture is filled with one value, 10 or 200, so a single pixel shows which of the two was
  // kept.
  std::vector<uint8_t> first(8 * 4 * 4, 10), second(6 * 4 * 4, 200);
  ASSERT_EQ(lotusar_push_camera_rgba(module, first.data(), 8, 4, 32, 0, LOTUSAR_CAMERA_BACK, 1), LOTUSAR_OK);
  // Turning by 270 degrees swaps the sides, so a picture 6 wide and 4 high is read back as 4 wide
  // and 6 high.
  ASSERT_EQ(lotusar_push_camera_rgba(module, second.data(), 6, 4, 24, 270, LOTUSAR_CAMERA_BACK, 2), LOTUSAR_OK);
  second.assign(second.size(), 0);  // copied before the call returned
  Frame();
  Read([] {
    const auto frame = lotus::WebCamDevices::Current().frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 4);
    EXPECT_EQ(frame->height, 6);
    EXPECT_EQ(frame->at(0, 0).r, 200);
    EXPECT_EQ(lotus::WebCamDevices::Current().videoRotationAngle(), 0) << "already upright";
  });
}

// The picture a host takes is the frame's screen, rows top first, at the size the frame laid out.
TEST_F(DeviceInputTest, ThePictureIsTheFramesScreenAtItsSize) {
  ASSERT_EQ(lotusar_set_screen(module, 120, 200), LOTUSAR_OK);
  int32_t w = 0, h = 0;
  ASSERT_EQ(lotusar_get_screen(module, &w, &h), LOTUSAR_OK);
  EXPECT_EQ(std::pair(w, h), std::pair(108, 192)) << "until a frame lays the new size out";
  Frame();
  ASSERT_EQ(lotusar_get_screen(module, &w, &h), LOTUSAR_OK);
  ASSERT_EQ(std::pair(w, h), std::pair(120, 200));
  // Rows are 120 * 4 + 16 = 496 bytes apart, of which 480 are pixels. The fill of 7 makes a write
  // into the 16 spare bytes visible.
  std::vector<uint8_t> rows(static_cast<std::size_t>(200) * (120 * 4 + 16), 7);
  // 108 by 192 was the right size until the last frame; now that the new size is laid out, the old
  // one is refused.
  EXPECT_EQ(lotusar_render(module, rows.data(), 108, 192, 108 * 4), LOTUSAR_ERR_INVALID_ARGUMENT);
  ASSERT_EQ(lotusar_render(module, rows.data(), 120, 200, 120 * 4 + 16), LOTUSAR_OK);
  Frame();  // from the first picture on, each frame draws its own
  ASSERT_EQ(lotusar_render(module, rows.data(), 120, 200, 120 * 4 + 16), LOTUSAR_OK);
  Read([&] {
    const lotus::RenderTarget& screen = lotus::Engine::Current().Service<lotus::RenderService>().Screen();
    // Shows that the picture belongs to the current frame and is not left over from the one
    // before.
    EXPECT_EQ(lotus::Engine::Current().Service<lotus::RenderService>().screenFrame(), lotus::Engine::Current().frameCount());
    // The first and last rows and columns catch a shift or a flip at the edges, and 57 and 60 add
    // a place inside.
    for (int y : {0, 57, 199})
      for (int x : {0, 60, 119}) {
        // The render target counts rows from the bottom and the host's buffer from the top, so row
        // 0 is compared with 199 and row 57 with 142.
        const lotus::Color32 c = screen.color.at(x, 199 - y);
        // Steps by the host's stride, not by the width: for x = 60, y = 57 the offset is 57 * 496
        // + 60 * 4 = 28512.
        const uint8_t* px = &rows[static_cast<std::size_t>(y) * (120 * 4 + 16) + x * 4];
        EXPECT_EQ(std::vector<int>({px[0], px[1], px[2], px[3]}), std::vector<int>({c.r, c.g, c.b, c.a})) << x << "," << y;
      }
  });
  EXPECT_EQ(rows[120 * 4], 7) << "the padding after a row is the host's";
}

TEST_F(DeviceInputTest, TwoModulesInOneProcessKeepTheirInputsApart) {
  const lotusar_module other = lotus::test::CreateCModule(54, 96);
  ASSERT_NE(other.id, 0u);
  ASSERT_EQ(lotusar_push_compass(module, 30, 30, 1, 5), LOTUSAR_OK);
  // Time 1 comes after the 5 given to the first module. If the two shared a clock, this would be
  // refused as out of order.
  ASSERT_EQ(lotusar_push_compass(other, 200, 200, 1, 1), LOTUSAR_OK) << "its own timestamps";
  ASSERT_EQ(lotusar_push_touch(other, 0, LOTUSAR_TOUCH_DOWN, 1, 1, 1), LOTUSAR_OK);
  // Finger 0 is already down in the other module, which would be an error of state if fingers were
  // shared. Time 1 is also earlier than this module's compass time of 5, as touches and compass
  // keep separate times.
  ASSERT_EQ(lotusar_push_touch(module, 0, LOTUSAR_TOUCH_DOWN, 1, 1, 1), LOTUSAR_OK) << "its own fingers";
  Frame();
  ASSERT_EQ(lotusar_frame(other, 1.0 / 30), LOTUSAR_OK);
  // Takes the handle as an argument because Read() is tied to the fixture's own module.
  auto heading = [](lotusar_module m) {
    return lotus::FindModule(m)->Run([] {
      lotus::Compass::Current().enabled = true;
      return lotus::Compass::Current().trueHeading();
    });
  };
  EXPECT_EQ(heading(module), 30.0f);
  EXPECT_EQ(heading(other), 200.0f);
  // Destroyed before the last push, to show that the first module goes on taking input without the
  // second.
  lotusar_destroy(other);
  EXPECT_EQ(lotusar_push_compass(module, 31, 31, 1, 6), LOTUSAR_OK);
}

TEST_F(DeviceInputTest, LateCallsToADestroyedModuleFailWithACode) {
  // The handle is a plain value, so this copy can still be passed after the module is gone.
  const lotusar_module gone = module;
  lotusar_destroy(module);
  uint8_t px[4] = {};
  EXPECT_EQ(lotusar_push_compass(gone, 1, 1, 1, 1), LOTUSAR_ERR_INVALID_MODULE);
  EXPECT_EQ(lotusar_push_camera_rgba(gone, px, 1, 1, 4, 0, 0, 1), LOTUSAR_ERR_INVALID_MODULE);
  EXPECT_EQ(lotusar_render(gone, px, 1, 1, 4), LOTUSAR_ERR_INVALID_MODULE);
  // Both output pointers are null, yet the code is the one for a bad module: the handle is checked
  // first.
  EXPECT_EQ(lotusar_get_screen(gone, nullptr, nullptr), LOTUSAR_ERR_INVALID_MODULE);
  module = lotus::test::CreateCModule();  // for TearDown
}

}  // namespace
