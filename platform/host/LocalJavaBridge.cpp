/*
 * Two tables carry the state: registered classes by normalised name, and issued references by
 * number. A reference stores names rather than a pointer, so each call looks the activity up again
 * and sees what is registered at that moment. Callers go from FindClass through
 * GetStaticObjectField to CallVoidMethod, and hand each reference back to Release.
 */
#include "platform/host/LocalJavaBridge.h"

#include <algorithm>

namespace lotus {

// Both spellings of a name share one key: "a/b/C" and "a.b.C" give "a.b.C".
std::string LocalJavaBridge::Normalise(const std::string& className) {
  std::string n = className;
  std::replace(n.begin(), n.end(), '/', '.');
  return n;
}

void LocalJavaBridge::RegisterClass(const std::string& className, const std::string& field,
                                    std::optional<Activity> activity) {
  // Replaces this field only; other fields registered under the same class stay.
  classes_[Normalise(className)][field] = std::move(activity);
}

void LocalJavaBridge::RegisterHost(const std::string& className, const std::string& field, Method method) {
  Activity activity;
  activity.methods["UnitySendMessage_AOS"] = std::move(method);
  RegisterClass(className, field, std::move(activity));
}

void LocalJavaBridge::RemoveClass(const std::string& className) { classes_.erase(Normalise(className)); }

// Numbers count up from 1 and are not reused, so a released reference fails in Lookup instead of
// reaching a newer entry.
JavaRef LocalJavaBridge::Issue(Entry entry) {
  std::uintptr_t id = next_++;
  live_.emplace(id, std::move(entry));
  return JavaRef{id};
}

const LocalJavaBridge::Entry& LocalJavaBridge::Lookup(JavaRef ref, const char* what) const {
  auto it = live_.find(ref.value);
  if (it == live_.end()) throw JavaError(std::string("stale or null reference passed to ") + what);
  return it->second;
}

JavaRef LocalJavaBridge::FindClass(const std::string& className) {
  std::string name = Normalise(className);
  if (classes_.count(name) == 0) throw JavaError("host class " + name + " not found");
  return Issue({name, ""});
}

JavaRef LocalJavaBridge::GetStaticObjectField(JavaRef cls, const std::string& fieldName) {
  const Entry& c = Lookup(cls, "GetStaticObjectField");
  const auto& fields = classes_.at(c.className);
  auto it = fields.find(fieldName);
  if (it == fields.end()) throw JavaError("static field " + fieldName + " of " + c.className + " missing");
  // A field holding null takes no live entry, so there is nothing to release; a field that was not
  // registered throws above.
  if (!it->second) return JavaRef{};
  return Issue({c.className, fieldName});
}

void LocalJavaBridge::CallVoidMethod(JavaRef object, const std::string& methodName, const std::string& text) {
  Entry e = Lookup(object, "CallVoidMethod");
  auto cls = classes_.find(e.className);
  if (cls == classes_.end()) throw JavaError("host class " + e.className + " was removed");
  const auto& activity = cls->second.at(e.field);
  Method method;  // a copy: the host may re-register while it runs
  if (activity) {
    auto m = activity->methods.find(methodName);
    if (m != activity->methods.end()) method = m->second;
  }
  // Also reached when the field now holds null or the registered callable is empty.
  if (!method) throw JavaError("method " + methodName + "(String) missing on " + e.className + "." + e.field);
  method(text);
}

void LocalJavaBridge::Release(JavaRef ref) {
  if (ref) live_.erase(ref.value);
}

}  // namespace lotus
