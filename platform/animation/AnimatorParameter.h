#pragma once
// The parameters of an animator controller: what scene code sets and the transitions test.
#include <string>
#include <string_view>

namespace lotus {

enum class AnimatorParameterKind { Bool, Trigger, Int, Float };

// One value of any kind; a trigger is a flag that the transition using it clears.
struct AnimatorValue {
  bool flag = false;
  int integer = 0;
  float number = 0.0f;
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Bool;
  AnimatorValue initial;
};

inline std::string_view KindName(AnimatorParameterKind kind) {
  switch (kind) {
    case AnimatorParameterKind::Bool: return "Bool";
    case AnimatorParameterKind::Trigger: return "Trigger";
    case AnimatorParameterKind::Int: return "Int";
    case AnimatorParameterKind::Float: return "Float";
  }
  return "?";
}

}  // namespace lotus
