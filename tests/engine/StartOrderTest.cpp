// The second start-up phase: Start runs once, before a component's first Update, in attach order within
// a pass, however long the component waited inactive or disabled, and never for one destroyed first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace lotus {
namespace {

// Set by the fixture for the length of a test; while it is null, Starter records nothing.
std::vector<std::string>* gTrace = nullptr;

struct Starter : Behaviour<Starter> {
  std::string tag = "s";
  // Runs inside Start, which lets a test change the scene in the middle of a start pass.
  std::function<void()> onStart;
  void Start() override {
    if (gTrace) gTrace->push_back(tag + ".Start");
    if (onStart) onStart();
  }
  void Update() override {
    if (gTrace) gTrace->push_back(tag + ".Update");
  }
};

class StartOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  void TearDown() override { gTrace = nullptr; }

  Starter* Add(const std::string& tag, bool active) {
    SceneObject* o = engine.CreateObject(tag);
    // Set before the component is attached, so an inactive Starter has not been enabled when Add
    // returns. The tag can follow the attachment because Start and Update wait for a frame.
    o->SetActive(active);
    Starter* s = o->AddComponent<Starter>();
    s->tag = tag;
    return s;
  }
  // A zero step runs no fixed step, so exactly one start pass precedes the Updates.
  std::vector<std::string> Frame() {
    trace.clear();
    engine.Frame(0);
    return trace;
  }

  std::vector<std::string> trace;
  Engine engine;
};

using Trace = std::vector<std::string>;

TEST_F(StartOrderTest, ComponentsActivatedLateStartBeforeTheirFirstUpdateInAttachOrder) {
  Starter* a = Add("a", false);
  Add("b", true);
  Starter* c = Add("c", false);
  EXPECT_EQ(Frame(), (Trace{"b.Start", "b.Update"}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), (Trace{"b.Update"})) << "the inactive ones wait without starting";
  // c is activated before a, yet a starts first: attach order decides, not the order of
  // activation.
  c->gameObject().SetActive(true);
  a->gameObject().SetActive(true);
  EXPECT_EQ(Frame(), (Trace{"a.Start", "c.Start", "a.Update", "b.Update", "c.Update"}));
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_EQ(Frame(), (Trace{"a.Update", "b.Update", "c.Update"})) << "Start runs once";
}

TEST_F(StartOrderTest, APassStartsWhatBecomesReadyAheadOfItAndLeavesTheRestForTheNext) {
  Starter* early = Add("early", false);
  Starter* activator = Add("activator", true);
  Starter* late = Add("late", false);
  SceneObject* holder = engine.CreateObject("holder");
  // Runs in mid-pass, when early has already been passed over, late is still ahead and spawned is
  // only now attached.
  activator->onStart = [&] {
    early->gameObject().SetActive(true);
    late->gameObject().SetActive(true);
    holder->AddComponent<Starter>()->tag = "spawned";
  };
  // The running pass still reaches late. early and spawned have to wait for the next one, and
  // without a Start neither gets an Update in this frame.
  EXPECT_EQ(Frame(), (Trace{"activator.Start", "late.Start", "activator.Update", "late.Update"}));
  EXPECT_EQ(Frame(), (Trace{"early.Start", "spawned.Start", "early.Update", "activator.Update", "late.Update",
                            "spawned.Update"}));
}

TEST_F(StartOrderTest, EachFixedStepPassStartsWhatBecameReadySinceTheLastPass) {
  Starter* first = Add("first", true);
  Starter* second = Add("second", false);
  struct Stepper : Behaviour<Stepper> {
    std::function<void()> step;
    void FixedUpdate() override { step(); }
  };
  // Fires in both fixed steps; the second SetActive(true) changes nothing because the object is
  // already active.
  first->gameObject().AddComponent<Stepper>()->step = [&] { second->gameObject().SetActive(true); };
  trace.clear();
  // Calls the engine directly, since the Frame helper's zero step would never reach FixedUpdate.
  // One start pass precedes each of the two steps, so both Starters have started before the single
  // round of Updates.
  engine.Frame(2 * Engine::kFixedDeltaTime);
  EXPECT_EQ(trace, (Trace{"first.Start", "second.Start", "first.Update", "second.Update"}))
      << "activated in the first fixed step, started before the second";
}

TEST_F(StartOrderTest, DisabledOrBuildTimeActivatedComponentsStartOnceReady) {
  Starter* off = Add("off", true);
  // A disabled component on an active object waits just like an enabled one on an inactive object.
  off->SetEnabled(false);
  Starter* parked = Add("parked", true);  // awake, then inactive before its first frame
  parked->gameObject().SetActive(false);
  EXPECT_EQ(Frame(), Trace{});
  off->SetEnabled(true);
  {
    // No enable hooks run while building; the component must still be noticed.
    Engine::BuildScope build(engine);
    parked->gameObject().SetActive(true);
  }
  // Both became ready before this frame, so one pass starts them in attach order.
  EXPECT_EQ(Frame(), (Trace{"off.Start", "parked.Start", "off.Update", "parked.Update"}));
}

TEST_F(StartOrderTest, ComponentsDestroyedBeforeStartingNeverStartAndLeaveNothingBehind) {
  Starter* parked = Add("parked", false);
  Add("queued", true);
  Starter* loose = Add("loose", false);
  Starter* kept = Add("kept", false);
  EXPECT_EQ(Frame(), (Trace{"queued.Start", "queued.Update"}));
  Ref<Starter> refs[] = {Ref<Starter>(parked), Ref<Starter>(loose)};
  // Takes the whole object, while the next line removes just the component and leaves its object;
  // neither had started.
  engine.Destroy(&parked->gameObject());
  engine.Destroy(loose);
  Starter* fresh = Add("fresh", true);
  // fresh is active and would start in the next frame; destroying it first must cancel that.
  engine.Destroy(fresh);
  EXPECT_EQ(Frame(), (Trace{"queued.Update"}));
  // Both handles read null although neither component ever started, so waiting for a Start does
  // not keep a component alive.
  for (const Ref<Starter>& r : refs) EXPECT_FALSE(r);
  // The freed components' places are reused; the survivor still starts in its turn.
  Add("after", true);
  kept->gameObject().SetActive(true);
  // kept was attached earlier than after and so comes first in both phases, whatever place in
  // memory after was given.
  EXPECT_EQ(Frame(), (Trace{"kept.Start", "after.Start", "queued.Update", "kept.Update", "after.Update"}));
}

}  // namespace
}  // namespace lotus
