/*
 * Carries out the bridge's operations through JNI, turning Java exceptions into JavaError. Each
 * operation gets an environment for the calling thread, attaching it if needed, and works inside a
 * local frame. Classes and objects handed to the caller become global references recorded in a
 * table, against which later calls and releases are checked. Field and method IDs are cached
 * beside a global reference to their class. The mutex guards the table and both caches; the host's
 * method is called with it released.
 */
#include "platform/host/JniJavaBridge.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

namespace lotus {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr char kStringMethodSignature[] = "(Ljava/lang/String;)V";

// Detaches, at thread exit, a thread that the bridge attached. Threads attached by someone else
// never get a `vm` here, so they are left as they were.
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
// One per thread, so the destructor runs as that thread ends, on the thread that must do the
// detaching.
thread_local ThreadAttachment tAttachment;

// Pops everything a bridge operation created locally, whichever way the operation leaves.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    // A failed push leaves an OutOfMemoryError pending, which must be cleared before other JNI
    // calls. The throw leaves the constructor, so the destructor does not run and nothing is
    // popped that was not pushed.
    if (env_->PushLocalFrame(capacity) != 0) {
      env_->ExceptionClear();
      throw JavaError("the Java VM is out of local references");
    }
  }
  // Local references made inside the frame die here; a result that must outlive it has to be made
  // global first.
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// JNI takes names in modified UTF-8: UTF-16 units one by one, NUL as two bytes. For ASCII names it
// is plain UTF-8; for others, passing UTF-8 through would look up a different name (or trip the
// VM's checks on ill-formed input).
std::string ToModifiedUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // U+00E9 becomes C3 A9 and NUL becomes C0 80. A character beyond U+FFFF arrives as two
  // surrogates of three bytes each: U+1F600 is D83D DE00 and becomes ED A0 BD ED B8 80, six bytes
  // where UTF-8 has four.
  for (char16_t c : text) {
    if (c != 0 && c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string JniName(const std::string& utf8) { return ToModifiedUtf8(Utf8ToUtf16(utf8)); }

// Null (with no exception pending) only if the text is too long for a Java string.
jstring NewJavaString(JNIEnv* env, std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  if (units.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return nullptr;
  // NewString takes UTF-16 units and a length, so message text needs no modified UTF-8 and may
  // contain NUL. If memory runs out it returns null with an exception pending, which is how
  // callers tell that case from a text that is too long.
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// The first use of a class whose static initialiser threw raises ExceptionInInitializerError;
// every later use raises NoClassDefFoundError "Could not initialize class".
bool FailedToInitialise(const std::string& exception) {
  return exception.starts_with("java.lang.ExceptionInInitializerError") ||
         exception.find("Could not initialize class") != std::string::npos;
}

// ClassLoader.loadClass and error messages use dots, while JNI lookups and descriptors use
// slashes; these two helpers convert whichever form the caller wrote.
std::string Dotted(std::string name) {
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

// Method IDs of the VM's own classes: those classes are never unloaded, so the IDs stay valid for
// the life of the VM.
jmethodID SystemMethod(JNIEnv* env, const char* className, const char* name, const char* signature) {
  jclass cls = env->FindClass(className);
  jmethodID id = cls != nullptr ? env->GetMethodID(cls, name, signature) : nullptr;
  // Reached with either the class or the method missing; both leave an exception pending, cleared
  // before the C++ throw.
  if (id == nullptr) {
    env->ExceptionClear();
    throw JavaError(Cat("the Java VM lacks ", className, ".", name));
  }
  env->DeleteLocalRef(cls);
  return id;
}

}  // namespace

JniJavaBridge::JniJavaBridge(JavaVM* vm, jobject classLoader) : vm_(vm) {
  if (vm_ == nullptr) {
    Log::Error("JniJavaBridge: no Java VM given");
    throw JavaError("no Java VM given");
  }
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  // Looked up once here, so later operations, error reporting included, need no lookup of their
  // own for these methods.
  toString_ = SystemMethod(env, "java/lang/Object", "toString", "()Ljava/lang/String;");
  getName_ = SystemMethod(env, "java/lang/Class", "getName", "()Ljava/lang/String;");
  getField_ = SystemMethod(env, "java/lang/Class", "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  isPrimitive_ = SystemMethod(env, "java/lang/Class", "isPrimitive", "()Z");
  getType_ = SystemMethod(env, "java/lang/reflect/Field", "getType", "()Ljava/lang/Class;");
  loadClass_ = SystemMethod(env, "java/lang/ClassLoader", "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (classLoader != nullptr) {
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    const bool isLoader = loaderClass != nullptr && env->IsInstanceOf(classLoader, loaderClass);
    // Clears what a failed FindClass would leave pending; the outcome is already in the flag.
    env->ExceptionClear();
    if (!isLoader) {
      Log::Error("JniJavaBridge: the class loader given is not a java.lang.ClassLoader");
      throw JavaError("the class loader given is not a java.lang.ClassLoader");
    }
    // The caller's reference may be a local one, valid on this thread until its native call
    // returns. The global one serves every thread until the destructor frees it.
    loader_ = env->NewGlobalRef(classLoader);
  }
}

JniJavaBridge::~JniJavaBridge() {
  // Env() may throw when the thread cannot be attached, and an exception must not leave a
  // destructor. In that case the references stay with the VM and the failure is logged.
  try {
    JNIEnv* env = Env();
    std::lock_guard lock(mutex_);
    if (!live_.empty()) {
      Log::Warning(Cat("JniJavaBridge: ", live_.size(), " references were never released; freeing them"));
    }
    for (const auto& [value, kind] : live_) env->DeleteGlobalRef(reinterpret_cast<jobject>(value));
    for (const FieldEntry& f : fields_) env->DeleteGlobalRef(f.cls);
    for (const MethodEntry& m : methods_) env->DeleteGlobalRef(m.cls);
    if (loader_ != nullptr) env->DeleteGlobalRef(loader_);
  } catch (const JavaError& e) {
    Log::Error(Cat("JniJavaBridge: could not free its references: ", e.what()));
  }
}

JNIEnv* JniJavaBridge::Env() const {
  JNIEnv* env = nullptr;
  // An environment belongs to one thread, so it is asked for on each operation and not stored in
  // the bridge.
  const jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
  if (rc == JNI_OK) return env;
  if (rc != JNI_EDETACHED) throw JavaError("the Java VM does not offer JNI 1.6");
  // A daemon thread does not hold up the VM's shutdown. The name is what Java shows for the
  // thread, and the null group means the default one.
  JavaVMAttachArgs args{kJniVersion, const_cast<char*>("lotusar-native"), nullptr};
  // Android's jni.h declares the out parameter as JNIEnv**, the JDK's as void**.
#if defined(__ANDROID__)
  const jint attached = vm_->AttachCurrentThreadAsDaemon(&env, &args);
#else
  const jint attached = vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args);
#endif
  if (attached != JNI_OK || env == nullptr) throw JavaError("could not attach this thread to the Java VM");
  // Set only after this call did the attaching, which is what makes the thread detach as it ends.
  // Later calls on the thread return early with JNI_OK.
  tAttachment.vm = vm_;
  return env;
}

std::size_t JniJavaBridge::LiveRefs() const {
  std::lock_guard lock(mutex_);
  return live_.size();
}

// Turns a local reference into one that outlives the frame and may be used from other threads.
// Each call makes its own global reference, so an object handed out twice has two entries, each to
// be released.
JavaRef JniJavaBridge::Hand(JNIEnv* env, jobject local, RefKind kind) {
  jobject global = env->NewGlobalRef(local);
  if (global == nullptr) {
    env->ExceptionClear();
    throw JavaError("the Java VM is out of global references");
  }
  const auto value = reinterpret_cast<std::uintptr_t>(global);
  std::lock_guard lock(mutex_);
  live_.emplace(value, kind);
  return JavaRef{value};
}

// Checks a caller's reference before JNI sees it, since passing the VM a stale one is undefined.
// The lock covers the lookup alone, so the caller must not release the reference until the
// operation using it has ended.
jobject JniJavaBridge::Held(JavaRef ref, RefKind kind, const char* operation, const std::string& name) const {
  if (!ref) throw JavaError(Cat(operation, " ", name, " on a null reference"));
  std::lock_guard lock(mutex_);
  const auto it = live_.find(ref.value);
  if (it == live_.end()) {
    throw JavaError(Cat(operation, " ", name, " on a reference this bridge does not hold (released already?)"));
  }
  if (it->second != kind) throw JavaError(Cat(operation, " ", name, " on a reference that is not a class"));
  return reinterpret_cast<jobject>(ref.value);
}

std::string JniJavaBridge::ToUtf8(JNIEnv* env, jstring text) const {
  // A Java toString() may return null; the text then reads as Java would print it.
  if (text == nullptr) return "null";
  const jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  // Copies into our own buffer, so there is no pinned string to give back afterwards.
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  return Utf16ToUtf8(units);
}

// Takes the pending exception off the thread and describes it. Callers rely on the clearing as
// much as on the text: few JNI functions may be called while an exception is pending.
std::string JniJavaBridge::TakeException(JNIEnv* env) const {
  jthrowable thrown = env->ExceptionOccurred();
  if (thrown == nullptr) return "no Java exception";
  // Must come before toString() is called, as Java methods cannot be invoked with an exception
  // pending. The local reference keeps the exception itself reachable.
  env->ExceptionClear();
  auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString_));
  std::string description;
  if (env->ExceptionCheck()) {
    // A toString() that throws must not hide the first failure.
    env->ExceptionClear();
    jclass cls = env->GetObjectClass(thrown);
    description = ClassName(env, cls) + " (its toString() threw)";
    env->DeleteLocalRef(cls);
  } else {
    description = ToUtf8(env, text);
  }
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(thrown);
  return description;
}

// Used while building error messages, so a failure here yields a placeholder instead of a second
// error.
std::string JniJavaBridge::ClassName(JNIEnv* env, jclass cls) const {
  auto name = static_cast<jstring>(env->CallObjectMethod(cls, getName_));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "an unnamed class";
  }
  std::string result = ToUtf8(env, name);
  env->DeleteLocalRef(name);
  return result;
}

JavaRef JniJavaBridge::FindClass(const std::string& className) {
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  const std::string dotted = Dotted(className);
  jobject cls = nullptr;
  if (loader_ != nullptr) {
    // FindClass on a natively attached thread would search the system loader, not the app's.
    jstring name = NewJavaString(env, dotted);
    if (name == nullptr) throw JavaError(Cat("host class name too long: ", dotted.substr(0, 64), "..."));
    // loadClass takes the dotted name and does not run static initialisers, so on this path a
    // failing one shows up later, at the first field lookup.
    cls = env->CallObjectMethod(loader_, loadClass_, name);
  } else {
    // "com.example.Host" is looked up as "com/example/Host".
    cls = env->FindClass(JniName(Slashed(className)).c_str());
  }
  if (env->ExceptionCheck() || cls == nullptr) {
    const std::string why = TakeException(env);
    // JNI FindClass also initialises the class; a throwing static initialiser is no missing class.
    if (FailedToInitialise(why)) throw JavaError(Cat("host class ", dotted, " failed to initialise: ", why));
    throw JavaError(Cat("host class ", dotted, " not found: ", why));
  }
  // Made global before the frame's destructor pops the local reference.
  return Hand(env, cls, RefKind::Class);
}

// Finds an ID by member name and class. References to one class can differ in value, so classes
// are compared with IsSameObject and not by pointer.
template <typename Id>
Id JniJavaBridge::Cached(const std::vector<IdEntry<Id>>& list, JNIEnv* env, jclass cls, const std::string& name) {
  std::lock_guard lock(mutex_);
  for (const IdEntry<Id>& e : list)
    if (e.name == name && env->IsSameObject(e.cls, cls)) return e.id;
  return nullptr;
}

// Stores an ID together with a global reference to its class, because an ID becomes invalid once
// its class is unloaded. If no global reference can be had, the ID is returned uncached and the
// next call looks it up again. Two threads may both store the same entry; lookups use the first,
// and the destructor frees both.
template <typename Id>
Id JniJavaBridge::Remember(std::vector<IdEntry<Id>>& list, JNIEnv* env, jclass cls, const std::string& name, Id id) {
  auto keep = static_cast<jclass>(env->NewGlobalRef(cls));
  if (keep == nullptr) {
    env->ExceptionClear();
    return id;
  }
  std::lock_guard lock(mutex_);
  list.push_back(IdEntry<Id>{keep, name, id});
  return id;
}

// Tries the field as a plain java.lang.Object first, then asks reflection for its declared type
// and looks it up again with that. Returns null when there is no such static field, leaving the
// message to the caller, and throws when the class fails to initialise or the field is primitive.
jfieldID JniJavaBridge::StaticObjectFieldId(JNIEnv* env, jclass cls, const std::string& fieldName) {
  if (jfieldID cached = Cached(fields_, env, cls, fieldName)) return cached;
  const std::string jniName = JniName(fieldName);
  // JNI matches the descriptor exactly, so this finds a field declared as Object but not one
  // declared as a subclass.
  jfieldID id = env->GetStaticFieldID(cls, jniName.c_str(), "Ljava/lang/Object;");
  if (id == nullptr) {
    // The lookup initialises the class first; a failing static initialiser is not a missing field.
    const std::string why = TakeException(env);
    if (FailedToInitialise(why)) {
      throw JavaError(Cat("host class ", ClassName(env, cls), " failed to initialise: ", why));
    }
    // A field declared with a narrower type (typically the activity's own class) has a different
    // descriptor; reflection says which. Class.getField also finds inherited public fields.
    jstring name = NewJavaString(env, fieldName);
    jobject field = name != nullptr ? env->CallObjectMethod(cls, getField_, name) : nullptr;
    // Also covers a name string that could not be made, whose exception is still pending.
    if (env->ExceptionCheck() || field == nullptr) {
      env->ExceptionClear();
      return nullptr;
    }
    auto type = static_cast<jclass>(env->CallObjectMethod(field, getType_));
    if (env->ExceptionCheck() || type == nullptr) {
      env->ExceptionClear();
      return nullptr;
    }
    const bool primitive = env->CallBooleanMethod(type, isPrimitive_);
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      return nullptr;
    }
    // Stopped here because a primitive's name, such as "int", would be wrapped below into "Lint;",
    // the descriptor of a class called int.
    if (primitive) {
      throw JavaError(Cat("static field ", fieldName, " of ", ClassName(env, cls), " is not an object but ",
                          ClassName(env, type)));
    }
    const std::string typeName = Slashed(ClassName(env, type));
    // Array class names are descriptors already ("[Ljava.lang.String;" once slashed).
    const std::string descriptor = typeName.starts_with('[') ? typeName : "L" + typeName + ";";
    id = env->GetStaticFieldID(cls, jniName.c_str(), JniName(descriptor).c_str());
    if (id == nullptr) {
      // getField found an instance field: it has no static ID.
      env->ExceptionClear();
      return nullptr;
    }
  }
  return Remember(fields_, env, cls, fieldName, id);
}

