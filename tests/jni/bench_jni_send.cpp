// Outbound sends per second through JniJavaBridge into a real JVM (no -Xcheck:jni here: it is
// the speed a host sees). One send is what the channel does per event: find the class, read the
// activity field, call UnitySendMessage_AOS(String), release both references.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "jni/JvmSupport.h"
#include "platform/host/JniJavaBridge.h"

namespace {

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
jobject gAppLoader = nullptr;

const std::string kMessage = "OnShowAttraction\\?/{\"id\":42,\"name\":\"Caf\xC3\xA9 \xF0\x9F\x99\x8F\"}";

void Send(lotus::JavaBridge& bridge, const char* className) {
  const lotus::JavaRef cls = bridge.FindClass(className);
  const lotus::JavaRef activity = bridge.GetStaticObjectField(cls, "instance");
  bridge.CallVoidMethod(activity, "UnitySendMessage_AOS", kMessage);
  bridge.Release(activity);
  bridge.Release(cls);
}

void BM_SendThroughAppLoader(benchmark::State& state) {
  lotus::JniJavaBridge bridge(gVm, gAppLoader);
  for (auto _ : state) Send(bridge, "com.lotusar.demo.app.AppActivity");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendThroughAppLoader);

void BM_SendThroughFindClass(benchmark::State& state) {
  lotus::JniJavaBridge bridge(gVm);
  for (auto _ : state) Send(bridge, "com.lotusar.demo.HostActivity");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendThroughFindClass);

// The call alone, with the references held: what the lookups around it cost is the difference.
void BM_CallOnly(benchmark::State& state) {
  lotus::JniJavaBridge bridge(gVm, gAppLoader);
  const lotus::JavaRef cls = bridge.FindClass("com.lotusar.demo.app.AppActivity");
  const lotus::JavaRef activity = bridge.GetStaticObjectField(cls, "instance");
  for (auto _ : state) bridge.CallVoidMethod(activity, "UnitySendMessage_AOS", kMessage);
  bridge.Release(activity);
  bridge.Release(cls);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallOnly);

bool Prepare() {
  jclass host = gEnv->FindClass("com/lotusar/demo/HostActivity");
  jclass loaders = gEnv->FindClass("com/lotusar/demo/Loaders");
  if (host == nullptr || loaders == nullptr) return false;
  // Messages are counted, not kept: millions of them would fill the heap.
  gEnv->SetStaticBooleanField(host, gEnv->GetStaticFieldID(host, "record", "Z"), JNI_FALSE);
  jmethodID make = gEnv->GetStaticMethodID(loaders, "appLoader", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
  jstring dir = gEnv->NewStringUTF(lotus::jnitest::AppClassesDir().c_str());
  jobject loader = gEnv->CallStaticObjectMethod(loaders, make, dir);
  if (gEnv->ExceptionCheck() || loader == nullptr) return false;
  gAppLoader = gEnv->NewGlobalRef(loader);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    gVm = lotus::jnitest::StartJvm({}, &gEnv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_jni_send: %s\n", e.what());
    return 1;
  }
  if (!Prepare()) {
    if (gEnv->ExceptionCheck()) gEnv->ExceptionDescribe();
    std::fprintf(stderr, "bench_jni_send: the test classes are missing from %s\n",
                 lotus::jnitest::HostClassPath().c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gEnv->DeleteGlobalRef(gAppLoader);
  gVm->DestroyJavaVM();
  return 0;
}
