#pragma once
// The fixture of the JNI tests. Each test runs inside a local frame on the main thread (which has
// no native frame of its own), and fails if the JVM printed a warning meanwhile: under -Xcheck:jni
// that is how a local-reference overflow or a call made with an exception pending shows.
#include <gtest/gtest.h>
#include <jni.h>
#include <jvmti.h>

#include <string>

#include "jni/JvmSupport.h"

namespace lotus::jnitest {

// The one JVM of this program, started before the first test and destroyed after the last.
JavaVM* Vm();
JNIEnv* MainEnv();
jvmtiEnv* Jvmti();

// JNI global references the VM holds, whoever made them: counted by the VM, not by the bridge.
long GlobalRefCount();
// Java threads, attached native threads among them, as seen from the thread that owns `env`.
int ThreadCount(JNIEnv* env);

class JniTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  JNIEnv* env() const { return MainEnv(); }
  jclass Class(const char* slashedName);
  void CallStatic(const char* slashedClass, const char* method);  // a static ()V method
  int ReceivedCount();
  std::u16string ReceivedAt(int index);
  std::string LastReceiver();  // class name of the activity that took the last call
  long HostCalls();
  void SetHostFailure(const char* message);  // null: the host method stops throwing
  void SetHostRecording(bool record);
  jobject AppLoader();  // a global ref, held for the run, to a loader that sees the app classes
  jclass AppClass(const char* dottedName);  // loaded (not initialised) through AppLoader

 private:
  std::size_t outputMark_ = 0;
};

}  // namespace lotus::jnitest
