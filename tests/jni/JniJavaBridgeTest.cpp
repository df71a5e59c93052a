// JniJavaBridge against a real JVM running under -Xcheck:jni.
#include "platform/host/JniJavaBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "jni/JniTest.h"
#include "platform/core/Log.h"

namespace lotus::jnitest {
namespace {

constexpr char kHost[] = "com.lotusar.demo.HostActivity";
constexpr char kMethod[] = "UnitySendMessage_AOS";

// One outbound send the way the channel makes it: class, field, call, and both refs released
// whichever step fails. (Plain try/catch: g++ 12 at -O2 was seen to destroy a brace-initialised
// guard struct with stale members when the first call in its scope threw.)
void Send(JavaBridge& bridge, const std::string& className, const std::string& text,
          const std::string& field = "instance") {
  // Stays outside the try: if the class isn't found there is no reference to release yet.
  JavaRef cls = bridge.FindClass(className);
  // Starts empty so that the handler can release it even when the field read throws; releasing a
  // null reference is accepted quietly.
  JavaRef activity;
  try {
    activity = bridge.GetStaticObjectField(cls, field);
    // The bridge reports a null field as an empty reference, not an error. Throwing here makes it
    // fail like the other steps, and failingRound counts on that.
    if (!activity) throw JavaError("static field " + field + " of " + className + " holds null");
    bridge.CallVoidMethod(activity, kMethod, text);
  } catch (...) {
    bridge.Release(activity);
    bridge.Release(cls);
    throw;
  }
  bridge.Release(activity);
  bridge.Release(cls);
}

std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

// Collects log lines for as long as it lives, each ended by a newline, so newlines count messages.
// The sink holds this object's address, and the destructor puts the previous sink back; nested
// captures must therefore end in reverse order.
class CapturedLog {
 public:
  CapturedLog() {
    previous_ = Log::SetSink([this](LogLevel, std::string_view line) { lines_ += std::string(line) + "\n"; });
  }
  ~CapturedLog() { Log::SetSink(previous_); }
  const std::string& lines() const { return lines_; }

 private:
  Log::Sink previous_;
  std::string lines_;
};

using JniJavaBridgeTest = JniTest;

// Compares the UTF-16 units the Java side recorded with the expected ones. Malformed UTF-8 must
// arrive as U+FFFD without losing its neighbours: the stray byte in "ok\xFFok" becomes one
// replacement between the two "ok".
TEST_F(JniJavaBridgeTest, MessageArrivesUnitForUnit) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string expected;
  };
  const std::string longText(100000, 'x');
  const std::vector<Case> cases = {
      {"command", "OnShowAttraction\\?/{\"id\":7}", u"OnShowAttraction\\?/{\"id\":7}"},
      // U+1F64F must cross as its surrogate pair, not as modified UTF-8's two three-byte halves.
      {"emoji", "SetUserSession\\?/\xF0\x9F\x99\x8F",
       u"SetUserSession\\?/" + Units({char16_t(0xD83D), char16_t(0xDE4F)})},
      {"accents and CJK", "Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87", u"Caf\u00E9 \u4E2D\u6587"},
      {"embedded NUL", std::string("a\0b", 3), Units({u'a', u'\0', u'b'})},
      {"stray byte", "ok\xFFok", u"ok\uFFFDok"},
      {"cut sequence at the end", "x\xC3", u"x\uFFFD"},
      {"empty", "", u""},
      {"long", longText, std::u16string(longText.begin(), longText.end())},
  };
  JniJavaBridge bridge(Vm());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages pile up across the cases, so the count before a send is also the index of the
    // message it adds.
    const int before = ReceivedCount();
    Send(bridge, kHost, c.utf8);
    ASSERT_EQ(ReceivedCount(), before + 1);
    EXPECT_EQ(ReceivedAt(before), c.expected);
  }
  // LiveRefs covers the references handed out to callers, not the global ones the bridge keeps for
  // its own per-class lookups.
  EXPECT_EQ(bridge.LiveRefs(), 0u);
}

