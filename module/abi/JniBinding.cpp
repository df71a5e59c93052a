// The natives of com.lotusar.LotusAR, over the C interface. Java strings cross as UTF-16 and are
// turned into UTF-8 here (never through GetStringUTFChars, whose modified UTF-8 spells characters
// beyond U+FFFF as two three-byte surrogates). A module handle crosses as its 32-bit id in a long.
#include <jni.h>

#include <algorithm>
#ifdef __ANDROID__
#include <android/native_window_jni.h>
#endif

#include <cstdint>
#include <vector>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "lotusar/lotusar.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/device/DeviceFeed.h"

namespace lotus {
namespace {

// A Java string argument as UTF-8; a null string stays null, for the C interface to judge. A string
// with an unpaired surrogate or a U+0000 is ill-formed (one log line): it would cross as something
// else, or be cut short at the NUL.
class Utf8Arg {
 public:
  // The UTF-16 units are checked before they are converted, and the converted text is a copy, so
  // the Java characters can be released at once. Afterwards text_ is set, or bad_ is set, or
  // neither, when the string was null or an exception is pending.
  Utf8Arg(JNIEnv* env, jstring text) {
    // After a failed conversion an exception is pending, and JNI allows no further string calls.
    if (text == nullptr || env->ExceptionCheck()) return;
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (units == nullptr) return;  // an OutOfMemoryError is pending and reaches the Java caller
    const std::u16string_view view(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
    if (!IsWellFormedUtf16(view) || view.find(u'\0') != std::u16string_view::npos) {
      Log::Warning("LotusAR: a string with an unpaired surrogate or a NUL character was refused");
      bad_ = true;
    } else {
      text_ = Utf16ToUtf8(view);
    }
    env->ReleaseStringChars(text, units);
  }
  // The pointer belongs to this object, so the Utf8Arg must outlive the C call that receives it.
  // An empty string gives a pointer to "", not null.
  const char* get() const { return text_ ? text_->c_str() : nullptr; }
  // Ill-formed, or an exception is pending: the call must not go on.
  bool bad(JNIEnv* env) const { return bad_ || env->ExceptionCheck(); }

 private:
  std::optional<std::string> text_;
  // Lets bad() tell a refused string from a null one; get() returns null for both.
  bool bad_ = false;
};

// A long that is not a 32-bit id must not be cut down to one: it could name another module.
std::optional<lotusar_module> ModuleOf(jlong handle, const char* method) {
  // 4294967297 would be cut down to 1, and -1 would become 4294967295; both are refused here. Zero
  // passes, for the C interface to judge.
  if (handle < 0 || handle > static_cast<jlong>(UINT32_MAX)) {
    Log::Error(Cat("LotusAR.", method, ": ", handle, " is not a module handle; ignored"));
    return std::nullopt;
  }
  return lotusar_module{static_cast<uint32_t>(handle)};
}

// Turns a C result into a log line, for natives whose Java return type cannot carry the code. It
// throws nothing in Java, and success is silent. A code without a text of its own reads "failed",
// with its number beside it.
void Check(int result, const char* method, jlong handle) {
  if (result == LOTUSAR_OK) return;
  const char* why = result == LOTUSAR_ERR_INVALID_MODULE     ? "no such module"
                    : result == LOTUSAR_ERR_INVALID_ARGUMENT ? "invalid argument"
                    : result == LOTUSAR_ERR_QUEUE_FULL       ? "the queue is full"
                    : result == LOTUSAR_ERR_OUT_OF_ORDER     ? "timestamp out of order"
                    : result == LOTUSAR_ERR_STATE            ? "contradicts an earlier input"
                    : result == LOTUSAR_ERR_REENTRANT        ? "called from inside a frame"
                                                             : "failed";
  Log::Warning(Cat("LotusAR.", method, " on module ", handle, ": ", why, " (", result, ")"));
}

// The app's class loader, one global reference per live module: the module's outbound calls may
// run on a natively attached thread, whose FindClass sees only the system loader.
std::mutex gLoadersMutex;
// Keyed by module id and guarded by gLoadersMutex. nativeCreate adds an entry and nativeDestroy
// takes it out; a module without a loader adds none, so a lookup may find nothing. The map owns
// its references: whoever removes or replaces one must delete it.
std::unordered_map<uint32_t, jobject> gLoaders;

// Returns a global reference that the caller must delete, or null. The module can exist without a
// loader, so a Java exception is cleared here; left pending, it would be thrown in the app when
// nativeCreate returned.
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
  // A local reference dies when the native call returns and is valid on this thread only; the
  // module needs the loader later and perhaps on another thread.
  jobject global = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
  return global;
}


// A Java array's elements for the length of a call (copied back never: the module only reads).
template <typename Array, typename T, T* (JNIEnv::*Get)(Array, jboolean*), void (JNIEnv::*Release)(Array, T*, jint)>
class Elements {
 public:
  // A null array, a pending exception or a failed Get leaves data_ null, which the other methods
  // treat as an empty array. The array reference is kept for the release and must stay valid as
  // long as this object lives.
  Elements(JNIEnv* env, Array array) : env_(env), array_(array) {
    if (array == nullptr || env->ExceptionCheck()) return;
    length_ = env->GetArrayLength(array);
    data_ = (env->*Get)(array, nullptr);
  }
  ~Elements() {
    // JNI_ABORT frees the elements without writing them back, which spares a copy when the VM
    // handed one out.
    if (data_ != nullptr) (env_->*Release)(array_, data_, JNI_ABORT);
  }
  // A copy would hold the same data_ and release it a second time.
  Elements(const Elements&) = delete;
  Elements& operator=(const Elements&) = delete;
  const T* data() const { return data_; }
  // length_ is set before Get runs, so after a failed Get it still holds the Java length; the test
  // on data_ keeps that length from travelling with a null pointer.
  jsize length() const { return data_ != nullptr ? length_ : 0; }
  // Null is given, or the array holds at least n.
  bool Holds(jsize n) const { return data_ != nullptr && length_ >= n; }

