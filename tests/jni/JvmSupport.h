#pragma once
// Starting the one JVM of a test or benchmark program, and small JNI helpers for checking what
// reached the Java side. Helpers that make local references expect the caller to hold a local
// frame (JniTest does), because the main thread has no native frame that would free them.
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace lotus::jnitest {

inline std::string ClassesDir(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

inline std::string HostClassPath() { return ClassesDir("LOTUS_JNI_CLASSES", LOTUS_JNI_DEFAULT_CLASSES); }
inline std::string AppClassesDir() { return ClassesDir("LOTUS_JNI_APP_CLASSES", LOTUS_JNI_DEFAULT_APP_CLASSES); }

// Everything the JVM prints (its warnings under -Xcheck:jni among it) passes through here, so a
// test can fail on a warning instead of a person having to spot it in the output.
class JvmOutput {
 public:
  static std::string Text() {
    std::lock_guard lock(mutex_);
    return text_;
  }
  static std::size_t Size() {
    std::lock_guard lock(mutex_);
    return text_.size();
  }
  static jint Hook(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return n;
    std::string line(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    line.pop_back();
    std::fputs(line.c_str(), stderr);
    std::lock_guard lock(mutex_);
    text_ += line;
    return n;
  }

 private:
  static inline std::mutex mutex_;
  static inline std::string text_;
};

// Starts the process's JVM on the test class path. The options given come after the class path.
inline JavaVM* StartJvm(const std::vector<std::string>& extraOptions, JNIEnv** env) {
  std::vector<std::string> texts{"-Djava.class.path=" + HostClassPath(),
                                 // The natives of com.lotusar.LotusAR are linked into this program.
                                 "-Dlotusar.library=", "-Xrs"};
  texts.insert(texts.end(), extraOptions.begin(), extraOptions.end());
  std::vector<JavaVMOption> options;
  for (std::string& t : texts) options.push_back(JavaVMOption{t.data(), nullptr});
  options.push_back(JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&JvmOutput::Hook)});
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(env), &args) != JNI_OK) {
    throw std::runtime_error("JNI_CreateJavaVM failed");
  }
  return vm;
}

inline std::u16string Units(JNIEnv* env, jstring text) {
  if (text == nullptr) return u"<null>";
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
  env->ReleaseStringChars(text, chars);
  return units;
}

}  // namespace lotus::jnitest
