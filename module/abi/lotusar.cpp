// The C interface over Module: handles are ids into a table, so a stale handle is refused, never
// dereferenced. Nothing here runs module code on the caller's thread: frames and pictures take the
// module's frame lock, and everything else is checked here and queued for the next frame.
#include "lotusar/lotusar.h"

#include <jni.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "module/Module.h"
#include "module/abi/ModuleHandles.h"
#include "navigation/NavigationSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/device/Device.h"
#include "platform/device/LocationService.h"
#include "platform/net/HttpClient.h"
#include "platform/host/JniJavaBridge.h"
#include "platform/render/SharedFont.h"

namespace {

using lotus::FeedChange;
using lotus::FeedError;
using lotus::Module;
using lotus::Posting;

// Guards gModules and gNextId. It is held only for a lookup, an insertion or a removal, so a long
// frame in one module does not hold up calls on another.
std::mutex gTableMutex;
// The table owns one reference to each module, and a call in progress owns another. Taking an
// entry out makes its handle stale at once, while the module itself lives until the last reference
// goes.
std::map<std::uint32_t, std::shared_ptr<Module>> gModules;
// The id for the next module. It starts at 1 and skips 0 when it wraps, so no module is ever given
// handle id 0.
std::uint32_t gNextId = 1;

// The call holds its own reference, so a destroy from another thread frees the module only after the
// call is done, and the table lock is not held while a frame runs.
template <typename F>
int WithModule(lotusar_module handle, F&& f) {
  // This copy of the shared pointer is what keeps the module alive until f has returned.
  std::shared_ptr<Module> module = lotus::FindModule(handle);
  // f does not run for a stale handle. Callers that check their arguments before coming here
  // therefore report a bad argument first, even when the handle is stale too.
  if (!module) return LOTUSAR_ERR_INVALID_MODULE;
  return f(*module);
}

// The switch has no default label, so a compiler with switch warnings on can point out an
// enumerator added later. A value outside the list ends at LOTUSAR_ERR_FAILED.
int Code(FeedError error) {
  switch (error) {
    case FeedError::None: return LOTUSAR_OK;
    case FeedError::InvalidArgument: return LOTUSAR_ERR_INVALID_ARGUMENT;
    case FeedError::OutOfOrder: return LOTUSAR_ERR_OUT_OF_ORDER;
    case FeedError::State: return LOTUSAR_ERR_STATE;
  }
  return LOTUSAR_ERR_FAILED;
}

// One log line, naming the call and what it was given.
int Refuse(const char* call, const std::string& why) {
  lotus::Log::Warning(lotus::Cat(call, ": refused ", why));
  // The code is returned from here so that a caller can log and refuse in a single return
  // statement.
  return LOTUSAR_ERR_INVALID_ARGUMENT;
}

// A full queue is looked at first, so posting.error decides the result only when queueFull is
// false.
int Code(const Posting& posting) { return posting.queueFull ? LOTUSAR_ERR_QUEUE_FULL : Code(posting.error); }

// A device input: checked against the feed and queued in one step.
template <typename Check>
int Feed(lotusar_module handle, std::size_t bytes, Check&& check) {
  // The callbacks capture by reference, down to the locals of the C function that called, so they
  // rely on Submit running the check before it returns. The Posting that comes back carries the
  // verdict of the feed as well as that of the queue.
  return WithModule(handle, [&](Module& m) { return Code(m.Submit(bytes, [&] { return check(m.feed()); })); });
}

// A change of the module's own settings, run at the next frame.
template <typename Apply>
int Queue(lotusar_module handle, Apply&& apply, std::size_t bytes = 64) {
  // The change runs after the C call has returned, so apply must own what it uses. The callers
  // below capture numbers and strings by value for that reason. Those with a text pass its length
  // as bytes, the others keep the default of 64.
  return WithModule(handle, [&](Module& m) { return Code(m.Post(std::forward<Apply>(apply), bytes)); });
}

// A text the header allows: UTF-8 (a C string holds no NUL by its nature).
bool GoodText(const char* text, const char* call, const char* what) {
  // NULL is always refused here. A caller for which NULL has a meaning, such as the text of
  // lotusar_send_message, tests for it before calling.
  if (text == nullptr) {
    lotus::Log::Warning(lotus::Cat(call, ": no ", what));
    return false;
  }
  // The text has just failed the check, so it goes into the log line through SanitizeUtf8 and not
  // as raw bytes.
  if (!lotus::IsValidUtf8(text)) {
    lotus::Log::Warning(lotus::Cat(call, ": the ", what, " \"", lotus::SanitizeUtf8(text), "\" is not UTF-8"));
    return false;
  }
  return true;
}

// The rotation is read in the order x, y, z, w, the same order in which lotusar_push_gyroscope
// fills a Quaternion.
lotus::HostPose PoseOf(const lotusar_pose& p) {
  return {{p.position[0], p.position[1], p.position[2]}, lotus::Quaternion(p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3])};
}

