#pragma once
// A member that a copy does not inherit: the copy starts from a default-made value. For the runtime
// state of components, which a template's clone must not share with the original.
#include <utility>

namespace lotus {

template <typename T>
class ResetOnCopy {
 public:
  ResetOnCopy() = default;
  ResetOnCopy(const ResetOnCopy&) {}
  ResetOnCopy& operator=(const ResetOnCopy&) {
    value = T{};
    return *this;
  }

  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
  T& operator*() { return value; }
  const T& operator*() const { return value; }

  T value{};
};

}  // namespace lotus