 private:
  JNIEnv* env_;
  Array array_;
  T* data_ = nullptr;
  jsize length_ = 0;
};
using Bytes = Elements<jbyteArray, jbyte, &JNIEnv::GetByteArrayElements, &JNIEnv::ReleaseByteArrayElements>;
using Floats = Elements<jfloatArray, jfloat, &JNIEnv::GetFloatArrayElements, &JNIEnv::ReleaseFloatArrayElements>;
using Ints = Elements<jintArray, jint, &JNIEnv::GetIntArrayElements, &JNIEnv::ReleaseIntArrayElements>;
using Shorts = Elements<jshortArray, jshort, &JNIEnv::GetShortArrayElements, &JNIEnv::ReleaseShortArrayElements>;

int Refuse(const char* method, const std::string& why) {
  Log::Warning(Cat("LotusAR.", method, ": ", why));
  return LOTUSAR_ERR_INVALID_ARGUMENT;
}

// Null covers three cases: no buffer, a buffer that is not direct (JNI has no address for it), and
// one smaller than `needed`. The memory stays the buffer's, so nothing is released afterwards.
const uint8_t* Direct(JNIEnv* env, jobject buffer, jlong needed) {
  if (buffer == nullptr) return nullptr;
  auto* bytes = static_cast<const uint8_t*>(env->GetDirectBufferAddress(buffer));
  return bytes != nullptr && env->GetDirectBufferCapacity(buffer) >= needed ? bytes : nullptr;
}

// Reads seven floats without a check; the caller must have proved the length, as nativePushArFrame
// does with Holds(7) and Holds(7 * n).
lotusar_pose PoseFrom(const jfloat* seven) {
  return lotusar_pose{{seven[0], seven[1], seven[2]}, {seven[3], seven[4], seven[5], seven[6]}};
}

}  // namespace
}  // namespace lotus

using lotus::Cat;
using lotus::Log;
using lotus::ModuleOf;
using lotus::Utf8Arg;
using lotus::Refuse;
using lotus::Direct;
using lotus::Bytes;
using lotus::Floats;
using lotus::Ints;
using lotus::Shorts;