// Each bridge reads several classes' fields of the same name in turn, so a lookup remembered for
// one class and wrongly reused for another would deliver to the wrong activity.
TEST_F(JniJavaBridgeTest, FindsTheActivityByEitherNameFormAndFieldType) {
  struct Case {
    // Chooses the bridge: true goes through the app's class loader, false through JNI's FindClass.
    bool appLoader;
    const char* className;
    const char* receiver;
  };
  const Case cases[] = {
      {false, "com.lotusar.demo.HostActivity", "com.lotusar.demo.HostActivity"},       // field of its own type
      {false, "com.lotusar.demo.ObjectFieldActivity", "com.lotusar.demo.ObjectFieldActivity"},  // Object field
      {false, "com/lotusar/demo/HostActivity", "com.lotusar.demo.HostActivity"},
      {true, "com.lotusar.demo.app.AppActivity", "com.lotusar.demo.app.AppActivity"},
      {true, "com.lotusar.demo.ObjectFieldActivity", "com.lotusar.demo.ObjectFieldActivity"},
      {true, "com/lotusar/demo/app/AppActivity", "com.lotusar.demo.app.AppActivity"},
      {true, "com.lotusar.demo.HostActivity", "com.lotusar.demo.HostActivity"},
  };
  JniJavaBridge system(Vm());
  JniJavaBridge app(Vm(), AppLoader());
  // The second round repeats every case with the lookups already remembered from the first.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.className) + (c.appLoader ? " through the app loader" : " through FindClass"));
      const int before = ReceivedCount();
      Send(c.appLoader ? static_cast<JavaBridge&>(app) : system, c.className, c.className);
      ASSERT_EQ(ReceivedCount(), before + 1);
      EXPECT_EQ(LastReceiver(), c.receiver);
    }
  }
}

TEST_F(JniJavaBridgeTest, FieldHoldingNullGivesNullRef) {
  JniJavaBridge bridge(Vm());
  const JavaRef cls = bridge.FindClass("com.lotusar.demo.NullFieldActivity");
  EXPECT_FALSE(bridge.GetStaticObjectField(cls, "instance"));
  EXPECT_FALSE(env()->ExceptionCheck());
  // The one live reference is the class; the null field's result took none and needs no release.
  EXPECT_EQ(bridge.LiveRefs(), 1u);
  bridge.Release(cls);
}

