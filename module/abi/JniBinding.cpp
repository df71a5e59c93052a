// The natives of com.lotusar.LotusAR, over the C interface. Java strings cross as UTF-16 and are
// turned into UTF-8 here (never through GetStringUTFChars, whose modified UTF-8 spells characters
// beyond U+FFFF as two three-byte surrogates). A module handle crosses as its 32-bit id in a long.
#include <jni.h>

#ifdef __ANDROID__
#include <android/native_window_jni.h>
#endif

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "lotusar/lotusar.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

namespace lotus {
namespace {

// A Java string argument as UTF-8; a null string stays null, for the C interface to judge.
class Utf8Arg {
 public:
  Utf8Arg(JNIEnv* env, jstring text) {
    // After a failed conversion an exception is pending, and JNI allows no further string calls.
    if (text == nullptr || env->ExceptionCheck()) return;
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (units == nullptr) return;  // an OutOfMemoryError is pending and reaches the Java caller
    text_ = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length)));
    env->ReleaseStringChars(text, units);
  }
  const char* get() const { return text_ ? text_->c_str() : nullptr; }

 private:
  std::optional<std::string> text_;
};

// A long that is not a 32-bit id must not be cut down to one: it could name another module.
std::optional<lotusar_module> ModuleOf(jlong handle, const char* method) {
  if (handle < 0 || handle > static_cast<jlong>(UINT32_MAX)) {
    Log::Error(Cat("LotusAR.", method, ": ", handle, " is not a module handle; ignored"));
    return std::nullopt;
  }
  return lotusar_module{static_cast<uint32_t>(handle)};
}

void Check(int result, const char* method, jlong handle) {
  if (result == LOTUSAR_OK) return;
  const char* why = result == LOTUSAR_ERR_INVALID_MODULE     ? "no such module"
                    : result == LOTUSAR_ERR_INVALID_ARGUMENT ? "invalid argument"
                                                             : "failed";
  Log::Warning(Cat("LotusAR.", method, " on module ", handle, ": ", why, " (", result, ")"));
}

// The app's class loader, one global reference per live module: the module's outbound calls may
// run on a natively attached thread, whose FindClass sees only the system loader.
std::mutex gLoadersMutex;
std::unordered_map<uint32_t, jobject> gLoaders;

jobject AppClassLoader(JNIEnv* env, jclass binding) {
  jclass classClass = env->GetObjectClass(binding);
  jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  env->DeleteLocalRef(classClass);
  if (getClassLoader == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  jobject loader = env->CallObjectMethod(binding, getClassLoader);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return nullptr;
  }
  if (loader == nullptr) return nullptr;  // the bootstrap loader: FindClass serves as well
  jobject global = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
  return global;
}

}  // namespace
}  // namespace lotus

using lotus::Cat;
using lotus::Log;
using lotus::ModuleOf;
using lotus::Utf8Arg;

