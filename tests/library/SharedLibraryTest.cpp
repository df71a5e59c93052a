// Loads liblotusar.so as a host app's loader does (by path, then each call by its exported name) and
// drives a module through it. The other test programs link the static libraries, so only this one
// shows that the library a phone loads holds a working module behind its export list. The library
// stays loaded, as an app's native libraries do.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lotusar/lotusar.h"

namespace {

template <typename Fn>
Fn* Exported(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  EXPECT_NE(symbol, nullptr) << name << " is not exported";
  return reinterpret_cast<Fn*>(symbol);
}

void Record(void* user, const char* message) { static_cast<std::vector<std::string>*>(user)->emplace_back(message); }

TEST(SharedLibraryTest, AHostOpensASceneAndHearsItLoadThroughTheExportedCalls) {
  void* library = dlopen(LOTUS_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* create = Exported<lotusar_module(const lotusar_desc*)>(library, "lotusar_create");
  auto* destroy = Exported<void(lotusar_module)>(library, "lotusar_destroy");
  auto* frame = Exported<int(lotusar_module, double)>(library, "lotusar_frame");
  auto* send = Exported<int(lotusar_module, const char*, const char*, const char*)>(library, "lotusar_send_message");
  auto* registerHost = Exported<int(lotusar_module, const char*, const char*, lotusar_host_method_fn, void*)>(
      library, "lotusar_register_host_class");
  ASSERT_FALSE(HasFailure());

  const std::string assets = LOTUS_SOURCE_DIR "/assets";
  const std::string data = std::filesystem::temp_directory_path().string();
  lotusar_desc desc{};
  desc.assets_dir = assets.c_str();
  desc.data_dir = data.c_str();
  const lotusar_module module = create(&desc);
  ASSERT_NE(module.id, 0u);
  std::vector<std::string> events;
  ASSERT_EQ(registerHost(module, "com.example.Host", "instance", Record, &events), LOTUSAR_OK);
  const char* channel = "UnityInterfaceManager";
  EXPECT_EQ(send(module, channel, "SetAndroidClassName", "com.example.Host"), LOTUSAR_OK);
  EXPECT_EQ(send(module, channel, "SetAndroidActivityName", "instance"), LOTUSAR_OK);
  EXPECT_EQ(send(module, channel, "UnityRecieveMessage", "OpenPhotoScene\\?/ "), LOTUSAR_OK);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(frame(module, 1.0 / 30), LOTUSAR_OK);
  destroy(module);
  EXPECT_NE(std::find(events.begin(), events.end(), "OnSceneLoaded\\?/ "), events.end());
  EXPECT_EQ(frame(module, 1.0 / 30), LOTUSAR_ERR_INVALID_MODULE) << "a destroyed module stays refused";
}

}  // namespace
