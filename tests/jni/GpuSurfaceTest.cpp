// The GPU renderer's calls from Java: an app sets the renderer and its surface, goes to the background
// and comes back, and takes its surface away, all through the natives of com.lotusar.LotusAR.
#include <gtest/gtest.h>

#include "jni/JniTest.h"
#include "lotusar/lotusar.h"
#include "module/Module.h"
#include "module/RendererChoice.h"
#include "module/abi/ModuleHandles.h"
#include "platform/render/gles/GlesBackend.h"

extern "C" {
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeFrame(JNIEnv*, jclass, jlong, jdouble);
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeIsValid(JNIEnv*, jclass, jlong);
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeSetRenderer(JNIEnv*, jclass, jlong, jstring);
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeSetSurface(JNIEnv*, jclass, jlong, jobject, jint, jint);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeSurfaceDestroyed(JNIEnv*, jclass, jlong);
JNIEXPORT void JNICALL Java_com_lotusar_LotusAR_nativeContextLost(JNIEnv*, jclass, jlong);
JNIEXPORT jboolean JNICALL Java_com_lotusar_LotusAR_nativeContextRestored(JNIEnv*, jclass, jlong);
}

namespace lotus::jnitest {
namespace {

// Pastes the method's name onto the exported function's name, so that the Java name and the native
// address can't drift apart. The casts are needed because JNINativeMethod's strings are plain char
// pointers.
#define LOTUS_NATIVE(name, signature) \
  {const_cast<char*>(#name), const_cast<char*>(signature), reinterpret_cast<void*>(&Java_com_lotusar_LotusAR_##name)}

TEST_F(JniTest, AnAppsGpuLifeGoesThroughTheBinding) {
  std::string error;
  // Only a probe for OpenGL ES 3: the result isn't kept, and a machine without it skips the test
  // before any class is loaded.
  if (!GlesContext::Create(&error)) GTEST_SKIP() << "no OpenGL ES 3 here (" << error << ")";
  jclass binding = AppClass("com.lotusar.LotusAR");
  ASSERT_NE(binding, nullptr);
  JNINativeMethod natives[] = {
      LOTUS_NATIVE(nativeFrame, "(JD)V"),
      LOTUS_NATIVE(nativeIsValid, "(J)Z"),
      LOTUS_NATIVE(nativeSetRenderer, "(JLjava/lang/String;)Z"),
      LOTUS_NATIVE(nativeSetSurface, "(JLjava/lang/Object;II)Z"),
      LOTUS_NATIVE(nativeSurfaceDestroyed, "(J)V"),
      LOTUS_NATIVE(nativeContextLost, "(J)V"),
      LOTUS_NATIVE(nativeContextRestored, "(J)Z"),
  };
  // Binds the functions linked into this program directly, so the JVM needn't find them in a
  // loaded library. A name or signature that the Java class doesn't declare makes this nonzero.
  ASSERT_EQ(env()->RegisterNatives(binding, natives, std::size(natives)), 0);
  lotusar_desc desc{LOTUS_JNI_DEFAULT_SOURCE_DIR "/assets", ".", 108, 192, 0};
  const lotusar_module module = lotusar_create(&desc);
  jclass driver = AppClass("com.lotusar.demo.app.SurfaceDriver");
  ASSERT_NE(driver, nullptr);
  auto* answer = static_cast<jstring>(env()->CallStaticObjectMethod(
      driver, env()->GetStaticMethodID(driver, "play", "(J)Ljava/lang/String;"), static_cast<jlong>(module.id)));
  // A pending exception must stop the test here, since most JNI calls, GetStringUTFChars among
  // them, may not be made with one pending.
  ASSERT_FALSE(env()->ExceptionCheck());
  const char* chars = env()->GetStringUTFChars(answer, nullptr);
  EXPECT_STREQ(chars, "renderer true, odd renderer false, empty surface false, surface true, not a surface false, framed, "
                      "lost framed, restored true, framed, no surface framed");
  env()->ReleaseStringUTFChars(answer, chars);
  // Shares ownership of the module while its engine is inspected; gpu is a bare pointer that
  // relies on it.
  std::shared_ptr<Module> running = FindModule(module);
  ASSERT_NE(running, nullptr);
  GlesBackend* gpu = GpuBackendOf(running->engine());
  ASSERT_NE(gpu, nullptr) << "the GPU draws after it all";
  // Only the restore after the lost context makes a second context; setting and removing the
  // surface make none.
  EXPECT_EQ(gpu->stats().contexts, 2u) << "one context, then another after the background";
  EXPECT_FALSE(gpu->context().hasSurface());
  // Gives up the test's share before the destroy, so that it doesn't keep the module alive past
  // it.
  running.reset();
  lotusar_destroy(module);
}

}  // namespace
}  // namespace lotus::jnitest
