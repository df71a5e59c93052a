/*
 * Checks what a playing state does to its object: how keys become transform values and named
 * floats, what disabling resets, what a copy inherits, and when an animator made during a frame
 * begins to move. Bobbing supplies the controller for all of it. It rests in "Hidden" and stays in
 * "Bob" only while "show" is true, so tests that want motion set that parameter first or along
 * with Play.
 */
#include <gtest/gtest.h>

#include "animation/AnimatorFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

std::shared_ptr<AnimatorController> Bobbing() {
  AnimationClip clip;
  clip.duration = 1.0f;
  clip.loop = true;
  clip.localPosition = {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}};
  // The last scale key is at 0.5 s, halfway through the clip, which leaves a stretch with nothing
  // to interpolate towards.
  clip.localScale = {{0.0f, {1, 1, 1}}, {0.5f, {3, 3, 3}}};
  clip.localEulerAngles = {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}};
  clip.floats.push_back({"alpha", {{0.0f, 0.0f}, {1.0f, 1.0f}}});
  clip.events.push_back({0.5f, "Mid"});
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("show");
  c->AddState("Bob", std::move(clip));
  c->AddState("Hidden", Clip(1, false));
  c->AddTransition({"Bob", "Hidden", {{"show", ConditionMode::IsFalse}}});
  c->AddTransition({"Hidden", "Bob", {{"show", ConditionMode::IsTrue}}});
  // Needed because "Bob" is added first; the tests on resetting and copying rely on "Hidden" being
  // the start.
  c->SetDefaultState("Hidden");
  return c;
}

class AnimatorPlaybackTest : public AnimatorFixture {};

TEST_F(AnimatorPlaybackTest, KeyedPropertiesAreSampledLinearlyAndWrapWithTheLoop) {
  Animator* a = Make(Bobbing());
  a->Play("Bob");
  // Without this the transition on a false "show" would take the animator straight back to
  // "Hidden".
  a->SetBool("show", true);
  float alpha = -1;
  // Has no behaviour of its own; it serves as the owner whose life bounds the binding.
  struct Fader : Behaviour<Fader> {};
  auto* fader = a->gameObject().AddComponent<Fader>();
  a->BindProperty("alpha", *fader, [&alpha](float v) { alpha = v; });
  const Transform& t = a->transform();
  Frames(15);  // 0.5 s
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-4);
  EXPECT_NEAR(t.localScale().y, 3.0f, 1e-4) << "held after the last key";
  EXPECT_NEAR(t.localEulerAngles().y, 45.0f, 1e-2);
  EXPECT_NEAR(*a->animatedFloat("alpha"), 0.5f, 1e-4);
  EXPECT_NEAR(alpha, 0.5f, 1e-4);
  Frames(21);  // 1.2 s: wrapped into the second cycle
  // 1.2 s is 0.2 s into the second cycle: x is 2 * 0.2 = 0.4, and the scale is 1 + 2 * 0.2 / 0.5 =
  // 1.8.
  EXPECT_NEAR(t.localPosition().x, 0.4f, 1e-4);
  EXPECT_NEAR(t.localScale().x, 1.8f, 1e-4);
  EXPECT_FALSE(a->animatedFloat("beta").has_value());

  a->gameObject().GetComponent<Fader>()->engine().Destroy(fader);
  Frames(2);
  // The clip goes on playing, so a live binding would move the value by 0.1 in the next three
  // frames.
  const float last = alpha;
  Frames(3);
  EXPECT_EQ(alpha, last) << "a binding dies with its owner";
}

TEST_F(AnimatorPlaybackTest, DisablingGoesBackToTheDefaultsUnlessTheStateIsKept) {
  for (bool keep : {false, true}) {
    Animator* a = Make(Bobbing());
    a->keepStateOnDisable = keep;
    a->SetBool("show", true);
    Frames(5);
    ASSERT_EQ(a->currentStateName(), "Bob");
    // No frame runs between the switches and the checks. If one did, a "show" reset to false would
    // lead to "Hidden" by the ordinary transition and hide a state that had not been reset.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    EXPECT_EQ(a->GetBool("show"), keep);
    EXPECT_EQ(a->currentStateName(), keep ? "Bob" : "Hidden");
    engine.Destroy(&a->gameObject());
  }
}

TEST_F(AnimatorPlaybackTest, ACloneOfATemplateSharesTheDataAndPlaysOnItsOwn) {
  LogCapture log;  // the clones have nobody for the clip's event
  SceneObject* prefab = engine.CreateObject("Label");
  prefab->SetActive(false);
  Animator* original = prefab->AddComponent<Animator>();
  original->controller = Bobbing();
  original->speed = 0.5f;

  SceneObject* first = engine.Instantiate(*prefab);
  SceneObject* second = engine.Instantiate(*prefab);
  first->SetActive(true);
  second->SetActive(true);
  Animator* a = first->GetComponent<Animator>();
  Animator* b = second->GetComponent<Animator>();
  EXPECT_EQ(a->controller.get(), original->controller.get()) << "one controller, shared";
  EXPECT_EQ(b->speed, 0.5f);
  a->SetBool("show", true);
  b->speed = 1.0f;
  b->SetBool("show", true);
  Frames(16);  // one frame to leave Hidden, then 15 in Bob
  // 15 frames at the copied half speed are 0.25 s of the clip, so x is 0.5; the second copy, put
  // back to full speed, is at 0.5 s and x is 1.
  EXPECT_NEAR(first->transform().localPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(second->transform().localPosition().x, 1.0f, 1e-4);
  EXPECT_FALSE(original->GetBool("show")) << "the template is untouched";
  EXPECT_EQ(prefab->transform().localPosition().x, 0.0f);

  // A copy of a playing object starts from the beginning, not from where the original is.
  SceneObject* third = engine.Instantiate(*first);
  // "first" is in "Bob" with "show" set when it is copied, yet the copy has the default state and
  // parameters.
  Animator* c = third->GetComponent<Animator>();
  EXPECT_EQ(c->currentStateName(), "Hidden");
  EXPECT_FALSE(c->GetBool("show"));
  EXPECT_EQ(a->currentStateName(), "Bob");
}

TEST_F(AnimatorPlaybackTest, AnimatorsMadeByAnEventStartOnTheNextFrame) {
  auto c = Bobbing();
  Animator* a = Make(c);
  a->Play("Bob");
  a->SetBool("show", true);
  SceneObject* spawned = nullptr;
  receiver->react = [&](Receiver& r, const std::string&) {
    spawned = r.engine().CreateObject("Spawned");
    auto* animator = spawned->AddComponent<Animator>();
    animator->controller = c;
    animator->SetBool("show", true);
    animator->Play("Bob");
  };
  Frames(15);  // "Mid" at 0.5 s
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->transform().localPosition().x, 0.0f);
  Frames(1);
  // The frame that made the object left it at 0. One frame later it has played 1/30 s of a move of
  // 2 units a second.
  EXPECT_NEAR(spawned->transform().localPosition().x, 2.0f / 30, 1e-5);
}

}  // namespace
}  // namespace lotus::test
