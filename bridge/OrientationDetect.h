#pragma once
// Watches how the device is held and tells the listeners of the static event `onOrientationChange`
// when it turns between upright and landscape. Face up, face down and an orientation the sensors
// cannot tell keep the last upright or landscape verdict, so laying the phone flat raises nothing.
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"

namespace lotus {

class OrientationDetect : public Behaviour<OrientationDetect> {
 public:
  enum class Orientation { Landscape = 0, Portait = 1 };
  using OnOrientationChange = std::function<void(Orientation orientation)>;

  // Shared by every watcher of the run; subscribe with Add(owner, listener), unsubscribe with
  // RemoveOwner(owner).
  static Event<Orientation>& onOrientationChange();

  Orientation currentOrientation = Orientation::Portait;

  void Awake() override;
  void Update() override;

 private:
  struct Statics {
    Event<Orientation> onOrientationChange;
  };
};

}  // namespace lotus