// Each case makes one send fail, checks the message, then sends normally through the same bridge
// to show that no exception or reference state is left behind.
TEST_F(JniJavaBridgeTest, FailuresThrowClearlyAndTheNextCallWorks) {
  struct Case {
    const char* name;
    bool appLoader;
    const char* className;
    const char* field;
    // Text of the exception the host method is to throw, or null for a host that works.
    const char* hostFailure;
    // Every part must occur in the message. The JVM throws ExceptionInInitializerError the first
    // time a static initialiser fails and NoClassDefFoundError on later uses, and a match that
    // ends at "java.lang." holds for both.
    std::vector<std::string> messageParts;
  };
  const std::vector<Case> cases = {
      {"class missing, FindClass", false, "com.lotusar.demo.Missing", "instance", nullptr,
       {"host class com.lotusar.demo.Missing not found: java.lang.NoClassDefFoundError: com/lotusar/demo/Missing"}},
      {"class missing, app loader", true, "com/lotusar/demo/Missing", "instance", nullptr,
       {"host class com.lotusar.demo.Missing not found: java.lang.ClassNotFoundException: com.lotusar.demo.Missing"}},
      {"app class off the system path", false, "com.lotusar.demo.app.AppActivity", "instance", nullptr,
       {"host class com.lotusar.demo.app.AppActivity not found", "NoClassDefFoundError"}},
      {"only an instance field of that name", false, "com.lotusar.demo.NoFieldActivity", "instance", nullptr,
       {"static field instance of com.lotusar.demo.NoFieldActivity missing"}},
      {"no field of that name", true, "com.lotusar.demo.HostActivity", "currentActivity", nullptr,
       {"static field currentActivity of com.lotusar.demo.HostActivity missing"}},
      {"primitive field", false, "com.lotusar.demo.NoFieldActivity", "count", nullptr,
       {"static field count of com.lotusar.demo.NoFieldActivity is not an object but int"}},
      // FindClass initialises the class, the app loader does not: the field read does then.
      {"static initialiser throws, FindClass", false, "com.lotusar.demo.BrokenInitActivity", "instance", nullptr,
       {"host class com.lotusar.demo.BrokenInitActivity failed to initialise: java.lang."}},
      {"static initialiser throws, app loader", true, "com.lotusar.demo.BrokenInitActivity", "instance", nullptr,
       {"host class com.lotusar.demo.BrokenInitActivity failed to initialise: java.lang."}},
      {"method missing", true, "com.lotusar.demo.NoMethodActivity", "instance", nullptr,
       {"method UnitySendMessage_AOS(String) missing on com.lotusar.demo.NoMethodActivity"}},
      {"host method throws", false, kHost, "instance", "the activity is finishing",
       {"host method UnitySendMessage_AOS threw: java.lang.IllegalStateException: the activity is finishing"}},
  };
  JniJavaBridge system(Vm());
  JniJavaBridge app(Vm(), AppLoader());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JavaBridge& bridge = c.appLoader ? static_cast<JavaBridge&>(app) : system;
    SetHostFailure(c.hostFailure);
    // Stays empty if nothing is thrown, so a send that wrongly succeeds fails the search for the
    // parts below.
    std::string message;
    try {
      Send(bridge, c.className, "lost", c.field);
    } catch (const JavaError& e) {
      message = e.what();
    }
    // Must be cleared before the recovery send, which would otherwise throw as well.
    SetHostFailure(nullptr);
    for (const std::string& part : c.messageParts) EXPECT_NE(message.find(part), std::string::npos) << message;
    // An exception left pending in the VM would upset the next JNI call, even though the C++ error
    // was caught.
    ASSERT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(ReceivedCount(), 0);

    Send(bridge, kHost, "after failure");
    ASSERT_EQ(ReceivedCount(), 1);
    EXPECT_EQ(ReceivedAt(0), u"after failure");
    // Empties the host's record, so that each case can expect a count of 0 after its failure and
    // then 1.
    CallStatic("com/lotusar/demo/HostActivity", "reset");
  }
  EXPECT_EQ(system.LiveRefs(), 0u);
  EXPECT_EQ(app.LiveRefs(), 0u);
}

TEST_F(JniJavaBridgeTest, BadReferencesAreRefusedNotFollowed) {
  JniJavaBridge bridge(Vm());
  const JavaRef cls = bridge.FindClass(kHost);
  const JavaRef activity = bridge.GetStaticObjectField(cls, "instance");
  ASSERT_TRUE(activity);
  // A second reference to the class that cls still holds. The refusals below therefore go by the
  // reference itself, not by whether the class is still in use.
  const JavaRef released = bridge.FindClass(kHost);
  bridge.Release(released);

  // Turns a refusal into its text. A call that doesn't throw gives "no error", which contains none
  // of the expected phrases, so the check fails.
  auto failure = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const JavaError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_NE(failure([&] { bridge.GetStaticObjectField(JavaRef{}, "instance"); }).find("null reference"),
            std::string::npos);
  EXPECT_NE(failure([&] { bridge.GetStaticObjectField(released, "instance"); }).find("does not hold"),
            std::string::npos);
  // This reference is live, but names an instance where a class is needed.
  EXPECT_NE(failure([&] { bridge.GetStaticObjectField(activity, "instance"); }).find("not a class"),
            std::string::npos);
  EXPECT_NE(failure([&] { bridge.CallVoidMethod(JavaRef{}, kMethod, "x"); }).find("null object"), std::string::npos);
  EXPECT_NE(failure([&] { bridge.CallVoidMethod(released, kMethod, "x"); }).find("does not hold"),
            std::string::npos);
  {
    CapturedLog log;
    bridge.Release(released);
    bridge.Release(JavaRef{});
    EXPECT_NE(log.lines().find("released twice"), std::string::npos) << log.lines();
    // The first newline is also the last character, so exactly one line was logged: the double
    // release.
    EXPECT_EQ(log.lines().find('\n'), log.lines().size() - 1) << "a null release is not an error";
  }
  EXPECT_EQ(ReceivedCount(), 0);
  bridge.Release(activity);
  bridge.Release(cls);
  EXPECT_EQ(bridge.LiveRefs(), 0u);
}

