/*
 * Puts a randomly picked picture on the paper whenever the object is enabled. Awake looks up the
 * paper's renderer, and PickPaper, called from OnEnable, makes sure the material is the monk's own
 * before it changes the texture.
 */
#include "tracked/OldShamiController.h"

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace lotus {

void OldShamiController::Awake() {
  SceneObject* paper = gameObject().FindChild(kPaperPath);
  _rendererFaiChun = Ref<Renderer>(paper != nullptr ? paper->GetComponent<Renderer>() : nullptr);
  if (!_rendererFaiChun) Log::Warning(Cat(Engine::Describe(this), ": no renderer on \"", kPaperPath, "\"; the paper stays as it is"));
}

void OldShamiController::OnEnable() {
  // Awake runs before the first OnEnable, so the paper is known here from creation on.
  PickPaper();
}

void OldShamiController::PickPaper() {
  Renderer* paper = _rendererFaiChun.Get();
  if (paper == nullptr || FaiChunList.empty()) return;
  const auto& picture = FaiChunList[static_cast<std::size_t>(RandomRange(0, static_cast<int>(FaiChunList.size())))];
  // Until the flag is set, the material may be shared with other renderers, so it is copied first;
  // later picks reuse that copy. A renderer without a material gets a new one even when the flag
  // is set.
  if (!*ownMaterial_ || paper->material == nullptr) {
    paper->material = paper->material ? std::make_shared<Material>(*paper->material) : std::make_shared<Material>();
    *ownMaterial_ = true;
  }
  paper->material->texture = picture;
}

const Picture* OldShamiController::shownPaper() const {
  const Renderer* paper = _rendererFaiChun.Get();
  return paper != nullptr && paper->material != nullptr ? paper->material->texture.get() : nullptr;
}

}  // namespace lotus
