/*
 * Checks when the Engine calls component hooks and when it frees objects. Recorder sends each hook
 * it receives through Trace into the fixture's vector, so a test can compare the whole call order
 * as a list of strings. Tests build objects, step time with Frame and read the trace, clearing it
 * where only later calls matter. Look-ups by name and type and reparenting are checked through
 * return values instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// Points at the running test's trace between SetUp and TearDown and is null otherwise, which turns
// Trace into a no-op.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& what) {
  if (gTrace) gTrace->push_back(what);
}

struct Recorder : Behaviour<Recorder> {
  std::string tag = "r";
  void Awake() override { Trace(tag + ".Awake"); }
  void OnEnable() override { Trace(tag + ".OnEnable"); }
  void Start() override { Trace(tag + ".Start"); }
  void Update() override { Trace(tag + ".Update"); }
  void LateUpdate() override { Trace(tag + ".LateUpdate"); }
  void OnDisable() override { Trace(tag + ".OnDisable"); }
  void OnDestroy() override { Trace(tag + ".OnDestroy"); }
};

struct Thrower : Behaviour<Thrower> {
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the test can tell that the hook was entered again in the next
    // frame.
    ++updates;
    throw std::runtime_error("boom");
  }
};

struct Plain : Behaviour<Plain> {};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  // Runs before the engine member is destroyed, so hooks called during that teardown are not
  // recorded.
  void TearDown() override { gTrace = nullptr; }
  std::vector<std::string> trace;
  Engine engine;
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndStartPrecedesFirstUpdate) {
  SceneObject* o = engine.CreateObject("A");
  o->AddComponent<Recorder>();
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  engine.Frame(1.0 / 30);
  engine.Frame(1.0 / 30);
  // Awake and OnEnable came from AddComponent itself; Start appears once although two frames ran.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                             "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DefinedHooksAreSeenAtCompileTime) {
  EXPECT_EQ(Plain::DefinedHooks(), 0u);
  // Recorder overrides Update and Start but not FixedUpdate, so masking with all three must leave
  // just two bits.
  EXPECT_EQ(Recorder::DefinedHooks() & (kHookUpdate | kHookStart | kHookFixedUpdate), kHookUpdate | kHookStart);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoHooksUntilActivated) {
  SceneObject* parent = engine.CreateObject("P");
  SceneObject* child = engine.CreateObject("C", parent);
  parent->SetActive(false);
  // The child is active in itself; its inactive parent alone holds back even Awake, which then
  // runs on activation.
  child->AddComponent<Recorder>();
  engine.Frame(0.1);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  engine.Frame(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
  trace.clear();
  parent->SetActive(false);
  engine.Frame(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(LifecycleTest, BuildScopeDefersAwakeUntilFieldsAreSet) {
  std::string seen;
  struct Reader : Behaviour<Reader> {
    std::string field;
    std::string* out = nullptr;
    // out is null until the test sets it, so an Awake run inside AddComponent would dereference
    // null.
    void Awake() override { *out = field; }
  };
  {
    // The held-back Awake runs when this scope ends, with no frame needed before seen is checked.
    Engine::BuildScope build(engine);
    auto* r = engine.CreateObject("A")->AddComponent<Reader>();
    r->out = &seen;
    r->field = "from scene data";
  }
  EXPECT_EQ(seen, "from scene data");
}

TEST_F(LifecycleTest, DestroyFreesAtEndOfFrameAndStaleRefsReadNull) {
  SceneObject* parent = engine.CreateObject("P");
  SceneObject* child = engine.CreateObject("C", parent);
  auto* rec = child->AddComponent<Recorder>();
  Ref<SceneObject> parentRef(parent), childRef(child);
  Ref<Recorder> recRef(rec);
  engine.Frame(0.1);
  trace.clear();
  // Destroying the parent takes the child and its Recorder along, so all three handles go null
  // together. The trace below also shows that the doomed component gets no further Update.
  engine.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  EXPECT_EQ(engine.FindObject("P"), nullptr) << "but no longer found";
  engine.Frame(0.1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  // The freed slot is reused, yet the old handle stays null.
  SceneObject* reused = engine.CreateObject("N");
  EXPECT_FALSE(parentRef);
  EXPECT_EQ(Ref<SceneObject>(reused).Get(), reused);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  SceneObject* o = engine.CreateObject("A");
  auto* rec = o->AddComponent<Recorder>();
  o->AddComponent<Plain>();
  engine.Destroy(rec);
  engine.Frame(0.1);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(o->GetComponent<Plain>(), nullptr);
  EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndEndsOnlyItsStep) {
  test::LogCapture log;
  SceneObject* o = engine.CreateObject("Bad");
  auto* bad = o->AddComponent<Thrower>();
  o->AddComponent<Recorder>();
  // Recorder sits after Thrower on the same object, so its two updates show that the throw did not
  // cut the pass short; Thrower reaching 2 shows that it was not switched off.
  engine.Frame(0.1);
  engine.Frame(0.1);
  EXPECT_EQ(bad->updates, 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.Update"), 2);
  EXPECT_TRUE(log.Contains("Update of Thrower on \"Bad\" failed: boom")) << ::testing::PrintToString(log.lines());
}

TEST_F(LifecycleTest, FindByTypeSeesActiveObjectsUnlessAskedForInactiveOnes) {
  SceneObject* a = engine.CreateObject("A");
  a->AddComponent<Plain>();
  a->SetActive(false);
  EXPECT_EQ(engine.FindObjectOfType<Plain>(), nullptr);
  EXPECT_NE(engine.FindObjectOfType<Plain>(true), nullptr);
  SceneObject* b = engine.CreateObject("B");
  auto* pb = b->AddComponent<Plain>();
  EXPECT_EQ(engine.FindObjectOfType<Plain>(), pb);
  EXPECT_EQ(engine.FindObjectsOfType<Plain>(true).size(), 2u);
}

TEST_F(LifecycleTest, ChildPathsAndNamesAreFound) {
  SceneObject* root = engine.CreateObject("Root");
  SceneObject* canvas = engine.CreateObject("ARBrowserCanvas", root);
  SceneObject* line = engine.CreateObject("LineNode", canvas);
  canvas->SetActive(false);
  EXPECT_EQ(root->FindChild("ARBrowserCanvas/LineNode"), line) << "child paths see inactive objects";
  EXPECT_EQ(root->FindChild("ARBrowserCanvas/Missing"), nullptr);
  EXPECT_EQ(engine.FindObject("LineNode"), nullptr) << "name look-up sees active objects only";
  canvas->SetActive(true);
  EXPECT_EQ(engine.FindObject("LineNode"), line);
  EXPECT_EQ(engine.FindObject("Root/ARBrowserCanvas/LineNode"), line);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPositionWhenAsked) {
  SceneObject* a = engine.CreateObject("A");
  a->transform().SetLocalPosition({10, 0, 0});
  a->transform().SetLocalEulerAngles({0, 90, 0});
  SceneObject* b = engine.CreateObject("B");
  b->transform().SetLocalPosition({0, 0, 5});
  // With the world position kept, b stays at (0, 0, 5) and its local position has to become (-5,
  // 0, -10): turned by 90° that is (-10, 0, 5), and adding a's (10, 0, 0) gives (0, 0, 5).
  b->SetParent(a, true);
  Vector3 p = b->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  // Local (0,0,5) would sit 5 m along the parent's forward, which after the yaw of 90° points east.
  b->SetParent(nullptr);
  // The detach above must keep the world position, which makes b's local position (0, 0, 5) again.
  // Carried over unchanged under a, it gives x = 10 + 5 = 15 and z = 0.
  b->SetParent(a, false);
  p = b->transform().position();
  EXPECT_NEAR(p.x, 15, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
}

}  // namespace
}  // namespace lotus
