// The whole module driven from Java through the natives of com.lotusar.LotusAR, with its events
// going back to the app's activity over JNI. LotusAR, the driver and the activity live only in the
// app's class loader, as in an app, so an event sent from a natively attached thread reaches the
// activity only if the binding handed that loader to the module.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bridge/APIBridge.h"
#include "bridge/UnityInterfaceManager.h"
#include "jni/JniTest.h"
#include "lotusar/lotusar.h"
#include "module/abi/ModuleHandles.h"
#include "navigation/NavigationSettings.h"
#include "platform/device/Microphone.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/WebCamDevices.h"

// The binding's natives, linked into this program from lotus_abi.
extern "C" {
// The casts to void* in SetUp's table hide these types from the compiler. A changed parameter has
// to be changed here, in the table's signature string and in the Java declaration together, or the
// arguments arrive garbled.
JNIEXPORT jlong JNICALL Java_com_lotusar_LotusAR_nativeCreate(JNIEnv*, jclass, jstring, jstring, jint, jint, jlong);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeDestroy(JNIEnv*, jclass, jlong);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeFrame(JNIEnv*, jclass, jlong, jdouble);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSendMessage(JNIEnv*, jclass, jlong, jstring, jstring, jstring);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetDeviceOrientation(JNIEnv*, jclass, jlong, jint);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetDeviceModel(JNIEnv*, jclass, jlong, jstring);
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeIsValid(JNIEnv*, jclass, jlong);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetSetting(JNIEnv*, jclass, jlong, jstring, jstring);
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativePushLocation(JNIEnv*, jclass, jlong, jdouble, jdouble,
                                                                       jdouble, jfloat, jdouble);
JNIEXPORT jintArray JNICALL Java_com_lotusar_LotusAR_nativeGetScreen(JNIEnv*, jclass, jlong);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeRender(JNIEnv*, jclass, jlong, jobject, jint, jint, jint);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetCameras(JNIEnv*, jclass, jlong, jintArray);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushCameraNv21(JNIEnv*, jclass, jlong, jbyteArray, jint, jint,
                                                                     jint, jint, jlong);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushCameraYuv420(JNIEnv*, jclass, jlong, jobject, jint, jobject,
                                                                       jobject, jint, jint, jint, jint, jint, jint,
                                                                       jlong);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushTouch(JNIEnv*, jclass, jlong, jint, jint, jfloat, jfloat,
                                                                jlong);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetArAvailability(JNIEnv*, jclass, jlong, jint);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushArFrame(JNIEnv*, jclass, jlong, jint, jfloatArray,
                                                                  jfloatArray, jobjectArray, jfloatArray, jfloatArray,
                                                                  jintArray, jlong);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetMicrophones(JNIEnv*, jclass, jlong, jobjectArray);
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushMicrophoneInt16(JNIEnv*, jclass, jlong, jshortArray, jint,
                                                                          jint, jlong);
}