extern "C" {

// Returns the module id as the handle, or 0 when a path is unusable or lotusar_create fails. Once
// the module exists, trouble with the VM or the class loader does not undo it: the app still gets
// its handle.
JNIEXPORT jlong JNICALL Java_com_lotusar_LotusAR_nativeCreate(JNIEnv* env, jclass binding, jstring assetsDir,
                                                              jstring dataDir, jint width, jint height,
                                                              jlong seed) {
  const Utf8Arg assets(env, assetsDir);
  const Utf8Arg data(env, dataDir);
  if (assets.bad(env) || data.bad(env)) return 0;
  lotusar_desc desc{};
  desc.assets_dir = assets.get();
  desc.data_dir = data.get();
  desc.screen_width = width;
  desc.screen_height = height;
  // Only the type changes: a negative Java seed keeps its 64 bits, so -1 becomes
  // 18446744073709551615.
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
  // `binding` is the class that declares these natives, so its loader is the one that can find the
  // app's classes.
  jobject loader = lotus::AppClassLoader(env, binding);
  if (loader != nullptr) {
    jobject stale = nullptr;
    {
      // The lock covers only the swap in the map. The old reference is deleted after it, so other
      // threads do not wait on a JNI call.
      std::lock_guard lock(lotus::gLoadersMutex);
      jobject& slot = lotus::gLoaders[module.id];
      stale = slot;  // left by a module of this id that was destroyed through the C interface
      slot = loader;
    }
    if (stale != nullptr) env->DeleteGlobalRef(stale);
  }
  // `loader` may be null here. A failure is logged, but the module is kept and its id is still
  // returned.
  lotus::Check(lotusar_use_jni(module, vm, loader), "nativeCreate", module.id);
  return module.id;
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeDestroy(JNIEnv* env, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeDestroy");
  if (!module) return;
  // The module goes first because its outbound calls may use the loader; deleting the reference
  // earlier could leave them with a dead one.
  lotusar_destroy(*module);
  jobject loader = nullptr;
  {
    std::lock_guard lock(lotus::gLoadersMutex);
    const auto it = lotus::gLoaders.find(module->id);
    // Normal for a module created without a loader and for a second destroy of the same id.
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
  // The strings are all converted first, so a message with one bad part is dropped whole. A null
  // string is not bad and goes on as a null pointer.
  if (objectName.bad(env) || operationName.bad(env) || argument.bad(env)) return;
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
  if (name.bad(env)) return;
  lotus::Check(lotusar_set_device_model(*module, name.get()), "nativeSetDeviceModel", handle);
}

JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeIsValid(JNIEnv*, jclass, jlong handle) {
  // Repeats ModuleOf's range test without its log line, because asking about an odd handle is an
  // ordinary question here, with the answer false.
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
  // LOTUSAR_ERR_FAILED ends here as a silent false; other failures have also left a line in the
  // log.
  return result == LOTUSAR_OK ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetSetting(JNIEnv* env, jclass, jlong handle, jstring key,
                                                                 jstring value) {
  const auto module = ModuleOf(handle, "nativeSetSetting");
  if (!module) return;
  const Utf8Arg name(env, key);
  const Utf8Arg text(env, value);
  if (name.bad(env) || text.bad(env)) return;
  lotus::Check(lotusar_set_setting(*module, name.get(), text.get()), "nativeSetSetting", handle);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSetFontFiles(JNIEnv* env, jclass, jstring files) {
  const Utf8Arg list(env, files);
  if (list.bad(env)) return;
  // The font list is not bound to a module, so the log line carries 0 in place of a handle.
  lotus::Check(lotusar_set_font_files(list.get()), "nativeSetFontFiles", 0);
}

// ---- the picture and the device's inputs: each returns the C call's code

#define LOTUS_MODULE_OR_RETURN(method)              \
  const auto module = ModuleOf(handle, method);      \
  if (!module) return LOTUSAR_ERR_INVALID_MODULE

// Returns {width, height}, or null when the handle is bad or the C call fails, so the Java caller
// must test for null. The macro above does not fit, because it returns an error code where an
// array is due.
JNIEXPORT jintArray JNICALL Java_com_lotusar_LotusAR_nativeGetScreen(JNIEnv* env, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeGetScreen");
  int32_t size[2] = {0, 0};
  if (!module || lotusar_get_screen(*module, &size[0], &size[1]) != LOTUSAR_OK) return nullptr;
  jintArray out = env->NewIntArray(2);
  if (out != nullptr) env->SetIntArrayRegion(out, 0, 2, reinterpret_cast<const jint*>(size));
  return out;
}

JNIEXPORT jstring JNICALL Java_com_lotusar_LotusAR_nativeGetScene(JNIEnv* env, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeGetScene");
  if (!module) return nullptr;
  // Without a buffer the call only reports the length in bytes, so the name takes two calls. For a
  // length of 4 the string gets 5 bytes, one of them for a terminator, and is cut back to 4 before
  // the conversion.
  const int length = lotusar_get_scene(*module, nullptr, 0);
  if (length < 0) return nullptr;
  std::string name(static_cast<std::size_t>(length) + 1, '\0');
  // Another length can mean that the scene changed between the two calls; null is returned then,
  // not a cut or padded name.
  if (lotusar_get_scene(*module, name.data(), static_cast<int32_t>(name.size())) != length) return nullptr;
  name.resize(static_cast<std::size_t>(length));
  const std::u16string units = lotus::Utf8ToUtf16(name);
  // Built from UTF-16 because NewStringUTF expects modified UTF-8, which differs from UTF-8 beyond
  // U+FFFF.
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeRender(JNIEnv* env, jclass, jlong handle, jobject buffer,
                                                             jint width, jint height, jint stride) {
  // The macro reads the parameter named `handle` and declares `module` for the lines below; a
  // handle out of range leaves the function at once. It suits only natives that return a result
  // code.
  LOTUS_MODULE_OR_RETURN("nativeRender");
  auto* bytes = buffer != nullptr ? static_cast<uint8_t*>(env->GetDirectBufferAddress(buffer)) : nullptr;
  const jlong capacity = buffer != nullptr ? env->GetDirectBufferCapacity(buffer) : -1;
  // The last row needs only its pixels, not a whole stride: 100 x 50 pixels with a stride of 512
  // need 512 * 49 + 400 = 25488 bytes. The 64-bit arithmetic keeps large sizes from overflowing,
  // and the earlier tests make sure that the factors are positive.
  if (bytes == nullptr || width < 1 || height < 1 || stride < 4LL * width ||
      capacity < static_cast<jlong>(stride) * (height - 1) + 4LL * width) {
    Log::Warning(Cat("LotusAR.nativeRender: the buffer is not direct or holds less than ", width, " x ", height,
                     " pixels in rows of ", stride, " bytes"));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  return lotusar_render(*module, bytes, width, height, stride);
}


JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetCameras(JNIEnv* env, jclass, jlong handle, jintArray facings) {
  LOTUS_MODULE_OR_RETURN("nativeSetCameras");
  const Ints list(env, facings);
  // A null array goes on as an empty list. An array that was given but could not be read is a
  // failure, so that it is not mistaken for an empty one.
  if (facings != nullptr && list.data() == nullptr) return LOTUSAR_ERR_FAILED;
  return lotusar_set_cameras(*module, reinterpret_cast<const int32_t*>(list.data()), list.length());
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushCameraRgba(JNIEnv* env, jclass, jlong handle, jbyteArray rgba,
                                                                     jint width, jint height, jint stride, jint rotation,
                                                                     jint facing, jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushCameraRgba");
  // Bad dimensions go to the C call with a null picture: it chooses the error code, and the array
  // is not touched. The size computed below relies on this test for positive factors.
  if (width < 1 || height < 1 || stride < 4LL * width) return lotusar_push_camera_rgba(*module, nullptr, width, height, stride, rotation, facing, timestamp);
  const Bytes pixels(env, rgba);
  // 640 x 480 pixels with a stride of 2624 need 2624 * 479 + 2560 = 1259456 bytes; the padding
  // after the last row is not asked for.
  const jlong needed = static_cast<jlong>(stride) * (height - 1) + 4LL * width;
  // The range test must come first: a Java array cannot hold more than INT32_MAX elements, and a
  // larger need would change its value in the cast to jsize.
  if (needed > INT32_MAX || !pixels.Holds(static_cast<jsize>(needed)))
    return Refuse("nativePushCameraRgba", Cat("the array holds fewer than ", width, " x ", height, " pixels"));
  return lotusar_push_camera_rgba(*module, reinterpret_cast<const uint8_t*>(pixels.data()), width, height, stride,
                                  rotation, facing, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushCameraNv21(JNIEnv* env, jclass, jlong handle, jbyteArray nv21,
                                                                     jint width, jint height, jint rotation, jint facing,
                                                                     jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushCameraNv21");
  // NV21 keeps one chroma pair for each 2 x 2 pixels, so odd sizes take the same way out as empty
  // ones.
  if (width < 1 || height < 1 || width % 2 != 0 || height % 2 != 0)
    return lotusar_push_camera_nv21(*module, nullptr, width, nullptr, width, width, height, rotation, facing, timestamp);
  const Bytes pixels(env, nv21);
  // One byte of Y per pixel and half as much chroma: 640 x 480 gives 307200 + 153600 = 460800.
  // Even sides make the division exact.
  const jlong needed = static_cast<jlong>(width) * height * 3 / 2;
  if (needed > INT32_MAX || !pixels.Holds(static_cast<jsize>(needed)))
    return Refuse("nativePushCameraNv21", Cat("the array holds fewer than the ", needed, " bytes of ", width, " x ", height));
  const auto* y = reinterpret_cast<const uint8_t*>(pixels.data());
  // The interleaved chroma follows the Y plane directly, at byte 307200 for 640 x 480. Its rows
  // are as long in bytes as those of Y, so width serves as both strides.
  return lotusar_push_camera_nv21(*module, y, width, y + static_cast<std::size_t>(width) * height, width, width, height,
                                  rotation, facing, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushCameraYuv420(JNIEnv* env, jclass, jlong handle, jobject y,
                                                                       jint yRowStride, jobject u, jobject v,
                                                                       jint uvRowStride, jint uvPixelStride, jint width,
                                                                       jint height, jint rotation, jint facing,
                                                                       jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushCameraYuv420");
  // A chroma pixel stride of 1 means tightly packed samples, 2 means that every second byte
  // belongs to the plane. Another layout goes to the C call without its planes, for the error
  // code.
  if (width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0 || yRowStride < width || uvRowStride < 1 ||
      (uvPixelStride != 1 && uvPixelStride != 2))
    return lotusar_push_camera_yuv420(*module, nullptr, yRowStride, nullptr, nullptr, uvRowStride, uvPixelStride, width,
                                      height, rotation, facing, timestamp);
  // Android's planes end at their last sample, not at a whole last row.
  const jlong yBytes = static_cast<jlong>(yRowStride) * (height - 1) + width;
  // For 640 x 480 with a row stride of 640 and a pixel stride of 2 this is 640 * 239 + 319 * 2 + 1
  // = 153599 bytes. Asking for 153600 would refuse a plane that ends at its last sample.
  const jlong uvBytes = static_cast<jlong>(uvRowStride) * (height / 2 - 1) + static_cast<jlong>(width / 2 - 1) * uvPixelStride + 1;
  const uint8_t* yp = Direct(env, y, yBytes);
  const uint8_t* up = Direct(env, u, uvBytes);
  const uint8_t* vp = Direct(env, v, uvBytes);
  if (yp == nullptr || up == nullptr || vp == nullptr)
    return Refuse("nativePushCameraYuv420", "a plane is not a direct buffer, or holds fewer bytes than its strides say");
  return lotusar_push_camera_yuv420(*module, yp, yRowStride, up, vp, uvRowStride, uvPixelStride, width, height, rotation,
                                    facing, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetCameraFov(JNIEnv*, jclass, jlong handle, jfloat h, jfloat v) {
  LOTUS_MODULE_OR_RETURN("nativeSetCameraFov");
  return lotusar_set_camera_fov(*module, h, v);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetArAvailability(JNIEnv*, jclass, jlong handle, jint availability) {
  LOTUS_MODULE_OR_RETURN("nativeSetArAvailability");
  return lotusar_set_ar_availability(*module, availability);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushArFrame(JNIEnv* env, jclass, jlong handle, jint tracking,
                                                                  jfloatArray cameraPose, jfloatArray projection,
                                                                  jobjectArray imageNames, jfloatArray imagePoses,
                                                                  jfloatArray imageSizes, jintArray imageStates,
                                                                  jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushArFrame");
  const jsize n = imageNames != nullptr ? env->GetArrayLength(imageNames) : 0;
  // Bounds n before 7 * n and 2 * n are computed and before the names are fetched.
  if (n > lotus::DeviceFeed::kMaxTrackedImages) return Refuse("nativePushArFrame", Cat(n, " tracked images"));
  const Floats camera(env, cameraPose), proj(env, projection), poses(env, imagePoses), sizes(env, imageSizes);
  const Ints states(env, imageStates);
  // The camera pose is required; the projection may be null, but one that is given must hold 16
  // floats. The image arrays matter only when n > 0, so a frame without images may pass null for
  // them.
  if (!camera.Holds(7) || (projection != nullptr && !proj.Holds(16)) ||
      (n > 0 && (!poses.Holds(7 * n) || !sizes.Holds(2 * n) || !states.Holds(n))))
    return Refuse("nativePushArFrame", "an array is missing or shorter than the frame needs");
  // The braces zero the frame, so without a projection those 16 floats stay 0.
  lotusar_ar_frame frame{};
  frame.tracking_state = tracking;
  frame.camera = lotus::PoseFrom(camera.data());
  if (projection != nullptr) std::copy(proj.data(), proj.data() + 16, frame.projection);
  frame.timestamp_ns = timestamp;
  std::vector<std::string> names;
  for (jsize i = 0; i < n; ++i) {
    auto name = static_cast<jstring>(env->GetObjectArrayElement(imageNames, i));
    const Utf8Arg text(env, name);
    // Each element is a new local reference, and the VM's room for them is limited, so it is freed
    // inside the loop. Utf8Arg has its own copy of the text by now.
    if (name != nullptr) env->DeleteLocalRef(name);
    // Null is refused here and not left to the C interface, because the std::string made below
    // needs real text.
    if (text.bad(env) || text.get() == nullptr) return Refuse("nativePushArFrame", "a tracked image has no usable name");
    names.emplace_back(text.get());
  }
  // The pointers are taken in a second loop because `names` may move its strings as it grows,
  // which would leave earlier c_str() pointers dangling.
  std::vector<lotusar_tracked_image> images(static_cast<std::size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    images[i].name = names[i].c_str();
    // Each image has seven pose floats and two size floats: image 2 takes poses 14 to 20 and sizes
    // 4 and 5.
    images[i].pose = lotus::PoseFrom(poses.data() + 7 * i);
    images[i].size_metres[0] = sizes.data()[2 * i];
    images[i].size_metres[1] = sizes.data()[2 * i + 1];
    images[i].tracking_state = states.data()[i];
  }
  frame.images = images.data();
  frame.image_count = n;
  // The frame points into `images` and `names`, which are gone once this function returns, so the
  // pointers hold only for the length of the call.
  return lotusar_push_ar_frame(*module, &frame);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetLocationState(JNIEnv*, jclass, jlong handle, jint state) {
  LOTUS_MODULE_OR_RETURN("nativeSetLocationState");
  return lotusar_set_location_state(*module, state);
}

// Takes two accuracies where nativePushLocation takes one, and returns the C code itself, so the
// Java side can see why a fix was not taken.
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushLocationFix(JNIEnv*, jclass, jlong handle, jdouble latitude,
                                                                      jdouble longitude, jdouble altitude, jfloat hAcc,
                                                                      jfloat vAcc, jdouble time) {
  LOTUS_MODULE_OR_RETURN("nativePushLocationFix");
  return lotusar_push_location_fix(*module, latitude, longitude, altitude, hAcc, vAcc, time);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushCompass(JNIEnv*, jclass, jlong handle, jfloat trueHeading,
                                                                  jfloat magneticHeading, jfloat accuracy, jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushCompass");
  return lotusar_push_compass(*module, trueHeading, magneticHeading, accuracy, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushGyroscope(JNIEnv*, jclass, jlong handle, jfloat qx, jfloat qy,
                                                                    jfloat qz, jfloat qw, jfloat rx, jfloat ry, jfloat rz,
                                                                    jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushGyroscope");
  return lotusar_push_gyroscope(*module, qx, qy, qz, qw, rx, ry, rz, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushAccelerometer(JNIEnv*, jclass, jlong handle, jfloat x, jfloat y,
                                                                        jfloat z, jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushAccelerometer");
  return lotusar_push_accelerometer(*module, x, y, z, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushTouch(JNIEnv*, jclass, jlong handle, jint finger, jint phase,
                                                                jfloat x, jfloat y, jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushTouch");
  return lotusar_push_touch(*module, finger, phase, x, y, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushKey(JNIEnv*, jclass, jlong handle, jint key, jboolean down,
                                                              jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushKey");
  return lotusar_push_key(*module, key, down ? 1 : 0, timestamp);
}

// Works like the names in nativePushArFrame: copy them all, then take the pointers. A null array
// counts as an empty list, and one unusable name refuses the whole list before the module is
// called.
JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetMicrophones(JNIEnv* env, jclass, jlong handle, jobjectArray names) {
  LOTUS_MODULE_OR_RETURN("nativeSetMicrophones");
  const jsize n = names != nullptr ? env->GetArrayLength(names) : 0;
  if (n > lotus::DeviceFeed::kMaxDevices) return Refuse("nativeSetMicrophones", Cat(n, " microphones"));
  std::vector<std::string> texts;
  for (jsize i = 0; i < n; ++i) {
    auto name = static_cast<jstring>(env->GetObjectArrayElement(names, i));
    const Utf8Arg text(env, name);
    if (name != nullptr) env->DeleteLocalRef(name);
    if (text.bad(env) || text.get() == nullptr) return Refuse("nativeSetMicrophones", "a microphone has no usable name");
    texts.emplace_back(text.get());
  }
  std::vector<const char*> list;
  for (const std::string& t : texts) list.push_back(t.c_str());
  return lotusar_set_microphones(*module, list.data(), n);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushMicrophoneFloat(JNIEnv* env, jclass, jlong handle,
                                                                          jfloatArray samples, jint count, jint rate,
                                                                          jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushMicrophoneFloat");
  const Floats sound(env, samples);
  // With a count of 0 the array may be null. An array longer than `count` is accepted, since a
  // recorder's buffer is often only partly filled; the count goes along with the pointer.
  if (count < 0 || (count > 0 && !sound.Holds(count)))
    return Refuse("nativePushMicrophoneFloat", Cat("the array holds fewer than ", count, " samples"));
  return lotusar_push_microphone_float(*module, sound.data(), count, rate, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativePushMicrophoneInt16(JNIEnv* env, jclass, jlong handle,
                                                                          jshortArray samples, jint count, jint rate,
                                                                          jlong timestamp) {
  LOTUS_MODULE_OR_RETURN("nativePushMicrophoneInt16");
  const Shorts sound(env, samples);
  // The count is in samples, not bytes: 480 samples need a short array of 480 elements, which is
  // 960 bytes.
  if (count < 0 || (count > 0 && !sound.Holds(count)))
    return Refuse("nativePushMicrophoneInt16", Cat("the array holds fewer than ", count, " samples"));
  return lotusar_push_microphone_int16(*module, sound.data(), count, rate, timestamp);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetFocus(JNIEnv*, jclass, jlong handle, jboolean focused) {
  LOTUS_MODULE_OR_RETURN("nativeSetFocus");
  return lotusar_set_focus(*module, focused ? 1 : 0);
}

JNIEXPORT jint JNICALL Java_com_lotusar_LotusAR_nativeSetPaused(JNIEnv*, jclass, jlong handle, jboolean paused) {
  LOTUS_MODULE_OR_RETURN("nativeSetPaused");
  return lotusar_set_paused(*module, paused ? 1 : 0);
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
    // Off Android `window` is still null here, so a surface object is refused there and only
    // off-screen surfaces can be set.
    if (window == nullptr) {
      lotus::Log::Warning("nativeSetSurface: the object is not a surface this platform can draw on");
      return JNI_FALSE;
    }
  }
  const int result = lotusar_set_surface(*module, window, width, height);
#ifdef __ANDROID__
  // ANativeWindow_fromSurface took a reference for this function, which has to be given back
  // whether or not the C call succeeded. It must come after that call, which needs the window
  // alive.
  if (window != nullptr) ANativeWindow_release(static_cast<ANativeWindow*>(window));  // the module holds its own
#endif
  lotus::Check(result, "nativeSetSurface", handle);
  return result == LOTUSAR_OK ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSurfaceDestroyed(JNIEnv*, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeSurfaceDestroyed");
  // The Java side gets no result here, so a failure shows only in the log.
  if (module) lotus::Check(lotusar_surface_destroyed(*module), "nativeSurfaceDestroyed", handle);
}

JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeContextLost(JNIEnv*, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeContextLost");
  if (module) lotus::Check(lotusar_context_lost(*module), "nativeContextLost", handle);
}

// Unlike nativeContextLost this reports back: false means that the handle was out of range or the
// C call failed, with a log line in both cases.
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeContextRestored(JNIEnv*, jclass, jlong handle) {
  const auto module = ModuleOf(handle, "nativeContextRestored");
  if (!module) return JNI_FALSE;
  const int result = lotusar_context_restored(*module);
  lotus::Check(result, "nativeContextRestored", handle);
  return result == LOTUSAR_OK ? JNI_TRUE : JNI_FALSE;
}
// ==== end of the GPU renderer and the host's surface ====


}  // extern "C"