// Building a std::string from NULL is undefined behaviour, so NULL is turned into an empty string
// first.
std::string Text(const char* s) { return s == nullptr ? std::string() : std::string(s); }

// Camera images go straight to the feed and not through Submit like the other device inputs. The
// result is still translated by Code, so the host sees the same set of error codes.
int PushCamera(lotusar_module module, const lotus::CameraImage& image, int64_t timestamp_ns) {
  return WithModule(module, [&](Module& m) { return Code(m.feed().PushCamera(image, timestamp_ns)); });
}
// Fills what the three camera formats have in common. The caller must still set the planes and row
// strides its format uses, and the planes stay pointers into the host's buffers, as no pixel is
// copied here.
lotus::CameraImage Image(lotus::CameraPixels pixels, int32_t width, int32_t height, int32_t rotation) {
  lotus::CameraImage image;
  image.pixels = pixels;
  image.width = width;
  image.height = height;
  image.rotationDegrees = rotation;
  return image;
}
// Runs before the handle is looked up, so a wrong facing is an invalid argument even for a stale
// handle.
bool GoodFacing(int32_t facing) {
  if (facing == LOTUSAR_CAMERA_BACK || facing == LOTUSAR_CAMERA_FRONT) return true;
  lotus::Log::Warning(lotus::Cat("camera frame refused: facing ", facing, " is neither back (0) nor front (1)"));
  return false;
}

