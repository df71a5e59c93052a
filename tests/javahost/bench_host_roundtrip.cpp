// The host message round trip: a call queued on the host's main thread, the frame that delivers it
// run on a frame thread of its own, and the event it raises back at the host from that frame. Once
// through the Java host (a JVM made here with the invocation API, liblotusar loaded by
// System.loadLibrary, the activity reached over JNI) and once in-process through the C interface,
// both against the AR tour card's button on a small screen. Reported per round trip: the mean (Time),
// and the median and 99th percentile as counters. Without a JVM the Java figure is skipped.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lotusar/lotusar.h"

namespace {

std::string Setting(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

const std::string kAssets = Setting("LOTUS_ASSETS", LOTUS_DEFAULT_ASSETS);

// Each round trip's time, summarised when the run ends.
class Samples {
 public:
  template <typename F>
  void Time(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    micros_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  void Report(benchmark::State& state) {
    if (micros_.empty()) return;
    std::sort(micros_.begin(), micros_.end());
    state.counters["p50_us"] = micros_[micros_.size() / 2];
    state.counters["p99_us"] = micros_[std::min(micros_.size() - 1, micros_.size() * 99 / 100)];
  }

 private:
  std::vector<double> micros_;
};

// ---- in-process: the C interface with a registered host class, frames on a std::thread

class FrameThread {
 public:
  explicit FrameThread(lotusar_module module) : module_(module), thread_([this] { Loop(); }) {}
  ~FrameThread() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Run(long count) {
    std::unique_lock lock(mutex_);
    requested_ += count;
    wake_.notify_all();
    wake_.wait(lock, [&] { return done_ >= requested_; });
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return closing_ || done_ < requested_; });
      if (closing_) return;
      lock.unlock();
      lotusar_frame(module_, 1.0 / 30);
      lock.lock();
      ++done_;
      wake_.notify_all();
    }
  }

  lotusar_module module_;
  std::mutex mutex_;
  std::condition_variable wake_;
  long requested_ = 0, done_ = 0;
  bool closing_ = false;
  std::thread thread_;
};

void BM_RoundTripInProcess(benchmark::State& state) {
  const std::string data = std::filesystem::temp_directory_path().string();
  lotusar_desc desc{kAssets.c_str(), data.c_str(), 64, 114, 7};
  const lotusar_module module = lotusar_create(&desc);
  std::atomic<long> events{0};
  lotusar_register_host_class(
      module, "com.lotusar.demo.HostActivity", "instance",
      [](void* user, const char* message) {
        if (std::string(message) == "OnClickARTour\\?/ ") ++*static_cast<std::atomic<long>*>(user);
      },
      &events);
  lotusar_send_message(module, "UnityInterfaceManager", "SetAndroidClassName", "com.lotusar.demo.HostActivity");
  lotusar_send_message(module, "UnityInterfaceManager", "SetAndroidActivityName", "instance");
  lotusar_send_message(module, "UnityInterfaceManager", "UnityRecieveMessage", "OpenARTourScene\\?/");
  Samples samples;
  {
    FrameThread frames(module);
    frames.Run(30);
    for (auto _ : state) {
      samples.Time([&] {
        const long before = events.load();
        lotusar_send_message(module, "ARTour", "OnCallbackBtnClick", "");
        frames.Run(1);
        if (events.load() != before + 1) state.SkipWithError("the button's event did not come back");
      });
    }
  }
  lotusar_destroy(module);
  samples.Report(state);
}
BENCHMARK(BM_RoundTripInProcess)->UseRealTime();

// ---- through the Java host

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;

std::string JavaError(JNIEnv* env) {
  if (!env->ExceptionCheck()) return "no exception";
  env->ExceptionDescribe();
  return "a Java exception (described above)";
}

void BM_RoundTripThroughJavaHost(benchmark::State& state) {
  if (gVm == nullptr) {
    state.SkipWithError("no JVM: set LOTUS_JVM_LIBRARY to libjvm.so to measure the Java host");
    return;
  }
  JNIEnv* env = gEnv;
  jclass cls = env->FindClass("com/lotusar/host/RoundTrip");
  jmethodID make = cls ? env->GetMethodID(cls, "<init>", "(Ljava/lang/String;Ljava/lang/String;)V") : nullptr;
  jmethodID once = cls ? env->GetMethodID(cls, "once", "()V") : nullptr;
  jmethodID close = cls ? env->GetMethodID(cls, "close", "()V") : nullptr;
  if (once == nullptr || close == nullptr) {
    state.SkipWithError(("the Java host's classes are missing: " + JavaError(env)).c_str());
    return;
  }
  jstring assets = env->NewStringUTF(kAssets.c_str());
  jstring data = env->NewStringUTF(std::filesystem::temp_directory_path().c_str());
  jobject trip = env->NewObject(cls, make, assets, data);
  if (trip == nullptr) {
    state.SkipWithError(("the Java host did not start: " + JavaError(env)).c_str());
    return;
  }
  Samples samples;
  for (auto _ : state) {
    samples.Time([&] { env->CallVoidMethod(trip, once); });
    if (env->ExceptionCheck()) {
      state.SkipWithError(("a round trip failed: " + JavaError(env)).c_str());
      env->ExceptionClear();
      break;
    }
  }
  env->CallVoidMethod(trip, close);
  env->ExceptionClear();
  env->DeleteLocalRef(trip);
  env->DeleteLocalRef(data);
  env->DeleteLocalRef(assets);
  env->DeleteLocalRef(cls);
  samples.Report(state);
}
BENCHMARK(BM_RoundTripThroughJavaHost)->UseRealTime();

// libjvm is opened at run time, so that the program runs (and measures in-process) without a JDK.
bool StartJvm() {
  const std::string library = Setting("LOTUS_JVM_LIBRARY", LOTUS_DEFAULT_JVM_LIBRARY);
  void* jvm = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (jvm == nullptr) {
    std::fprintf(stderr, "bench_host_roundtrip: no JVM (%s); the Java host is not measured\n", dlerror());
    return false;
  }
  using CreateFn = jint (*)(JavaVM**, void**, void*);
  auto create = reinterpret_cast<CreateFn>(dlsym(jvm, "JNI_CreateJavaVM"));
  if (create == nullptr) return false;
  std::string classPath = "-Djava.class.path=" + Setting("LOTUS_JAVAHOST_CLASSES", LOTUS_DEFAULT_JAVAHOST_CLASSES);
  std::string libraryPath = "-Djava.library.path=" + Setting("LOTUS_LIBRARY_DIR", LOTUS_DEFAULT_LIBRARY_DIR);
  std::string noSignals = "-Xrs";
  JavaVMOption options[] = {{classPath.data(), nullptr}, {libraryPath.data(), nullptr}, {noSignals.data(), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 3;
  args.options = options;
  if (create(&gVm, reinterpret_cast<void**>(&gEnv), &args) != JNI_OK) {
    std::fprintf(stderr, "bench_host_roundtrip: the JVM did not start; the Java host is not measured\n");
    gVm = nullptr;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lotusar_set_log_sink([](void*, int, const char*) {}, nullptr);
  StartJvm();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gVm != nullptr) gVm->DestroyJavaVM();
  return 0;
}
