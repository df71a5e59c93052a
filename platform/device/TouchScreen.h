#pragma once
// The touches that components read, and the queue that a feeder (the scenario runner or the host)
// fills with finger events between frames.
//
// Events are queued as they come and applied at Phase::Input, so every component sees the same touches
// for a whole frame. In each frame a finger takes at most one step: it begins, or it moves (all its
// moves since the last frame together) and may end or be cancelled in the same step. A finger that went
// down and up between two frames is therefore seen as Began in one frame and Ended in the next; what is
// left of the queue waits for the following frames. A touch that ended is gone the frame after.
#include <deque>
#include <vector>

#include "platform/device/Touch.h"

namespace lotus {

class TouchScreen {
 public:
  static TouchScreen& Current();

  // Belongs to the engine that is current while it is made (Current() sees to that) and latches at
  // its Phase::Input.
  TouchScreen();
  TouchScreen(const TouchScreen&) = delete;
  TouchScreen& operator=(const TouchScreen&) = delete;

  // ---- what components use; in the order the fingers went down
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // An index out of range gives a touch with fingerId -1, and a log line.
  Touch GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  // ---- what feeders use: screen pixels, origin at the bottom left. Refused with a log line: a
  // negative finger id, a position that is not finite, a finger going down that is already down, and
  // one moving, lifting or cancelled that is not down (all judged after the events still queued).
  void TouchDown(int fingerId, float x, float y);
  void TouchMove(int fingerId, float x, float y);
  void TouchUp(int fingerId, float x, float y);
  void TouchCancel(int fingerId);

  // One frame's step; the engine calls it at Phase::Input.
  void Latch();
  bool hasQueuedEvents() const { return !queue_.empty(); }

 private:
  enum class Kind { Down, Move, Up, Cancel };
  struct Event {
    Kind kind;
    int fingerId;
    Vector2 position;
  };

  bool Accept(Kind kind, int fingerId, float x, float y);
  bool IsDownAfterQueue(int fingerId) const;
  Touch* Find(int fingerId);
  void Apply(const Event& event);

  std::vector<Touch> touches_;
  std::deque<Event> queue_;
  std::vector<int> downAfterQueue_;
};

}  // namespace lotus
