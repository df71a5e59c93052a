/*
 * Keeps the directives in a vector, looked up by exact name from front to back. The order of
 * adding is also the order of the usage text.
 */
#include <algorithm>

#include "tools/host/Directive.h"

namespace lotus::host {

void DirectiveTable::Add(Directive directive) {
  for (Directive& existing : directives_)
    if (existing.name == directive.name) {
      // A replacement takes over the old entry's place, so the usage order does not change.
      existing = std::move(directive);
      return;
    }
  directives_.push_back(std::move(directive));
}

// The pointer leads into the vector, so a later Add may leave it dangling or change what it shows.
const Directive* DirectiveTable::Find(std::string_view name) const {
  for (const Directive& d : directives_)
    if (d.name == name) return &d;
  return nullptr;
}

std::string DirectiveTable::Usage() const {
  std::size_t width = 0;
  // The 1 is the blank after the name: "type TARGET TEXT" needs 4 + 1 + 11 = 16 columns, and
  // shorter heads are padded to the widest.
  for (const Directive& d : directives_) width = std::max(width, d.name.size() + 1 + d.synopsis.size());
  std::string text;
  for (const Directive& d : directives_) {
    std::string head = d.name + (d.synopsis.empty() ? "" : " " + d.synopsis);
    head.resize(std::max(head.size(), width), ' ');
    text += "  " + head + "  " + d.summary + "\n";
  }
  return text;
}

const DirectiveTable& StandardDirectives() {
  // Built once, at the first call, and shared from then on. If two groups use the same name, the
  // later one wins.
  static const DirectiveTable table = [] {
    DirectiveTable t;
    AddHostDirectives(t);
    AddTimeDirectives(t);
    AddExpectDirectives(t);
    AddDeviceDirectives(t);
    AddLocationDirectives(t);
    AddNavigationDirectives(t);
    AddControlDirectives(t);
    AddTouchDirectives(t);
    AddARDirectives(t);
    AddScreenshotDirectives(t);
    AddMapDirectives(t);
    AddMicrophoneDirectives(t);
    AddTrackedDirectives(t);
    AddOutputDirectives(t);
    AddGameDirectives(t);
    AddGames3Directives(t);
    return t;
  }();
  return table;
}

}  // namespace lotus::host
