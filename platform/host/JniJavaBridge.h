#pragma once
// The host channel's outbound half over a real Java VM.
//
// Every reference handed out is a JNI global reference, so a JavaRef stays valid across threads and
// across native frames until Release. Internally each operation runs inside its own local frame, so
// no local reference outlives the call, whichever thread it runs on (a natively attached thread has
// no native frame that would free them). No Java exception is left pending when an operation
// returns or throws: each one is described, cleared and turned into a JavaError.
#include <jni.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/JavaBridge.h"

namespace lotus {

class JniJavaBridge final : public JavaBridge {
 public:
  // `classLoader` may be null: classes are then found with JNI FindClass, which on a natively
  // attached thread sees only the system class loader. The bridge takes its own global reference
  // to the loader; the caller keeps whatever reference it passed. Throws JavaError if `vm` is null
  // or the calling thread cannot reach it.
  explicit JniJavaBridge(JavaVM* vm, jobject classLoader = nullptr);
  ~JniJavaBridge() override;

  JniJavaBridge(const JniJavaBridge&) = delete;
  JniJavaBridge& operator=(const JniJavaBridge&) = delete;

  JavaRef FindClass(const std::string& className) override;
  JavaRef GetStaticObjectField(JavaRef cls, const std::string& fieldName) override;
  void CallVoidMethod(JavaRef object, const std::string& methodName, const std::string& text) override;
  // A null ref is ignored; a ref this bridge does not hold (released twice, or never handed out) is
  // logged and ignored.
  void Release(JavaRef ref) override;

  // The calling thread's JNIEnv. A thread the VM does not know is attached (as a daemon, so it
  // never holds up the VM's shutdown) and detached when it exits; a thread someone else attached
  // is left attached.
  JNIEnv* Env() const;

  // How many references handed out are not released yet.
  std::size_t LiveRefs() const;

 private:
  enum class RefKind : std::uint8_t { Class, Object };

  // Lookups that cost a failed JNI call or a round of reflection are done once per class. Each
  // entry keeps the class alive with a global reference, which keeps its IDs valid.
  template <typename Id>
  struct IdEntry {
    jclass cls;
    std::string name;
    Id id;
  };
  using FieldEntry = IdEntry<jfieldID>;
  using MethodEntry = IdEntry<jmethodID>;
  template <typename Id>
  Id Cached(const std::vector<IdEntry<Id>>& list, JNIEnv* env, jclass cls, const std::string& name);
  template <typename Id>
  Id Remember(std::vector<IdEntry<Id>>& list, JNIEnv* env, jclass cls, const std::string& name, Id id);

  JavaRef Hand(JNIEnv* env, jobject local, RefKind kind);
  jobject Held(JavaRef ref, RefKind kind, const char* operation, const std::string& name) const;
  jfieldID StaticObjectFieldId(JNIEnv* env, jclass cls, const std::string& fieldName);
  jmethodID StringMethodId(JNIEnv* env, jclass cls, const std::string& methodName);
  std::string ClassName(JNIEnv* env, jclass cls) const;
  std::string TakeException(JNIEnv* env) const;
  std::string ToUtf8(JNIEnv* env, jstring text) const;

  JavaVM* vm_;
  jobject loader_ = nullptr;
  jmethodID loadClass_ = nullptr;
  jmethodID toString_ = nullptr;
  jmethodID getName_ = nullptr;
  jmethodID getField_ = nullptr;
  jmethodID getType_ = nullptr;
  jmethodID isPrimitive_ = nullptr;

  mutable std::mutex mutex_;  // guards the maps and caches below
  std::unordered_map<std::uintptr_t, RefKind> live_;
  std::vector<FieldEntry> fields_;
  std::vector<MethodEntry> methods_;
};

}  // namespace lotus
