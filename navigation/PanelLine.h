#pragma once
// One line of what a panel shows, for tools that print it: the control's name, whether it shows, and
// its text.
#include <string>

namespace lotus {

struct PanelLine {
  std::string name;
  bool shown = false;
  std::string text;
};

}  // namespace lotus