// Shared by the float and int16 entry points, which differ only in toFloat. The samples are
// converted into a vector of our own on the caller's thread, so the host may reuse its buffer as
// soon as the call returns.
template <typename Sample, typename ToFloat>
int PushSound(lotusar_module module, const Sample* samples, int32_t count, int32_t rate, int64_t ts, ToFloat&& toFloat) {
  // The highest sample rate also serves as the cap on the count, so one call carries at most one
  // second of sound at that rate. The cap is tested before the vector is allocated. A count of 0
  // is let through, even with a NULL pointer.
  if (count < 0 || (count > 0 && samples == nullptr) || count > lotus::DeviceFeed::kMaxSampleRate) {
    lotus::Log::Warning(lotus::Cat("microphone sound refused: ", count, " samples", samples == nullptr ? " at NULL" : ""));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  std::vector<float> sound(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) sound[static_cast<std::size_t>(i)] = toFloat(samples[i]);
  // Taken while the vector is still full, since the check moves it into the feed. 480 samples
  // count as 1920 bytes, whichever format the host sent.
  const std::size_t bytes = sound.size() * sizeof(float);
  return Feed(module, bytes, [&](lotus::DeviceFeed& f) { return f.MicrophoneSamples(std::move(sound), rate, ts); });
}

// The limits are checked on the caller's thread, so a bad value is refused at once, and applied on
// the module's thread like every other setting, where the web requests read them.
int SetNetLimit(lotusar_module module, const std::string& key, const char* value) {
  // A scratch object that only tries the value out: Set returns a reason when it refuses. The
  // limits in use are not touched on this thread.
  lotus::HttpLimits check;
  if (std::optional<std::string> why = check.Set(key, value)) {
    lotus::Log::Warning(lotus::Cat("lotusar_set_setting: ", *why));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  // The host's string may be gone by the next frame, so the queued change carries its own copy.
  std::string v = value;
  // Read before v is moved into the lambda, after which its size would no longer be that of the
  // value.
  const std::size_t bytes = v.size();
  return Queue(module, [key, v = std::move(v)] {
    lotus::HttpClient& client = lotus::HttpClient::Current();
    // The current limits are read when the change runs, not when it is queued. Two changes queued
    // for the same frame therefore build on each other, and limits that were not named keep their
    // values.
    lotus::HttpLimits limits = client.limits();
    limits.Set(key, v);
    client.SetLimits(limits);
  }, bytes);
}

}  // namespace

// The pointer is copied while the lock is held, so a destroy on another thread cannot free the
// module between the lookup and the caller's first use of it.
std::shared_ptr<Module> lotus::FindModule(lotusar_module handle) {
  std::lock_guard lock(gTableMutex);
  auto it = gModules.find(handle.id);
  return it == gModules.end() ? nullptr : it->second;
}

extern "C" {

// A NULL desc gives a module with the defaults of ModuleConfig. A field left NULL or zero keeps
// its default too, as does a negative screen size, so a host can zero the struct and fill in only
// what it needs.
lotusar_module lotusar_create(const lotusar_desc* desc) {
  lotus::ModuleConfig config;
  if (desc != nullptr) {
    if (desc->assets_dir != nullptr) config.assetsDir = desc->assets_dir;
    if (desc->data_dir != nullptr) config.dataDir = desc->data_dir;
    if (desc->screen_width > 0) config.screenWidth = desc->screen_width;
    if (desc->screen_height > 0) config.screenHeight = desc->screen_height;
    // 0 stands for no seed given, so a host cannot ask for a seed of 0 itself.
    if (desc->seed != 0) config.seed = desc->seed;
  }
  // Built before the lock is taken, so a slow start does not block calls on other modules.
  auto module = std::make_shared<Module>(config);
  std::lock_guard lock(gTableMutex);
  std::uint32_t id = gNextId++;
  // The counter is unsigned and wraps from 4294967295 to 0, which is stepped over to 1.
  if (gNextId == 0) gNextId = 1;
  gModules.emplace(id, std::move(module));
  return lotusar_module{id};
}

// An unknown or already destroyed handle is ignored, so destroying twice does nothing the second
// time.
void lotusar_destroy(lotusar_module module) {
  // Declared outside the locked block so that the module's destructor, if this is the last
  // reference, runs without the table lock. Inside it, every other call would wait for the
  // teardown, and a lookup made by the destructor would lock the mutex twice on one thread.
  std::shared_ptr<Module> doomed;
  {
    std::lock_guard lock(gTableMutex);
    auto it = gModules.find(module.id);
    if (it == gModules.end()) return;
    doomed = std::move(it->second);
    gModules.erase(it);
  }
  // Drops the table's reference only. If another thread is inside a call on this module, that call
  // frees it when it ends.
  doomed.reset();
}

// Returns 1 or 0, not an error code. The answer holds only for that moment when other threads may
// destroy modules, so it does not replace checking the result of each call.
int lotusar_is_valid(lotusar_module module) {
  std::lock_guard lock(gTableMutex);
  return gModules.count(module.id) != 0 ? 1 : 0;
}

int lotusar_frame(lotusar_module module, double dt_seconds) {
  // Frame answers false when it is refused, which the host sees as a reentrant call.
  return WithModule(module, [&](Module& m) { return m.Frame(dt_seconds) ? LOTUSAR_OK : LOTUSAR_ERR_REENTRANT; });
}

// The object and operation names are required, while a NULL text is allowed and sent as an empty
// string. All three are checked before the handle, and nothing is posted if one of them is bad.
int lotusar_send_message(lotusar_module module, const char* object, const char* operation, const char* text) {
  if (!GoodText(object, "lotusar_send_message", "object name") ||
      !GoodText(operation, "lotusar_send_message", "operation name") ||
      (text != nullptr && !GoodText(text, "lotusar_send_message", "text")))
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  return WithModule(module, [&](Module& m) {
    return m.PostHostCall(object, operation, text == nullptr ? std::string() : std::string(text)) ? LOTUSAR_OK
                                                                                                  : LOTUSAR_ERR_QUEUE_FULL;
  });
}

int lotusar_register_host_class(lotusar_module module, const char* class_name, const char* static_field,
                                lotusar_host_method_fn method, void* user) {
  if (method == nullptr || !GoodText(class_name, "lotusar_register_host_class", "class name") ||
      !GoodText(static_field, "lotusar_register_host_class", "field name"))
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  // The bridge is built completely on the caller's thread and handed over at the next frame, so
  // the module never sees it without its registered class.
  auto host = std::make_shared<lotus::LocalJavaBridge>();
  // method and user are kept as plain pointers. The host must keep what user points to alive for
  // as long as the module may call the method, and should copy the message if it needs it after
  // its callback returns.
  host->RegisterHost(class_name, static_field, [method, user](const std::string& message) { method(user, message.c_str()); });
  // m is captured by reference and not as a shared pointer, because a shared pointer held in the
  // module's own queue would keep the module alive.
  return WithModule(module, [&](Module& m) { return Code(m.Post([&m, host] { m.UseLocalHost(host); })); });
}

// Only the VM is required here. A NULL class_loader is passed on to JniJavaBridge as it is.
int lotusar_use_jni(lotusar_module module, void* java_vm, void* class_loader) {
  if (java_vm == nullptr) return Refuse("lotusar_use_jni", "a NULL Java VM");
  return WithModule(module, [&](Module& m) -> int {
    // A failure must not cross the C boundary: it becomes an error code and a log line.
    std::shared_ptr<lotus::JavaBridge> bridge;
    try {
      // Constructed now and not inside the queued change, so that a failure can be returned from
      // this very call instead of surfacing in a later frame.
      bridge = std::make_shared<lotus::JniJavaBridge>(static_cast<JavaVM*>(java_vm), static_cast<jobject>(class_loader));
    } catch (const std::exception& e) {
      lotus::Log::Error(lotus::Cat("lotusar_use_jni: ", e.what()));
      return LOTUSAR_ERR_FAILED;
    }
    return Code(m.Post([&m, bridge] { m.SetJavaBridge(bridge); }));
  });
}

// The size is copied into the change and reaches the Device at the next frame. Both sides must be
// at least 1.
int lotusar_set_screen(lotusar_module module, int32_t width, int32_t height) {
  if (width < 1 || height < 1) return Refuse("lotusar_set_screen", lotus::Cat("a screen of ", width, " x ", height));
  return Queue(module, [=] { lotus::Device::Current().SetScreenSize(width, height); });
}

// Either pointer may be NULL if the host wants only the other side. A size just given to
// lotusar_set_screen is still waiting in the queue and is not to be expected here before a frame
// has run.
int lotusar_get_screen(lotusar_module module, int32_t* width, int32_t* height) {
  return WithModule(module, [&](Module& m) {
    if (width != nullptr) *width = m.shownWidth();
    if (height != nullptr) *height = m.shownHeight();
    return LOTUSAR_OK;
  });
}

// Returns the length of the scene name without its terminator, whether or not it was copied, so a
// call with NULL and capacity 0 asks for the size needed. The name is never cut short: it is
// written whole or left out.
int lotusar_get_scene(lotusar_module module, char* name, int32_t capacity) {
  if (capacity < 0 || (name == nullptr && capacity > 0))
    return Refuse("lotusar_get_scene", lotus::Cat("a buffer of ", capacity, " bytes at ", name == nullptr ? "NULL" : "a pointer"));
  return WithModule(module, [&](Module& m) {
    const std::string scene = m.sceneName();
    // Strictly less, to leave a byte for the terminator. A name of 4 bytes needs a capacity of 5.
    // With 4, name becomes an empty string and 4 is returned, which tells the host that its buffer
    // was too small.
    const bool fits = scene.size() < static_cast<std::size_t>(capacity);
    if (fits) std::copy(scene.begin(), scene.end(), name);
    if (capacity > 0) name[fits ? scene.size() : 0] = '\0';
    return static_cast<int>(scene.size());
  });
}

int lotusar_set_device_orientation(lotusar_module module, int32_t orientation) {
  // The range is checked before the number is cast to DeviceOrientation, so the cast in the change
  // only sees 0 to 6.
  if (orientation < 0 || orientation > 6)
    return Refuse("lotusar_set_device_orientation", lotus::Cat("orientation ", orientation, " (0 to 6)"));
  return Queue(module, [=] { lotus::Device::Current().SetOrientation(static_cast<lotus::DeviceOrientation>(orientation)); });
}

// A NULL model is allowed and sets an empty name, whereas a text that is not UTF-8 is refused.
int lotusar_set_device_model(lotusar_module module, const char* model) {
  if (model != nullptr && !GoodText(model, "lotusar_set_device_model", "model")) return LOTUSAR_ERR_INVALID_ARGUMENT;
  std::string name = model == nullptr ? std::string() : std::string(model);
  const std::size_t bytes = name.size();
  // The lambda is mutable so that it can move its name on to the Device, which also means it is
  // good for one run only.
  return Queue(module, [name = std::move(name)]() mutable { lotus::Device::Current().SetModel(std::move(name)); }, bytes);
}

int lotusar_set_location_enabled(lotusar_module module, int enabled) {
  // Values other than 0 and 1 are refused and not read as true, so a wrong argument shows up in
  // the log.
  if (enabled != 0 && enabled != 1) return Refuse("lotusar_set_location_enabled", lotus::Cat(enabled, " (0 or 1)"));
  return Queue(module, [=] { lotus::LocationService::Current().SetEnabledByUser(enabled == 1); });
}

// Has a single accuracy, which is passed for both the horizontal and the vertical one.
// lotusar_push_location_fix takes the two apart and does not ask first whether fixes are being
// taken.
int lotusar_push_location(lotusar_module module, double latitude, double longitude, double altitude,
                          float horizontal_accuracy_metres, double timestamp) {
  return WithModule(module, [&](Module& m) -> int {
    // As the last frame left the service: a host passes on every fix, most while it does not run.
    if (!m.locationTakesFixes()) return LOTUSAR_ERR_FAILED;
    return Code(m.Submit(64, [&] {
      return m.feed().LocationFix(latitude, longitude, altitude, horizontal_accuracy_metres, horizontal_accuracy_metres,
                                  timestamp);
    }));
  });
}

int lotusar_set_setting(lotusar_module module, const char* key, const char* value) {
  if (key == nullptr || value == nullptr) return Refuse("lotusar_set_setting", "a NULL key or value");
  if (!GoodText(key, "lotusar_set_setting", "key") || !GoodText(value, "lotusar_set_setting", "value"))
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  const std::string k = key;
  // Keys starting with net. are handed on whole, prefix included, and HttpLimits decides which of
  // them exist.
  if (k.starts_with("net.")) return SetNetLimit(module, k, value);
  if (k != "directions.base" && k != "directions.key") {
    lotus::Log::Warning(lotus::Cat("lotusar_set_setting: unknown setting \"", k, "\""));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  std::string v = value;
  const std::size_t bytes = v.size();
  return Queue(module, [k, v = std::move(v)] {
    lotus::NavigationSettings& settings = lotus::NavigationSettings::Current();
    // SetDirections takes base and key together, so the half that was not named is read back and
    // passed again. This happens when the change runs, so a base and a key set one after the other
    // before the same frame both take effect.
    if (k == "directions.base") settings.SetDirections(v, settings.directionsKey());
    else settings.SetDirections(settings.directionsBase(), v);
  }, bytes);
}

int lotusar_render(lotusar_module module, uint8_t* rgba, int32_t width, int32_t height, int32_t stride_bytes) {
  // A row may be longer than its pixels but not shorter: a width of 100 needs a stride of at least
  // 400. The product is computed in 64 bits because 4 times a width of 600000000 does not fit in
  // 32.
  if (rgba == nullptr || width < 1 || height < 1 || stride_bytes < 4 * static_cast<int64_t>(width)) {
    lotus::Log::Warning(lotus::Cat("lotusar_render: refused a buffer of ", width, " x ", height, " with rows of ",
                                   stride_bytes, " bytes", rgba == nullptr ? " at NULL" : ""));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  return WithModule(module, [&](Module& m) -> int {
    switch (m.RenderInto(rgba, width, height, stride_bytes)) {
      case Module::PictureResult::Drawn: return LOTUSAR_OK;
      case Module::PictureResult::Reentrant: return LOTUSAR_ERR_REENTRANT;
      // Leaves the switch for the log line below, which names both sizes so the host can see that
      // its buffer does not match the screen.
      case Module::PictureResult::WrongSize: break;
    }
    lotus::Log::Warning(lotus::Cat("lotusar_render: a buffer of ", width, " x ", height, " for a screen of ",
                                   m.shownWidth(), " x ", m.shownHeight()));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  });
}

int lotusar_set_cameras(lotusar_module module, const int32_t* facings, int32_t count) {
  if (count < 0 || (count > 0 && facings == nullptr))
    return Refuse("lotusar_set_cameras", lotus::Cat(count, " cameras", facings == nullptr ? " at NULL" : ""));
  // Copied into a list of our own before the feed checks it. A count of 0, with or without a
  // pointer, gives an empty list.
  const std::vector<int> list(facings, facings + count);
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.Cameras(list); });
}


// RGBA has a single plane, so only the first plane and stride are set.
int lotusar_push_camera_rgba(lotusar_module module, const uint8_t* rgba, int32_t width, int32_t height,
                             int32_t stride_bytes, int32_t rotation_degrees, int32_t facing, int64_t timestamp_ns) {
  if (!GoodFacing(facing)) return LOTUSAR_ERR_INVALID_ARGUMENT;
  lotus::CameraImage image = Image(lotus::CameraPixels::Rgba, width, height, rotation_degrees);
  image.plane[0] = rgba;
  image.rowStride[0] = stride_bytes;
  return PushCamera(module, image, timestamp_ns);
}

// NV21 has two planes: full-size luma, then a half-size plane with V and U interleaved, V first.
// The third plane stays unset.
int lotusar_push_camera_nv21(lotusar_module module, const uint8_t* y, int32_t y_stride, const uint8_t* vu,
                             int32_t vu_stride, int32_t width, int32_t height, int32_t rotation_degrees,
                             int32_t facing, int64_t timestamp_ns) {
  if (!GoodFacing(facing)) return LOTUSAR_ERR_INVALID_ARGUMENT;
  lotus::CameraImage image = Image(lotus::CameraPixels::Nv21, width, height, rotation_degrees);
  image.plane[0] = y;
  image.plane[1] = vu;
  image.rowStride[0] = y_stride;
  image.rowStride[1] = vu_stride;
  return PushCamera(module, image, timestamp_ns);
}

// U and V share one row stride. The pixel stride is the step from one chroma sample to the next, 1
// for separate planes and 2 for interleaved ones, so both layouts fit this call.
int lotusar_push_camera_yuv420(lotusar_module module, const uint8_t* y, int32_t y_row_stride, const uint8_t* u,
                               const uint8_t* v, int32_t uv_row_stride, int32_t uv_pixel_stride, int32_t width,
                               int32_t height, int32_t rotation_degrees, int32_t facing, int64_t timestamp_ns) {
  if (!GoodFacing(facing)) return LOTUSAR_ERR_INVALID_ARGUMENT;
  lotus::CameraImage image = Image(lotus::CameraPixels::Yuv420, width, height, rotation_degrees);
  image.plane[0] = y;
  image.plane[1] = u;
  image.plane[2] = v;
  image.rowStride[0] = y_row_stride;
  image.rowStride[1] = uv_row_stride;
  image.rowStride[2] = uv_row_stride;
  image.uvPixelStride = uv_pixel_stride;
  return PushCamera(module, image, timestamp_ns);
}

int lotusar_set_camera_fov(lotusar_module module, float horizontal_degrees, float vertical_degrees) {
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.CameraFieldOfView(horizontal_degrees, vertical_degrees); });
}