JavaRef JniJavaBridge::GetStaticObjectField(JavaRef cls, const std::string& fieldName) {
  // Checked before Env(), so a bad reference is refused without attaching the thread.
  auto clazz = static_cast<jclass>(Held(cls, RefKind::Class, "read of static field", fieldName));
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  jfieldID id = StaticObjectFieldId(env, clazz, fieldName);
  if (id == nullptr) throw JavaError(Cat("static field ", fieldName, " of ", ClassName(env, clazz), " missing"));
  jobject value = env->GetStaticObjectField(clazz, id);
  if (env->ExceptionCheck()) {
    const std::string why = TakeException(env);
    throw JavaError(Cat("static field ", fieldName, " of ", ClassName(env, clazz), " unreadable: ", why));
  }
  // A field holding null is a valid answer; nothing is recorded, so there is nothing to release.
  if (value == nullptr) return JavaRef{};
  return Hand(env, value, RefKind::Object);
}

jmethodID JniJavaBridge::StringMethodId(JNIEnv* env, jclass cls, const std::string& methodName) {
  if (jmethodID cached = Cached(methods_, env, cls, methodName)) return cached;
  // The signature is part of the lookup, so a method of this name with other parameters or a
  // return value counts as missing.
  jmethodID id = env->GetMethodID(cls, JniName(methodName).c_str(), kStringMethodSignature);
  if (id == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  return Remember(methods_, env, cls, methodName, id);
}

void JniJavaBridge::CallVoidMethod(JavaRef object, const std::string& methodName, const std::string& text) {
  jobject target = nullptr;
  {
    if (!object) throw JavaError(Cat("call of ", methodName, "(String) on a null object"));
    std::lock_guard lock(mutex_);
    // The kind is not compared, unlike in Held: a class reference is an object too and is accepted
    // as a target.
    if (!live_.contains(object.value)) {
      throw JavaError(Cat("call of ", methodName, "(String) on a reference this bridge does not hold"));
    }
    target = reinterpret_cast<jobject>(object.value);
  }
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  // The object's runtime class, not the field's declared type, so methods a subclass adds are
  // found.
  jclass cls = env->GetObjectClass(target);
  jmethodID id = StringMethodId(env, cls, methodName);
  if (id == nullptr) throw JavaError(Cat("method ", methodName, "(String) missing on ", ClassName(env, cls)));
  jstring message = NewJavaString(env, text);
  if (message == nullptr) {
    const std::string why = env->ExceptionCheck() ? TakeException(env) : "too long for a Java string";
    throw JavaError(Cat("message for ", methodName, " not made: ", why));
  }
  // Runs the host's method on the calling thread and returns when it has finished. The mutex is
  // free by now, so the method may call back into this bridge.
  env->CallVoidMethod(target, id, message);
  if (env->ExceptionCheck()) throw JavaError(Cat("host method ", methodName, " threw: ", TakeException(env)));
}

void JniJavaBridge::Release(JavaRef ref) {
  if (!ref) return;
  {
    std::lock_guard lock(mutex_);
    // The entry goes before the reference is deleted, so when two threads release the same one,
    // one of them deletes it and the other is told it is not held.
    if (live_.erase(ref.value) == 0) {
      Log::Error("JniJavaBridge: release of a reference it does not hold (released twice?); ignored");
      return;
    }
  }
  try {
    Env()->DeleteGlobalRef(reinterpret_cast<jobject>(ref.value));
  } catch (const JavaError& e) {
    // Logged and not thrown: the entry is already gone, so the caller could not try again.
    Log::Error(Cat("JniJavaBridge: release failed: ", e.what()));
  }
}

}  // namespace lotus
