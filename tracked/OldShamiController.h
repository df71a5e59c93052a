#pragma once
// The older monk, who holds a couplet paper (his child "Plane003"): each time he is enabled, and so
// when he is created, the paper shows one of FaiChunList's pictures, each equally likely. Without
// pictures the paper keeps the one it has.
//
// The paper's material is made its own on the first pick, so that two monks made from one template
// never show each other's paper.
#include <memory>
#include <vector>

#include "platform/animation/ResetOnCopy.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class Renderer;

class OldShamiController : public Behaviour<OldShamiController> {
 public:
  static constexpr const char* kPaperPath = "Plane003";

  std::vector<std::shared_ptr<const Picture>> FaiChunList;  // scene data; may be empty
  Ref<Renderer> _rendererFaiChun;

  void Awake() override;
  void OnEnable() override;

  // The picture the paper shows now, or null.
  const Picture* shownPaper() const;

 private:
  void PickPaper();
  ResetOnCopy<bool> ownMaterial_;
};

}  // namespace lotus