TEST_F(JniJavaBridgeTest, RefusesNoVmAndALoaderThatIsNotOne) {
  CapturedLog log;
  EXPECT_THROW(JniJavaBridge(nullptr), JavaError);
  // A valid Java object of the wrong type, so the refusal must come from a type check and not from
  // a null check.
  jstring notALoader = env()->NewStringUTF("loader");
  EXPECT_THROW(JniJavaBridge(Vm(), notALoader), JavaError);
  EXPECT_NE(log.lines().find("no Java VM"), std::string::npos) << log.lines();
  EXPECT_NE(log.lines().find("not a java.lang.ClassLoader"), std::string::npos) << log.lines();
  EXPECT_FALSE(env()->ExceptionCheck());
}

// The VM counts global references itself, and -Xcheck:jni warns (failing the fixture) once a thread
// holds more local references than planned: the main thread has no native frame to free leaked ones.
TEST_F(JniJavaBridgeTest, AMillionCallsLeakNoReferences) {
  // Keeps a million messages from piling up on the Java side; HostCalls still counts the calls.
  SetHostRecording(false);
  JniJavaBridge system(Vm());
  JniJavaBridge app(Vm(), AppLoader());
  // Returns the number of failed sends, 11 when all goes as expected: five classes through two
  // bridges give 10, and the throwing host method gives one more.
  auto failingRound = [&] {
    int failures = 0;
    const char* classes[] = {"com.lotusar.demo.Missing", "com.lotusar.demo.NoFieldActivity",
                             "com.lotusar.demo.NoMethodActivity", "com.lotusar.demo.NullFieldActivity",
                             "com.lotusar.demo.BrokenInitActivity"};
    for (const char* name : classes) {
      for (JavaBridge* bridge : {static_cast<JavaBridge*>(&system), static_cast<JavaBridge*>(&app)}) {
        try {
          Send(*bridge, name, "lost");
        } catch (const JavaError&) {
          ++failures;
        }
      }
    }
    SetHostFailure("no");
    try {
      Send(app, kHost, "lost");
    } catch (const JavaError&) {
      ++failures;
    }
    SetHostFailure(nullptr);
    return failures;
  };
  // Warm-up: the bridges' per-class lookups hold global refs of their own, once.
  Send(system, kHost, "warm");
  Send(app, "com.lotusar.demo.app.AppActivity", "warm");
  failingRound();
  // Taken after the warm-up, which has filled the lookups for good and failing classes alike, so
  // any later growth is a leak.
  const long globalsBefore = GlobalRefCount();
  const long callsBefore = HostCalls();

  // A leak makes every later JNI call slower (the VM recounts the thread's local references), so the
  // loop stops at the first warning rather than grinding on.
  const std::size_t outputBefore = JvmOutput::Size();
  constexpr int kCalls = 500000;
  int done = 0;
  for (; done < kCalls; ++done) {
    Send(system, kHost, "OnShowAttraction\\?/{\"id\":1}");
    Send(app, "com.lotusar.demo.app.AppActivity", "OnShowAttraction\\?/\xF0\x9F\x99\x8F");
    // The output is looked at once in 1000 rounds to keep the loop cheap. Breaking out leaves done
    // short of kCalls, which the assertion after the loop reports together with the JVM's text.
    if (done % 1000 == 0 && JvmOutput::Size() != outputBefore) break;
  }
  ASSERT_EQ(done, kCalls) << "the JVM printed:\n" << JvmOutput::Text().substr(outputBefore, 2000);
  int failures = 0;
  for (int i = 0; i < 2000; ++i) {
    failures += failingRound();
    ASSERT_EQ(JvmOutput::Size(), outputBefore) << JvmOutput::Text().substr(outputBefore, 2000);
  }

  // Two sends in each of 500000 rounds make 1000000, and each of the 2000 failing rounds reaches
  // the host method once, giving 1002000. The other ten failures of a round stop before the call.
  EXPECT_EQ(HostCalls() - callsBefore, 2L * kCalls + 2000);  // the throwing host call counts too
  EXPECT_EQ(failures, 2000 * 11);
  EXPECT_EQ(GlobalRefCount(), globalsBefore);
  EXPECT_EQ(system.LiveRefs(), 0u);
  EXPECT_EQ(app.LiveRefs(), 0u);
}

