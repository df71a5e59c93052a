/*
 * Binds an animated float property to the alpha of a CanvasGroup, once at Start.
 */
#include "tracked/AnimatedAlpha.h"

#include "platform/animation/Animator.h"
#include "platform/ui/CanvasGroup.h"

namespace lotus {

void AnimatedAlpha::Start() {
  Animator* animator = gameObject().GetComponentInParent<Animator>();
  CanvasGroup* group = gameObject().GetComponent<CanvasGroup>();
  if (animator == nullptr || group == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": needs a CanvasGroup here and an Animator here or above; nothing fades"));
    return;
  }
  // The callback runs long after Start, so it holds a handle and checks it each time, since the
  // group may be gone by then.
  const Ref<CanvasGroup> target(group);
  animator->BindProperty(property, *this, [target](float alpha) {
    if (CanvasGroup* g = target.Get()) {
      g->SetAlpha(alpha);
      g->blocksRaycasts = alpha > 0;  // a card faded out takes no taps
    }
  });
}

}  // namespace lotus
