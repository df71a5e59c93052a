/*
 * Starts one JVM with JNI checking on before the first test, shuts it down after the last, and
 * gives the fixture its access to the demo activity's static state. A test's SetUp opens a local
 * frame, resets that activity and notes how much the JVM has printed; TearDown closes the frame
 * and searches only what was printed since. The helpers look classes and members up by name on
 * each call, and leave cleanup to that frame when they stop early. The VM, its environment
 * pointers and the app loader are shared by the whole program, and usable only while the JVM runs.
 */
#include <gtest/gtest.h>

#include "jni/JniTest.h"

namespace lotus::jnitest {
namespace {

JavaVM* gVm = nullptr;
// A JNIEnv belongs to one thread, here the one that ran StartJvm; another thread has to attach and
// use its own.
JNIEnv* gEnv = nullptr;
jvmtiEnv* gJvmti = nullptr;
jobject gAppLoader = nullptr;

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    gVm = StartJvm({"-Xcheck:jni", "-Xmx512m"}, &gEnv);
    ASSERT_EQ(gVm->GetEnv(reinterpret_cast<void**>(&gJvmti), JVMTI_VERSION_1_2), JNI_OK);
    jvmtiCapabilities wanted{};
    wanted.can_tag_objects = 1;  // FollowReferences needs it
    ASSERT_EQ(gJvmti->AddCapabilities(&wanted), JVMTI_ERROR_NONE);
  }
  void TearDown() override {
    // The global reference goes first, because gEnv cannot be used once the VM is destroyed.
    if (gAppLoader != nullptr) gEnv->DeleteGlobalRef(gAppLoader);
    gJvmti->DisposeEnvironment();
    gVm->DestroyJavaVM();
  }
};

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// FollowReferences calls this for each reference it reports, with the address of GlobalRefCount's
// counter as the last argument.
jint JNICALL CountGlobalRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong, jlong, jlong,
                             jlong*, jlong*, jint, void* count) {
  if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++*static_cast<long*>(count);
  return 0;  // visit the roots only
}

}  // namespace

JavaVM* Vm() { return gVm; }
JNIEnv* MainEnv() { return gEnv; }
jvmtiEnv* Jvmti() { return gJvmti; }

long GlobalRefCount() {
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = &CountGlobalRoot;
  long count = 0;
  // A null initial object makes the walk start from the heap roots, which is where JNI global
  // references are reported.
  EXPECT_EQ(gJvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count), JVMTI_ERROR_NONE);
  return count;
}

int ThreadCount(JNIEnv* env) {
  jint count = 0;
  jthread* threads = nullptr;
  EXPECT_EQ(gJvmti->GetAllThreads(&count, &threads), JVMTI_ERROR_NONE);
  // The VM returns one local reference per thread, so they are dropped here to keep repeated calls
  // from filling the test's frame. The array itself is JVMTI memory and is freed separately.
  for (jint i = 0; i < count; ++i) env->DeleteLocalRef(threads[i]);
  gJvmti->Deallocate(reinterpret_cast<unsigned char*>(threads));
  return count;
}

void JniTest::SetUp() {
  ASSERT_EQ(env()->PushLocalFrame(64), 0);
  CallStatic("com/lotusar/demo/HostActivity", "reset");
  // Taken after the reset, so TearDown ignores whatever was printed up to here: with 300
  // characters already captured, it searches from offset 300.
  outputMark_ = JvmOutput::Size();
}

void JniTest::TearDown() {
  EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
  // The failure is already recorded; clearing the exception keeps it from spilling into the next
  // test.
  env()->ExceptionClear();
  env()->PopLocalFrame(nullptr);
  const std::string printed = JvmOutput::Text().substr(outputMark_);
  EXPECT_EQ(printed.find("WARNING"), std::string::npos) << "the JVM warned:\n" << printed;
}

// Called from native code with no Java caller, FindClass uses the system class loader, so this
// sees the host class path only. Classes of the app loader need AppClass.
jclass JniTest::Class(const char* slashedName) {
  jclass cls = env()->FindClass(slashedName);
  if (cls == nullptr) {
    env()->ExceptionDescribe();
    env()->ExceptionClear();
    ADD_FAILURE() << "test class " << slashedName << " missing";
  }
  return cls;
}

void JniTest::CallStatic(const char* slashedClass, const char* method) {
  jclass cls = Class(slashedClass);
  jmethodID id = env()->GetStaticMethodID(cls, method, "()V");
  ASSERT_NE(id, nullptr);
  env()->CallStaticVoidMethod(cls, id);
  ASSERT_FALSE(env()->ExceptionCheck());
  env()->DeleteLocalRef(cls);
}

