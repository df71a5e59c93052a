#pragma once
// The outbound half of the host channel: how the module reaches a method of the host's Java activity.
// The calls mirror what a JNI host needs (class by name, static object field by name, one void method
// taking one string), so the in-process bridge and the JNI one are interchangeable.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace lotus {

// Raised by a bridge operation that fails on the host side (class not found, field missing or null,
// method missing, or the host method threw). The message says which and names the Java exception.
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An opaque reference to a Java class or object. Zero is null. Every non-null reference that a
// bridge hands out must be released through that bridge exactly once.
struct JavaRef {
  std::uintptr_t value = 0;
  explicit operator bool() const { return value != 0; }
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // Class names may be written with dots or slashes ("com.example.Host" or "com/example/Host").
  virtual JavaRef FindClass(const std::string& className) = 0;
  // Reads a static field of object type; a missing field throws, a field holding null gives a null ref.
  virtual JavaRef GetStaticObjectField(JavaRef cls, const std::string& fieldName) = 0;
  // Calls `void method(String)` on the object. The text is UTF-8 on our side.
  virtual void CallVoidMethod(JavaRef object, const std::string& methodName, const std::string& text) = 0;
  virtual void Release(JavaRef ref) = 0;
};

}  // namespace lotus