// A thread the JVM has never seen uses both bridges. The app loader finds the app's class from
// there, while plain FindClass can't, and the thread must be attached on first use and detached
// when it ends.
TEST_F(JniJavaBridgeTest, NativeThreadIsAttachedFindsAppClassThroughLoaderAndIsDetached) {
  JniJavaBridge system(Vm());
  JniJavaBridge app(Vm(), AppLoader());
  const int threadsBefore = ThreadCount(env());
  bool detachedAtStart = false;
  int threadsDuring = 0;
  std::string systemError, appError;
  // The thread writes the locals above by reference without a lock; they are read only after the
  // join.
  std::thread native([&] {
    JNIEnv* own = nullptr;
    // GetEnv only asks and doesn't attach, so this shows the thread's state before the bridge
    // touches it.
    detachedAtStart = Vm()->GetEnv(reinterpret_cast<void**>(&own), JNI_VERSION_1_6) == JNI_EDETACHED;
    try {
      Send(app, "com.lotusar.demo.app.AppActivity", "from a native thread");
    } catch (const JavaError& e) {
      appError = e.what();
    }
    try {
      Send(system, "com.lotusar.demo.app.AppActivity", "lost");
    } catch (const JavaError& e) {
      systemError = e.what();
    }
    if (Vm()->GetEnv(reinterpret_cast<void**>(&own), JNI_VERSION_1_6) == JNI_OK) {
      // The frame frees the local references made while counting. An attached native thread has no
      // Java caller whose return would free them.
      own->PushLocalFrame(16);
      threadsDuring = ThreadCount(own);
      own->PopLocalFrame(nullptr);
    }
  });
  native.join();

  EXPECT_TRUE(detachedAtStart);
  EXPECT_EQ(appError, "");
  EXPECT_NE(systemError.find("not found"), std::string::npos) << systemError;
  ASSERT_EQ(ReceivedCount(), 1);
  EXPECT_EQ(ReceivedAt(0), u"from a native thread");
  EXPECT_EQ(LastReceiver(), "com.lotusar.demo.app.AppActivity");
  EXPECT_EQ(threadsDuring, threadsBefore + 1) << "the bridge attached the thread";
  // Holds only after the join, when the thread has finished and its detaching is done.
  EXPECT_EQ(ThreadCount(env()), threadsBefore) << "the thread was detached when it ended";
}

TEST_F(JniJavaBridgeTest, ThreadsSharingOneBridgeLoseNoMessage) {
  JniJavaBridge app(Vm(), AppLoader());
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the counts need no lock, and they are compared
  // after all the joins.
  std::vector<int> errors(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        try {
          // Alternating the two classes makes the threads use the lookups of both at the same
          // time.
          Send(app, i % 2 == 0 ? kHost : "com.lotusar.demo.app.AppActivity", "m");
        } catch (const JavaError&) {
          ++errors[t];
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(errors, std::vector<int>(kThreads, 0));
  // Four threads with 2000 sends each must give exactly 8000 messages, so neither a lost nor a
  // doubled one passes.
  EXPECT_EQ(ReceivedCount(), kThreads * kEach);
  EXPECT_EQ(app.LiveRefs(), 0u);
}

}  // namespace
}  // namespace lotus::jnitest