int lotusar_set_ar_availability(lotusar_module module, int32_t availability) {
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.ARAvailability(availability); });
}

int lotusar_push_ar_frame(lotusar_module module, const lotusar_ar_frame* frame) {
  // The frame pointer is tested first, as the later conditions read through it. No images is a
  // valid count, and the images pointer may then be NULL.
  if (frame == nullptr || frame->image_count < 0 || (frame->image_count > 0 && frame->images == nullptr)) {
    lotus::Log::Warning("lotusar_push_ar_frame: no frame, or images missing for its count");
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  // The count is held to the limit before the loop, so an absurd number does not make us read and
  // copy that many entries.
  if (frame->image_count > lotus::DeviceFeed::kMaxTrackedImages) {
    lotus::Log::Warning(lotus::Cat("lotusar_push_ar_frame: ", frame->image_count, " tracked images (at most ",
                                   lotus::DeviceFeed::kMaxTrackedImages, ")"));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  // The host's struct is copied into this one here, names included, so the check below works on
  // our own data.
  lotus::HostARFrame host;
  host.tracking = static_cast<lotus::HostTracking>(frame->tracking_state);
  host.camera = PoseOf(frame->camera);
  std::copy(std::begin(frame->projection), std::end(frame->projection), std::begin(host.projection));
  host.timestampNs = frame->timestamp_ns;
  for (int32_t i = 0; i < frame->image_count; ++i) {
    const lotusar_tracked_image& image = frame->images[i];
    // One bad name refuses the whole frame. Nothing has been queued by then, so the module never
    // gets a frame with some of its images missing.
    if (!GoodText(image.name, "lotusar_push_ar_frame", "tracked image's name")) return LOTUSAR_ERR_INVALID_ARGUMENT;
    host.images.push_back({image.name, PoseOf(image.pose), {image.size_metres[0], image.size_metres[1]},
                           static_cast<lotus::HostTracking>(image.tracking_state)});
  }
  return Feed(module, 128, [&](lotus::DeviceFeed& f) { return f.ARFrame(host); });
}

int lotusar_set_location_state(lotusar_module module, int32_t state) {
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.LocationState(state); });
}