int JniTest::ReceivedCount() {
  jclass cls = Class("com/lotusar/demo/HostActivity");
  const jint n = env()->CallStaticIntMethod(cls, env()->GetStaticMethodID(cls, "receivedCount", "()I"));
  EXPECT_FALSE(env()->ExceptionCheck());
  env()->DeleteLocalRef(cls);
  return n;
}

std::u16string JniTest::ReceivedAt(int index) {
  jclass cls = Class("com/lotusar/demo/HostActivity");
  jmethodID at = env()->GetStaticMethodID(cls, "receivedAt", "(I)Ljava/lang/String;");
  auto text = static_cast<jstring>(env()->CallStaticObjectMethod(cls, at, index));
  if (env()->ExceptionCheck()) {
    // The exception must be cleared before further JNI calls; the test then fails but still gets a
    // string to compare.
    env()->ExceptionClear();
    ADD_FAILURE() << "no message " << index;
    return u"<none>";
  }
  std::u16string units = Units(env(), text);
  env()->DeleteLocalRef(text);
  env()->DeleteLocalRef(cls);
  return units;
}

std::string JniTest::LastReceiver() {
  jclass cls = Class("com/lotusar/demo/HostActivity");
  auto name = static_cast<jstring>(
      env()->GetStaticObjectField(cls, env()->GetStaticFieldID(cls, "lastReceiver", "Ljava/lang/String;")));
  const std::u16string units = Units(env(), name);
  env()->DeleteLocalRef(name);
  env()->DeleteLocalRef(cls);
  return std::string(units.begin(), units.end());  // class names here are ASCII
}

long JniTest::HostCalls() {
  jclass cls = Class("com/lotusar/demo/HostActivity");
  const jlong calls = env()->GetStaticLongField(cls, env()->GetStaticFieldID(cls, "calls", "J"));
  env()->DeleteLocalRef(cls);
  return static_cast<long>(calls);
}

void JniTest::SetHostFailure(const char* message) {
  jclass cls = Class("com/lotusar/demo/HostActivity");
  jstring text = message != nullptr ? env()->NewStringUTF(message) : nullptr;
  env()->SetStaticObjectField(cls, env()->GetStaticFieldID(cls, "failWith", "Ljava/lang/String;"), text);
  env()->DeleteLocalRef(text);
  env()->DeleteLocalRef(cls);
}

void JniTest::SetHostRecording(bool record) {
  jclass cls = Class("com/lotusar/demo/HostActivity");
  env()->SetStaticBooleanField(cls, env()->GetStaticFieldID(cls, "record", "Z"), record ? JNI_TRUE : JNI_FALSE);
  env()->DeleteLocalRef(cls);
}

jobject JniTest::AppLoader() {
  if (gAppLoader != nullptr) return gAppLoader;
  jclass loaders = Class("com/lotusar/demo/Loaders");
  jmethodID make = env()->GetStaticMethodID(loaders, "appLoader", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
  jstring dir = env()->NewStringUTF(AppClassesDir().c_str());
  jobject loader = env()->CallStaticObjectMethod(loaders, make, dir);
  if (env()->ExceptionCheck() || loader == nullptr) {
    env()->ExceptionDescribe();
    env()->ExceptionClear();
    ADD_FAILURE() << "no app loader";
    return nullptr;
  }
  // A local reference would die with this test's frame; the global one serves later tests too.
  // After a failure gAppLoader stays null, so the next call tries again.
  gAppLoader = env()->NewGlobalRef(loader);
  env()->DeleteLocalRef(loader);
  env()->DeleteLocalRef(dir);
  env()->DeleteLocalRef(loaders);
  return gAppLoader;
}

}  // namespace lotus::jnitest

namespace lotus::jnitest {

jclass JniTest::AppClass(const char* dottedName) {
  jobject loader = AppLoader();
  jclass loaderClass = Class("java/lang/ClassLoader");
  jmethodID loadClass = env()->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = env()->NewStringUTF(dottedName);
  auto cls = static_cast<jclass>(env()->CallObjectMethod(loader, loadClass, name));
  if (env()->ExceptionCheck()) {
    env()->ExceptionDescribe();
    env()->ExceptionClear();
    ADD_FAILURE() << "app class " << dottedName << " missing";
    // The result of a call that threw is not usable, so callers get null instead.
    cls = nullptr;
  }
  env()->DeleteLocalRef(name);
  env()->DeleteLocalRef(loaderClass);
  return cls;
}

}  // namespace lotus::jnitest