namespace lotus::jnitest {
namespace {

// Root of the source tree, from the environment variable if it is set and not empty, else from the
// build's default. Start takes the assets directory below it.
std::string SourceDir() { return ClassesDir("LOTUS_SOURCE_DIR", LOTUS_JNI_DEFAULT_SOURCE_DIR); }

// Drives a module through static methods of a Java driver class loaded by the app loader. SetUp
// binds the natives once per process, then finds the driver and makes a data directory for each
// test. The helpers pass the module around as the Java long that Start returned; a test that
// starts a module also destroys it.
class ModuleEndToEndTest : public JniTest {
 protected:
  void SetUp() override {
    JniTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so it has to be checked
    // here before JNI is used further.
    if (HasFatalFailure()) return;
    // The binding stays attached to the class, and the class stays loaded because AppLoader's
    // global reference keeps its loader alive. One registration therefore serves all later tests.
    if (!registered_) {
      jclass binding = AppClass("com.lotusar.LotusAR");
      ASSERT_NE(binding, nullptr);
      JNINativeMethod natives[] = {
          {const_cast<char*>("nativeCreate"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;IIJ)J"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeCreate)},
          {const_cast<char*>("nativeDestroy"), const_cast<char*>("(J)V"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeDestroy)},
          {const_cast<char*>("nativeFrame"), const_cast<char*>("(JD)V"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeFrame)},
          {const_cast<char*>("nativeSendMessage"),
           const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeSendMessage)},
          {const_cast<char*>("nativeSetDeviceOrientation"), const_cast<char*>("(JI)V"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeSetDeviceOrientation)},
          {const_cast<char*>("nativeSetDeviceModel"), const_cast<char*>("(JLjava/lang/String;)V"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeSetDeviceModel)},
          {const_cast<char*>("nativeIsValid"), const_cast<char*>("(J)Z"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeIsValid)},
          {const_cast<char*>("nativeSetSetting"), const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;)V"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeSetSetting)},
          {const_cast<char*>("nativePushLocation"), const_cast<char*>("(JDDDFD)Z"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativePushLocation)},
          {const_cast<char*>("nativeGetScreen"), const_cast<char*>("(J)[I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeGetScreen)},
          {const_cast<char*>("nativeRender"), const_cast<char*>("(JLjava/nio/ByteBuffer;III)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeRender)},
          {const_cast<char*>("nativeSetCameras"), const_cast<char*>("(J[I)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeSetCameras)},
          {const_cast<char*>("nativePushCameraNv21"), const_cast<char*>("(J[BIIIIJ)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativePushCameraNv21)},
          {const_cast<char*>("nativePushCameraYuv420"),
           const_cast<char*>("(JLjava/nio/ByteBuffer;ILjava/nio/ByteBuffer;Ljava/nio/ByteBuffer;IIIIIIJ)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativePushCameraYuv420)},
          {const_cast<char*>("nativePushTouch"), const_cast<char*>("(JIIFFJ)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativePushTouch)},
          {const_cast<char*>("nativeSetArAvailability"), const_cast<char*>("(JI)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeSetArAvailability)},
          {const_cast<char*>("nativePushArFrame"), const_cast<char*>("(JI[F[F[Ljava/lang/String;[F[F[IJ)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativePushArFrame)},
          {const_cast<char*>("nativeSetMicrophones"), const_cast<char*>("(J[Ljava/lang/String;)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativeSetMicrophones)},
          {const_cast<char*>("nativePushMicrophoneInt16"), const_cast<char*>("(J[SIIJ)I"),
           reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_nativePushMicrophoneInt16)},
      };
      // Explicit registration lets the class call functions linked into this executable, with no
      // library loaded through the app's class loader. The flag is set only after success, so a
      // failed attempt is repeated by the next test.
      ASSERT_EQ(env()->RegisterNatives(binding, natives, std::size(natives)), 0);
      registered_ = true;
    }
    // A local reference in the frame that JniTest::SetUp opened, valid until the end of this test,
    // hence looked up anew each time.
    driver_ = AppClass("com.lotusar.demo.app.ModuleDriver");
    ASSERT_NE(driver_, nullptr);
    // The process id keeps test programs that run at the same time out of each other's data.
    dataDir_ = std::filesystem::temp_directory_path() / ("lotus-jni-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, so the base TearDown
    // below still runs and pops the local frame.
    std::filesystem::remove_all(dataDir_, ignored);
    JniTest::TearDown();
  }

  // Returns the new module's handle, which the tests require to be non-zero. The caller ends it
  // with Destroy.
  jlong Start() {
    jstring assets = env()->NewStringUTF((SourceDir() + "/assets").c_str());
    jstring data = env()->NewStringUTF(dataDir_.c_str());
    const jlong module = env()->CallStaticLongMethod(
        driver_, Method("start", "(Ljava/lang/String;Ljava/lang/String;)J"), assets, data);
    EXPECT_FALSE(env()->ExceptionCheck());
    env()->DeleteLocalRef(assets);
    env()->DeleteLocalRef(data);
    return module;
  }
  void SendUserSession(jlong module, const std::u16string& token) {
    // Built from UTF-16 units, not with NewStringUTF, which expects modified UTF-8. This way
    // surrogate pairs, and even a lone surrogate, reach Java exactly as the test wrote them.
    jstring text = env()->NewString(reinterpret_cast<const jchar*>(token.data()), static_cast<jsize>(token.size()));
    env()->CallStaticVoidMethod(driver_, Method("sendUserSession", "(JLjava/lang/String;)V"), module, text);
    EXPECT_FALSE(env()->ExceptionCheck());
    env()->DeleteLocalRef(text);
  }
  void Frame(jlong module) { CallDriver("frame", module); }
  // The driver's check of the binding's newer calls: the key set, then "valid" and "fix taken" as 1/0.
  std::string SettingsAndLocation(jlong module, const std::u16string& key) {
    jstring text = env()->NewString(reinterpret_cast<const jchar*>(key.data()), static_cast<jsize>(key.size()));
    auto* answer = static_cast<jstring>(env()->CallStaticObjectMethod(
        driver_, Method("settingsAndLocation", "(JLjava/lang/String;)Ljava/lang/String;"), module, text));
    EXPECT_FALSE(env()->ExceptionCheck());
    env()->DeleteLocalRef(text);
    // A null answer becomes an empty string, so the caller's comparison fails with a readable
    // message instead of reading through a null pointer.
    const char* chars = answer != nullptr ? env()->GetStringUTFChars(answer, nullptr) : nullptr;
    std::string out = chars != nullptr ? chars : "";
    if (chars != nullptr) env()->ReleaseStringUTFChars(answer, chars);
    return out;
  }
  void Destroy(jlong module) { CallDriver("destroy", module); }
  std::string DeviceInputs(jlong module) {
    auto* answer = static_cast<jstring>(
        env()->CallStaticObjectMethod(driver_, Method("deviceInputs", "(J)Ljava/lang/String;"), module));
    EXPECT_FALSE(env()->ExceptionCheck());
    const char* chars = answer != nullptr ? env()->GetStringUTFChars(answer, nullptr) : nullptr;
    std::string out = chars != nullptr ? chars : "";
    if (chars != nullptr) env()->ReleaseStringUTFChars(answer, chars);
    return out;
  }

  std::shared_ptr<Module> ModuleOf(jlong handle) {
    // The cast keeps the low 32 bits, so this is meant for handles that came from Start. The
    // result is null when no such module exists, and otherwise shares ownership of it for as long
    // as the caller holds it.
    return FindModule(lotusar_module{static_cast<std::uint32_t>(handle)});
  }
  std::string UserSession(jlong handle) {
    // The distinct text for a missing module keeps it apart from a module whose session is still
    // empty. The lambda returns by value, so the session is copied while Run is still active.
    std::shared_ptr<Module> module = ModuleOf(handle);
    if (!module) return "<no module>";
    return module->Run([] { return APIBridge::GetSingleton()->userSession; });
  }

 private:
  // Looks the method up on driver_, so SetUp must have succeeded. The name is added to the failure
  // because the helpers share this lookup.
  jmethodID Method(const char* name, const char* signature) {
    jmethodID id = env()->GetStaticMethodID(driver_, name, signature);
    EXPECT_NE(id, nullptr) << name;
    return id;
  }
  void CallDriver(const char* name, jlong module) {
    env()->CallStaticVoidMethod(driver_, Method(name, "(J)V"), module);
    EXPECT_FALSE(env()->ExceptionCheck());
  }

  // Static because GoogleTest builds a new fixture object for each test, while the registration
  // lasts for the process.
  static inline bool registered_ = false;
  jclass driver_ = nullptr;
  std::filesystem::path dataDir_;
};

std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

TEST_F(ModuleEndToEndTest, CommandFromJavaReachesTheBridgeAsUtf8) {
  struct Case {
    const char* name;
    std::u16string token;
    std::string utf8;
  };
  // The pair D83D DE4F is U+1F64F, four bytes in UTF-8: F0 9F 99 8F. JNI's modified UTF-8 would
  // encode each surrogate by itself and give six bytes, ED A0 BD ED B9 8F, so the first case fails
  // if that form leaks through to the bridge.
  const Case cases[] = {
      {"emoji", u"s-" + Units({char16_t(0xD83D), char16_t(0xDE4F)}), "s-\xF0\x9F\x99\x8F"},
      {"accents and CJK", u"Caf\u00E9 \u4E2D\u6587", "Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87"},
  };
  const jlong module = Start();
  ASSERT_NE(module, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendUserSession(module, c.token);
    // In the second round the session still holds the first token here, which also differs from
    // the expected one.
    EXPECT_NE(UserSession(module), c.utf8) << "delivered before the frame";
    Frame(module);
    EXPECT_EQ(UserSession(module), c.utf8);
  }
  // A lone surrogate would cross as something the app never sent: the call is refused.
  SendUserSession(module, Units({u'a', char16_t(0xD83D), u'b'}));
  Frame(module);
  // The refused call leaves the last accepted token in place, even after a frame.
  EXPECT_EQ(UserSession(module), cases[1].utf8);
  Destroy(module);
}

TEST_F(ModuleEndToEndTest, TheNewerCallsReachTheModuleFromJava) {
  const jlong module = Start();
  ASSERT_NE(module, 0);
  // A key beyond U+FFFF crosses as UTF-16; no location service runs yet, so the fix is dropped.
  EXPECT_EQ(SettingsAndLocation(module, u"k-" + Units({char16_t(0xD83D), char16_t(0xDE4F)})), "valid 1, fix 0");
  Frame(module);  // settings wait for it, as every host call does
  // The key is read natively, inside the module, so the check does not depend on what the driver
  // reported.
  const std::string key = ModuleOf(module)->Run([] { return NavigationSettings::Current().directionsKey(); });
  EXPECT_EQ(key, "k-\xF0\x9F\x99\x8F");
  Destroy(module);
  EXPECT_EQ(SettingsAndLocation(module, u"x"), "valid 0, fix 0") << "a destroyed module is refused";
}

// The codes, in the driver's order: cameras; NV21, an array too short for its size; three planes;
// a touch, the same finger again; AR availability, a frame, one with an image the library lacks; a
// microphone list with a lone surrogate, a good one; sound, an array shorter than its count; the
// picture, one into a buffer that is not direct; then the picture's first pixel.
TEST_F(ModuleEndToEndTest, ThePhonesInputsCrossFromJavaAndThePictureComesBack) {
  const jlong module = Start();
  ASSERT_NE(module, 0);
  // Fifteen result codes and one pixel, compared as a single string so that a mismatch shows the
  // whole sequence. The third, ninth, tenth, thirteenth and fifteenth calls are refused with -2,
  // the sixth, the repeated finger, with -7. The calls after each refusal still succeed where
  // expected, so a bad input does not block later ones.
  EXPECT_EQ(DeviceInputs(module), "0 0 -2 0 0 -7 0 0 -2 -2 0 0 -2 0 -2 0,0,0,255");
  ModuleOf(module)->Run([] {
    // The bytes E9 BA A5 are U+9EA5 in UTF-8. Only the good list is there; the one with the lone
    // surrogate left no entry.
    EXPECT_EQ(Microphone::Current().devices(), std::vector<std::string>{"Mic \xE9\xBA\xA5"});
    const TouchScreen& touches = TouchScreen::Current();
    // One touch, because the second push of the same finger was refused. The ASSERT leaves only
    // this lambda, which must return void for it to compile; Destroy below runs either way.
    ASSERT_EQ(touches.touchCount(), 1);
    EXPECT_EQ(touches.GetTouch(0).position.y, 1900.0f);
    const std::shared_ptr<const Picture> frame = WebCamDevices::Current().frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 64) << "the newest frame, the three-plane one, upright as it came";
  });
  Destroy(module);
}

// A long that is not a 32-bit id must not be cut down to the module it would name.
TEST_F(ModuleEndToEndTest, FrameOnAnOutOfRangeHandleRunsNoModule) {
  const jlong module = Start();
  ASSERT_NE(module, 0);
  SendUserSession(module, u"late");
  // Adding 2^32 leaves the low 32 bits unchanged: handle 5 would become 4294967301, which cut to
  // 32 bits is 5 again. The session stays empty only if the whole value is checked.
  Frame(module + (jlong{1} << 32));
  EXPECT_EQ(UserSession(module), "");
  // The same message arrives with the true handle, which shows that it was waiting and that the
  // empty session above was not a lost message.
  Frame(module);
  EXPECT_EQ(UserSession(module), "late");
  Destroy(module);
}

TEST_F(ModuleEndToEndTest, EventReachesTheAppActivityFromAnyThread) {
  const jlong module = Start();
  ASSERT_NE(module, 0);
  std::shared_ptr<Module> running = ModuleOf(module);
  ASSERT_NE(running, nullptr);
  const std::string payload = "{\"id\":3,\"name\":\"\xF0\x9F\x99\x8F\"}";
  // The event name and the payload are joined by three characters: a backslash, a question mark
  // and a slash. The payload's four UTF-8 bytes for the emoji must arrive in Java as the two units
  // of a surrogate pair.
  const std::u16string expected =
      u"OnShowAttraction\\?/{\"id\":3,\"name\":\"" + Units({char16_t(0xD83D), char16_t(0xDE4F)}) + u"\"}";

  // Sent on the main thread first, so this is message 0 and the one from the native thread is
  // message 1.
  running->Run([&] { UnityInterfaceManager::SendMessage("OnShowAttraction", payload); });
  std::string nativeError;
  std::thread native([&] {
    // An exception that leaves a thread's function ends the program, so a JavaError is kept as
    // text and checked on the main thread.
    try {
      running->Run([&] { UnityInterfaceManager::SendMessage("OnShowAttraction", payload); });
    } catch (const JavaError& e) {
      nativeError = e.what();
    }
  });
  // After the join nativeError can be read without a lock, and the second send has finished before
  // the messages are counted.
  native.join();

  EXPECT_EQ(nativeError, "");
  // Fatal if the count is wrong, so the lines below do not ask for messages that never came.
  ASSERT_EQ(ReceivedCount(), 2);
  EXPECT_EQ(ReceivedAt(0), expected);
  EXPECT_EQ(ReceivedAt(1), expected);
  EXPECT_EQ(LastReceiver(), "com.lotusar.demo.app.AppActivity");
  // Drops this test's share of the module before Destroy, so that it does not keep the object
  // alive beyond that call.
  running.reset();
  Destroy(module);
}

TEST_F(ModuleEndToEndTest, DestroyFreesWhatCreateTookAndStaleHandlesAreRefused) {
  Destroy(Start());  // first use: classes load, the VM settles its own references
  // The baseline is taken after one full start and destroy; references made once and kept for the
  // run would otherwise look like a leak.
  const long globalsBefore = GlobalRefCount();
  const jlong module = Start();
  ASSERT_NE(module, 0);
  EXPECT_NE(ModuleOf(module), nullptr);
  Destroy(module);
  EXPECT_EQ(ModuleOf(module), nullptr);
  // The VM counts global references for the whole process, so one left behind by a start and
  // destroy makes this differ, whichever code took it.
  EXPECT_EQ(GlobalRefCount(), globalsBefore);
  // Calls on the destroyed module are refused, not followed.
  SendUserSession(module, u"gone");
  Frame(module);
  // Destroying a second time is covered too: like the two calls before it, it must return without
  // leaving a Java exception.
  Destroy(module);
  EXPECT_FALSE(env()->ExceptionCheck());
}

}  // namespace
}  // namespace lotus::jnitest