int lotusar_push_location_fix(lotusar_module module, double latitude, double longitude, double altitude,
                              float horizontal_accuracy_metres, float vertical_accuracy_metres, double time_seconds) {
  // Latitude, longitude and the rest are not checked here. The feed judges them, and its verdict
  // comes back through Code.
  return Feed(module, 64, [&](lotus::DeviceFeed& f) {
    return f.LocationFix(latitude, longitude, altitude, horizontal_accuracy_metres, vertical_accuracy_metres, time_seconds);
  });
}

int lotusar_push_compass(lotusar_module module, float true_heading_degrees, float magnetic_heading_degrees,
                         float accuracy_degrees, int64_t timestamp_ns) {
  return Feed(module, 64, [&](lotus::DeviceFeed& f) {
    return f.Compass(true_heading_degrees, magnetic_heading_degrees, accuracy_degrees, timestamp_ns);
  });
}

// Takes the attitude as a quaternion, x to w, together with the rotation rate around each axis, so
// both reach the feed under one timestamp.
int lotusar_push_gyroscope(lotusar_module module, float qx, float qy, float qz, float qw, float rate_x, float rate_y,
                           float rate_z, int64_t timestamp_ns) {
  return Feed(module, 64, [&](lotus::DeviceFeed& f) {
    return f.Gyroscope(lotus::Quaternion(qx, qy, qz, qw), lotus::Vector3{rate_x, rate_y, rate_z}, timestamp_ns);
  });
}