extern "C" {

JNIEXPORT jlong JNICALL Java_com_lotusar_LotusAR_nativeCreate(JNIEnv* env, jclass binding, jstring assetsDir,
                                                              jstring dataDir, jint width, jint height,
                                                              jlong seed) {
  const Utf8Arg assets(env, assetsDir);
  const Utf8Arg data(env, dataDir);
  if (env->ExceptionCheck()) return 0;
  lotusar_desc desc{};
  desc.assets_dir = assets.get();
  desc.data_dir = data.get();
  desc.screen_width = width;
  desc.screen_height = height;
  desc.seed = static_cast<uint64_t>(seed);
  const lotusar_module module = lotusar_create(&desc);
  if (module.id == 0) {
    Log::Error("LotusAR.nativeCreate: the module could not be created");
    return 0;
  }
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK) {
    Log::Error("LotusAR.nativeCreate: no Java VM; the module's events will not reach the app");
    return module.id;
  }
  jobject loader = lotus::AppClassLoader(env, binding);
  if (loader != nullptr) {
    jobject stale = nullptr;
    {
      std::lock_guard lock(lotus::gLoadersMutex);
      jobject& slot = lotus::gLoaders[module.id];
      stale = slot;  // left by a module of this id that was destroyed through the C interface
      slot = loader;
    }
    if (stale != nullptr) env->DeleteGlobalRef(stale);
  }
  lotus::Check(lotusar_use_jni(module, vm, loader), "nativeCreate", module.id);
  return module.id;
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeDestroy(JNIEnv* env, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeDestroy");
  if (!module) return;
  lotusar_destroy(*module);
  jobject loader = nullptr;
  {
    std::lock_guard lock(lotus::gLoadersMutex);
    const auto it = lotus::gLoaders.find(module->id);
    if (it == lotus::gLoaders.end()) return;
    loader = it->second;
    lotus::gLoaders.erase(it);
  }
  env->DeleteGlobalRef(loader);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeFrame(JNIEnv*, jclass, jlong handle, jdouble dt) {
  const auto module = ModuleOf(handle, "nativeFrame");
  if (module) lotus::Check(lotusar_frame(*module, dt), "nativeFrame", handle);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSendMessage(JNIEnv* env, jclass, jlong handle, jstring object,
                                                                  jstring operation, jstring text) {
  const auto module = ModuleOf(handle, "nativeSendMessage");
  if (!module) return;
  const Utf8Arg objectName(env, object);
  const Utf8Arg operationName(env, operation);
  const Utf8Arg argument(env, text);
  if (env->ExceptionCheck()) return;
  lotus::Check(lotusar_send_message(*module, objectName.get(), operationName.get(), argument.get()),
               "nativeSendMessage", handle);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetDeviceOrientation(JNIEnv*, jclass, jlong handle,
                                                                           jint orientation) {
  const auto module = ModuleOf(handle, "nativeSetDeviceOrientation");
  if (module) {
    lotus::Check(lotusar_set_device_orientation(*module, orientation), "nativeSetDeviceOrientation", handle);
  }
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetDeviceModel(JNIEnv* env, jclass, jlong handle,
                                                                     jstring model) {
  const auto module = ModuleOf(handle, "nativeSetDeviceModel");
  if (!module) return;
  const Utf8Arg name(env, model);
  if (env->ExceptionCheck()) return;
  lotus::Check(lotusar_set_device_model(*module, name.get()), "nativeSetDeviceModel", handle);
}

JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeIsValid(JNIEnv*, jclass, jlong handle) {
  if (handle < 0 || handle > static_cast<jlong>(UINT32_MAX)) return JNI_FALSE;
  return lotusar_is_valid(lotusar_module{static_cast<uint32_t>(handle)}) != 0 ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetScreen(JNIEnv*, jclass, jlong handle, jint width,
                                                                jint height) {
  const auto module = ModuleOf(handle, "nativeSetScreen");
  if (module) lotus::Check(lotusar_set_screen(*module, width, height), "nativeSetScreen", handle);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetLocationEnabled(JNIEnv*, jclass, jlong handle,
                                                                         jboolean enabled) {
  const auto module = ModuleOf(handle, "nativeSetLocationEnabled");
  if (module)
    lotus::Check(lotusar_set_location_enabled(*module, enabled ? 1 : 0), "nativeSetLocationEnabled", handle);
}

JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativePushLocation(JNIEnv*, jclass, jlong handle,
                                                                       jdouble latitude, jdouble longitude,
                                                                       jdouble altitude, jfloat accuracy,
                                                                       jdouble timestamp) {
  const auto module = ModuleOf(handle, "nativePushLocation");
  if (!module) return JNI_FALSE;
  const int result = lotusar_push_location(*module, latitude, longitude, altitude, accuracy, timestamp);
  // A fix dropped while the service does not run is the normal case, not worth a line.
  if (result != LOTUSAR_ERR_FAILED) lotus::Check(result, "nativePushLocation", handle);
  return result == LOTUSAR_OK ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetSetting(JNIEnv* env, jclass, jlong handle, jstring key,
                                                                 jstring value) {
  const auto module = ModuleOf(handle, "nativeSetSetting");
  if (!module) return;
  const Utf8Arg name(env, key);
  const Utf8Arg text(env, value);
  if (env->ExceptionCheck()) return;
  lotus::Check(lotusar_set_setting(*module, name.get(), text.get()), "nativeSetSetting", handle);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetFontFiles(JNIEnv* env, jclass, jstring files) {
  const Utf8Arg list(env, files);
  if (env->ExceptionCheck()) return;
  lotus::Check(lotusar_set_font_files(list.get()), "nativeSetFontFiles", 0);
}

// ==== The GPU renderer and the host's surface ====
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeSetRenderer(JNIEnv* env, jclass, jlong handle,
                                                                      jstring renderer) {
  const auto module = ModuleOf(handle, "nativeSetRenderer");
  if (!module) return JNI_FALSE;
  const Utf8Arg name(env, renderer);
  if (env->ExceptionCheck()) return JNI_FALSE;
  const int result = lotusar_set_renderer(*module, name.get());
  lotus::Check(result, "nativeSetRenderer", handle);
  return result == LOTUSAR_OK ? JNI_TRUE : JNI_FALSE;
}

// `surface`: an android.view.Surface on a phone; null for an off-screen surface of width x height.
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeSetSurface(JNIEnv* env, jclass, jlong handle,
                                                                     jobject surface, jint width, jint height) {
  const auto module = ModuleOf(handle, "nativeSetSurface");
  if (!module) return JNI_FALSE;
  void* window = nullptr;
  if (surface != nullptr) {
#ifdef __ANDROID__
    window = ANativeWindow_fromSurface(env, surface);
#endif
    if (window == nullptr) {
      lotus::Log::Warning("nativeSetSurface: the object is not a surface this platform can draw on");
      return JNI_FALSE;
    }
  }
  const int result = lotusar_set_surface(*module, window, width, height);
#ifdef __ANDROID__
  if (window != nullptr) ANativeWindow_release(static_cast<ANativeWindow*>(window));  // the module holds its own
#endif
  lotus::Check(result, "nativeSetSurface", handle);
  return result == LOTUSAR_OK ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSurfaceDestroyed(JNIEnv*, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeSurfaceDestroyed");
  if (module) lotus::Check(lotusar_surface_destroyed(*module), "nativeSurfaceDestroyed", handle);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeContextLost(JNIEnv*, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeContextLost");
  if (module) lotus::Check(lotusar_context_lost(*module), "nativeContextLost", handle);
}

JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeContextRestored(JNIEnv*, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeContextRestored");
  if (!module) return JNI_FALSE;
  const int result = lotusar_context_restored(*module);
  lotus::Check(result, "nativeContextRestored", handle);
  return result == LOTUSAR_OK ? JNI_TRUE : JNI_FALSE;
}
// ==== end of the GPU renderer and the host's surface ====


}  // extern "C"
