/*
 * Turns key names into indexes and queued key events into per-frame state. KeyDown and KeyUp check
 * an event against the state the keys will have once the queue is drained, then append it. Latch
 * moves events from the queue into the arrays that GetKey, GetKeyDown and GetKeyUp read, so a
 * query sees no event before the next Latch.
 */
#include "platform/device/Keyboard.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {
namespace {

// The order sets the indexes: Space is 36 and VolumeDown 50, after 26 letters and 10 digits.
constexpr std::string_view kNamedKeys[] = {
    "Space",     "Return",     "Escape",    "Backspace",   "Tab",         "UpArrow",      "DownArrow",
    "LeftArrow", "RightArrow", "LeftShift", "RightShift", "LeftControl", "RightControl", "VolumeUp",
    "VolumeDown",
};
static_assert(26 + 10 + std::size(kNamedKeys) == Keyboard::kKeyCount);

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

Keyboard& Keyboard::Current() { return Engine::Current().Service<Keyboard>(); }

Keyboard::Keyboard() {
  if (Engine* engine = Engine::CurrentOrNull()) engine->AddPhaseHandler(Phase::Input, [this] { Latch(); });
}

int Keyboard::KeyIndex(std::string_view name) {
  // Cuts "Alpha7" down to "7", so both spellings reach index 33 through the digit branch.
  if (name.size() == 6 && SameIgnoringCase(name.substr(0, 5), "Alpha") && name[5] >= '0' && name[5] <= '9')
    name.remove_prefix(5);
  if (name.size() == 1) {
    const char c = Lower(name[0]);
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    return -1;
  }
  for (std::size_t i = 0; i < std::size(kNamedKeys); ++i)
    if (SameIgnoringCase(name, kNamedKeys[i])) return 36 + static_cast<int>(i);
  return -1;
}

int Keyboard::Lookup(std::string_view name, const char* what) const {
  const int key = KeyIndex(name);
  if (key < 0) Log::Warning(Cat(what, ": \"", name, "\" is not a key"));
  return key;
}

bool Keyboard::GetKey(std::string_view name) const {
  const int key = Lookup(name, "GetKey");
  return key >= 0 && held_[key];
}

bool Keyboard::GetKeyDown(std::string_view name) const {
  const int key = Lookup(name, "GetKeyDown");
  return key >= 0 && wentDown_[key];
}

bool Keyboard::GetKeyUp(std::string_view name) const {
  const int key = Lookup(name, "GetKeyUp");
  return key >= 0 && wentUp_[key];
}

void Keyboard::KeyDown(std::string_view name) {
  const int key = Lookup(name, "key down refused");
  // Tested against heldAfterQueue_ rather than held_, which lags behind until Latch: a second
  // press before the next frame would otherwise be queued twice.
  if (key < 0 || heldAfterQueue_[key]) return;
  heldAfterQueue_[key] = true;
  queue_.push_back({key, true});
}

void Keyboard::KeyUp(std::string_view name) {
  const int key = Lookup(name, "key up refused");
  if (key < 0) return;
  if (!heldAfterQueue_[key]) {
    Log::Warning(Cat("key up refused: ", name, " is not down"));
    return;
  }
  heldAfterQueue_[key] = false;
  queue_.push_back({key, false});
}

// The down and up flags last one frame, so they are cleared first, even when nothing is queued.
// With down, up, down queued for one key, three calls apply one event each, and the key reads
// down, up and down in successive frames.
void Keyboard::Latch() {
  wentDown_.fill(false);
  wentUp_.fill(false);
  std::array<bool, kKeyCount> stepped{};
  std::deque<Event> waiting;
  for (const Event& e : queue_) {
    // A key that has already changed this frame keeps its later events, in their order, for the
    // next call. Other keys are not held back by it.
    if (stepped[e.key]) {
      waiting.push_back(e);
      continue;
    }
    stepped[e.key] = true;
    held_[e.key] = e.down;
    (e.down ? wentDown_ : wentUp_)[e.key] = true;
  }
  queue_ = std::move(waiting);
}

}  // namespace lotus