int lotusar_push_accelerometer(lotusar_module module, float x, float y, float z, int64_t timestamp_ns) {
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.Accelerometer(lotus::Vector3{x, y, z}, timestamp_ns); });
}

int lotusar_push_touch(lotusar_module module, int32_t finger_id, int32_t phase, float x, float y, int64_t timestamp_ns) {
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.Touch(finger_id, phase, x, y, timestamp_ns); });
}

int lotusar_push_key(lotusar_module module, int32_t key, int32_t down, int64_t timestamp_ns) {
  // Only 0 and 1 are accepted, so that the comparison below cannot turn another number into a key
  // release.
  if (down != 0 && down != 1) return Refuse("lotusar_push_key", lotus::Cat("down ", down, " (0 or 1)"));
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.Key(key, down == 1, timestamp_ns); });
}

int lotusar_set_microphones(lotusar_module module, const char* const* names, int32_t count) {
  if (count < 0 || (count > 0 && names == nullptr))
    return Refuse("lotusar_set_microphones", lotus::Cat(count, " microphones", names == nullptr ? " at NULL" : ""));
  if (count > lotus::DeviceFeed::kMaxDevices) {
    lotus::Log::Warning(lotus::Cat("lotusar_set_microphones: ", count, " microphones (at most ", lotus::DeviceFeed::kMaxDevices, ")"));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  std::vector<std::string> list;
  for (int32_t i = 0; i < count; ++i) {
    // A NULL entry is refused here too. As with tracked images, one bad name refuses the whole
    // list and the earlier one stays in force.
    if (!GoodText(names[i], "lotusar_set_microphones", "microphone name")) return LOTUSAR_ERR_INVALID_ARGUMENT;
    list.emplace_back(names[i]);
  }
  // The list is moved out, which is fine only because the check runs once and the list is not used
  // afterwards.
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.Microphones(std::move(list)); });
}


