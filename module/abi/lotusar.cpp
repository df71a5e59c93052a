// The C interface over Module: handles are ids into a table, so a stale handle is refused, never
// dereferenced. Every call enters its module's engine scope.
#include "lotusar/lotusar.h"

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "module/Module.h"
#include "module/abi/ModuleHandles.h"
#include "navigation/NavigationSettings.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/LocationService.h"
#include "platform/net/HttpClient.h"
#include "platform/host/JniJavaBridge.h"
#include "platform/render/SharedFont.h"

namespace {

using lotus::Module;

std::mutex gTableMutex;
std::map<std::uint32_t, std::shared_ptr<Module>> gModules;
std::uint32_t gNextId = 1;

// The call holds its own reference, so a destroy from another thread frees the module only after the
// call is done, and the table lock is not held while a frame runs.
template <typename F>
int WithModule(lotusar_module handle, F&& f) {
  std::shared_ptr<Module> module = lotus::FindModule(handle);
  if (!module) return LOTUSAR_ERR_INVALID_MODULE;
  return module->Run([&] { return f(*module); });
}

std::string Text(const char* s) { return s == nullptr ? std::string() : std::string(s); }

int SetNetLimit(lotusar_module module, const std::string& key, const char* value) {
  return WithModule(module, [&](Module&) {
    lotus::HttpClient& client = lotus::HttpClient::Current();
    lotus::HttpLimits limits = client.limits();
    if (std::optional<std::string> why = limits.Set(key, value)) {
      lotus::Log::Warning(lotus::Cat("lotusar_set_setting: ", *why));
      return LOTUSAR_ERR_INVALID_ARGUMENT;
    }
    client.SetLimits(limits);
    return LOTUSAR_OK;
  });
}


}  // namespace

std::shared_ptr<Module> lotus::FindModule(lotusar_module handle) {
  std::lock_guard lock(gTableMutex);
  auto it = gModules.find(handle.id);
  return it == gModules.end() ? nullptr : it->second;
}

