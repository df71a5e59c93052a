#pragma once
// A group of particle effects switched on and off together, or into a repeating burst: with `isLoop`
// an active group replays its effects every `loopTime` seconds until it is switched off.
//
// The repeat is a timed sequence that reads `mActive` when it expires and applies it, so switching the
// group off between two replays stops the effects at once and once more at that expiry, and the
// repeat ends there. Each switch-on starts its own repeat, as each expiry starts the next.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/particles/ParticleSystem.h"

namespace lotus {

class ParticleController : public Behaviour<ParticleController> {
 public:
  std::vector<Ref<ParticleSystem>> mParticleList;
  bool isLoop = false;
  float loopTime = 1.0f;  // seconds; a value that is not above 0 is logged and repeats nothing
  bool mActive = false;

  void SetParticleActive(bool isActive);

  void Start() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  Sequence Repeat();
};

}  // namespace lotus