int lotusar_push_microphone_float(lotusar_module module, const float* samples, int32_t count, int32_t sample_rate,
                                  int64_t timestamp_ns) {
  // Float samples are passed through unchanged, neither scaled nor clamped here.
  return PushSound(module, samples, count, sample_rate, timestamp_ns, [](float s) { return s; });
}

// Dividing by 32768 maps the full range to -1 up to just under 1: -32768 becomes -1, 16384 becomes
// 0.5 and 32767 about 0.99997.
int lotusar_push_microphone_int16(lotusar_module module, const int16_t* samples, int32_t count, int32_t sample_rate,
                                  int64_t timestamp_ns) {
  return PushSound(module, samples, count, sample_rate, timestamp_ns,
                   [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
}

int lotusar_set_focus(lotusar_module module, int focused) {
  if (focused != 0 && focused != 1) return Refuse("lotusar_set_focus", lotus::Cat(focused, " (0 or 1)"));
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.Focus(focused == 1); });
}

int lotusar_set_paused(lotusar_module module, int paused) {
  if (paused != 0 && paused != 1) return Refuse("lotusar_set_paused", lotus::Cat(paused, " (0 or 1)"));
  return Feed(module, 64, [&](lotus::DeviceFeed& f) { return f.Paused(paused == 1); });
}

// Takes no module handle, so the setting is not tied to one module and takes effect without
// waiting for a frame. NULL is treated as an empty list text.
int lotusar_set_font_files(const char* files) {
  lotus::SetFontFiles(lotus::SplitFontList(Text(files)));
  return LOTUSAR_OK;
}

// Like the font files, the sink belongs to no single module. A NULL sink clears the one set
// before. The user pointer is kept as it is and must stay valid until the sink is replaced.
void lotusar_set_log_sink(lotusar_log_fn sink, void* user) {
  if (sink == nullptr) {
    lotus::Log::SetSink({});
    return;
  }
  lotus::Log::SetSink([sink, user](lotus::LogLevel level, std::string_view line) {
    // A string_view need not end in NUL, so the line is copied to get a C string. The copy dies
    // when this lambda returns, so the host must not keep the pointer.
    std::string text(line);
    sink(user, static_cast<int>(level), text.c_str());
  });
}

}  // extern "C"