extern "C" {

lotusar_module lotusar_create(const lotusar_desc* desc) {
  lotus::ModuleConfig config;
  if (desc != nullptr) {
    if (desc->assets_dir != nullptr) config.assetsDir = desc->assets_dir;
    if (desc->data_dir != nullptr) config.dataDir = desc->data_dir;
    if (desc->screen_width > 0) config.screenWidth = desc->screen_width;
    if (desc->screen_height > 0) config.screenHeight = desc->screen_height;
    if (desc->seed != 0) config.seed = desc->seed;
  }
  auto module = std::make_shared<Module>(config);
  std::lock_guard lock(gTableMutex);
  std::uint32_t id = gNextId++;
  if (gNextId == 0) gNextId = 1;
  gModules.emplace(id, std::move(module));
  return lotusar_module{id};
}

void lotusar_destroy(lotusar_module module) {
  std::shared_ptr<Module> doomed;
  {
    std::lock_guard lock(gTableMutex);
    auto it = gModules.find(module.id);
    if (it == gModules.end()) return;
    doomed = std::move(it->second);
    gModules.erase(it);
  }
  doomed.reset();
}

int lotusar_is_valid(lotusar_module module) {
  std::lock_guard lock(gTableMutex);
  return gModules.count(module.id) != 0 ? 1 : 0;
}

int lotusar_frame(lotusar_module module, double dt_seconds) {
  return WithModule(module, [&](Module& m) { return m.Frame(dt_seconds) ? LOTUSAR_OK : LOTUSAR_ERR_REENTRANT; });
}

int lotusar_send_message(lotusar_module module, const char* object, const char* operation, const char* text) {
  if (object == nullptr || operation == nullptr) return LOTUSAR_ERR_INVALID_ARGUMENT;
  return WithModule(module, [&](Module& m) {
    return m.PostHostCall(object, operation, Text(text)) ? LOTUSAR_OK : LOTUSAR_ERR_QUEUE_FULL;
  });
}

int lotusar_register_host_class(lotusar_module module, const char* class_name, const char* static_field,
                                lotusar_host_method_fn method, void* user) {
  if (class_name == nullptr || static_field == nullptr || method == nullptr) return LOTUSAR_ERR_INVALID_ARGUMENT;
  return WithModule(module, [&](Module& m) {
    m.UseLocalHost().RegisterHost(class_name, static_field,
                                  [method, user](const std::string& message) { method(user, message.c_str()); });
    return LOTUSAR_OK;
  });
}

int lotusar_use_jni(lotusar_module module, void* java_vm, void* class_loader) {
  if (java_vm == nullptr) return LOTUSAR_ERR_INVALID_ARGUMENT;
  return WithModule(module, [&](Module& m) {
    // A failure must not cross the C boundary: it becomes an error code and a log line.
    try {
      m.SetJavaBridge(std::make_shared<lotus::JniJavaBridge>(static_cast<JavaVM*>(java_vm),
                                                             static_cast<jobject>(class_loader)));
    } catch (const std::exception& e) {
      lotus::Log::Error(lotus::Cat("lotusar_use_jni: ", e.what()));
      return LOTUSAR_ERR_FAILED;
    }
    return LOTUSAR_OK;
  });
}

int lotusar_set_screen(lotusar_module module, int32_t width, int32_t height) {
  if (width < 1 || height < 1) return LOTUSAR_ERR_INVALID_ARGUMENT;
  return WithModule(module, [&](Module&) {
    lotus::Device::Current().SetScreenSize(width, height);
    return LOTUSAR_OK;
  });
}

int lotusar_set_device_orientation(lotusar_module module, int32_t orientation) {
  if (orientation < 0 || orientation > 6) return LOTUSAR_ERR_INVALID_ARGUMENT;
  return WithModule(module, [&](Module&) {
    lotus::Device::Current().SetOrientation(static_cast<lotus::DeviceOrientation>(orientation));
    return LOTUSAR_OK;
  });
}

int lotusar_set_device_model(lotusar_module module, const char* model) {
  return WithModule(module, [&](Module&) {
    lotus::Device::Current().SetModel(Text(model));
    return LOTUSAR_OK;
  });
}

int lotusar_set_location_enabled(lotusar_module module, int enabled) {
  if (enabled != 0 && enabled != 1) return LOTUSAR_ERR_INVALID_ARGUMENT;
  return WithModule(module, [&](Module&) {
    lotus::LocationService::Current().SetEnabledByUser(enabled == 1);
    return LOTUSAR_OK;
  });
}

int lotusar_push_location(lotusar_module module, double latitude, double longitude, double altitude,
                          float horizontal_accuracy_metres, double timestamp) {
  return WithModule(module, [&](Module&) {
    lotus::LocationService& service = lotus::LocationService::Current();
    const lotus::LocationServiceStatus status = service.status();
    // Checked here, not left to the service, whose refusal logs: a host passes on every fix.
    if (status != lotus::LocationServiceStatus::Initializing && status != lotus::LocationServiceStatus::Running)
      return LOTUSAR_ERR_FAILED;
    lotus::LocationInfo fix;
    fix.timestamp = timestamp;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.altitude = altitude;
    fix.horizontalAccuracy = horizontal_accuracy_metres;
    fix.verticalAccuracy = horizontal_accuracy_metres;
    service.PushFix(fix);
    return LOTUSAR_OK;
  });
}

int lotusar_set_setting(lotusar_module module, const char* key, const char* value) {
  if (key == nullptr || value == nullptr) return LOTUSAR_ERR_INVALID_ARGUMENT;
  const std::string k = key;
  if (k.starts_with("net.")) return SetNetLimit(module, k, value);
  if (k != "directions.base" && k != "directions.key") {
    lotus::Log::Warning(lotus::Cat("lotusar_set_setting: unknown setting \"", k, "\""));
    return LOTUSAR_ERR_INVALID_ARGUMENT;
  }
  return WithModule(module, [&](Module&) {
    lotus::NavigationSettings& settings = lotus::NavigationSettings::Current();
    if (k == "directions.base") settings.SetDirections(value, settings.directionsKey());
    else settings.SetDirections(settings.directionsBase(), value);
    return LOTUSAR_OK;
  });
}

int lotusar_set_font_files(const char* files) {
  lotus::SetFontFiles(lotus::SplitFontList(Text(files)));
  return LOTUSAR_OK;
}

void lotusar_set_log_sink(lotusar_log_fn sink, void* user) {
  if (sink == nullptr) {
    lotus::Log::SetSink({});
    return;
  }
  lotus::Log::SetSink([sink, user](lotus::LogLevel level, std::string_view line) {
    std::string text(line);
    sink(user, static_cast<int>(level), text.c_str());
  });
}

}  // extern "C"
