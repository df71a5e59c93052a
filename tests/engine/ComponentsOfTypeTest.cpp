// The per-type component index (every component of a type, kept on attach and free) and scene order,
// which services that use the index sort by where the order matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"

namespace lotus {
namespace {

struct Tracked : Behaviour<Tracked> {};
// Derives from Tracked, so its instances must be listed under both types.
struct TrackedMore : Behaviour<TrackedMore, Tracked> {};
struct Other : Behaviour<Other> {};

// Sorts by address so that lists can be compared as sets, whatever order the index holds them in.
std::vector<Component*> Sorted(std::vector<Component*> list) {
  std::sort(list.begin(), list.end());
  return list;
}

TEST(ComponentsOfType, HoldsEveryComponentOfTheTypeFromAttachUntilFree) {
  Engine engine;
  SceneObject* inactive = engine.CreateObject("inactive");
  inactive->SetActive(false);
  Component* before = inactive->AddComponent<Tracked>();  // there before the index is made
  engine.CreateObject("other")->AddComponent<Other>();
  // The first query for this type: it must pick up a component attached earlier, even on an
  // inactive object, and leave out the unrelated type.
  EXPECT_EQ(engine.ComponentsOfType<Tracked>(), std::vector<Component*>{before});

  SceneObject* o = engine.CreateObject("o");
  Component* derived = o->AddComponent<TrackedMore>();
  SceneObject* copy = engine.Instantiate(*o);
  Component* cloned = copy->GetComponent<TrackedMore>();
  EXPECT_EQ(Sorted(engine.ComponentsOfType<Tracked>()), Sorted({before, derived, cloned}));
  EXPECT_EQ(engine.ComponentsOfType<TrackedMore>().size(), 2u);

  engine.Destroy(copy);
  // One removal goes through the whole object and one through the component alone; both must leave
  // the index when the frame frees them.
  engine.Destroy(before);
  EXPECT_EQ(engine.ComponentsOfType<Tracked>().size(), 3u) << "destroyed ones stay until the end of the frame";
  // A frame of zero length still does the end-of-frame freeing.
  engine.Frame(0);
  EXPECT_EQ(engine.ComponentsOfType<Tracked>(), std::vector<Component*>{derived});
  EXPECT_EQ(engine.ComponentsOfType<Other>().size(), 1u);
}

TEST(ComponentsOfType, SortingByScenePrecedenceGivesTheOrderOfALookUpByType) {
  Engine engine;
  // Creation order differs from scene order: "late" joins the first root's children after "second".
  SceneObject* first = engine.CreateObject("first");
  SceneObject* second = engine.CreateObject("second");
  SceneObject* child = engine.CreateObject("child", first);
  SceneObject* grandchild = engine.CreateObject("grandchild", child);
  SceneObject* late = engine.CreateObject("late");
  late->SetParent(first, false);
  // Attached in an order unlike the scene's, which is first, child, grandchild, late, second. An
  // index left in attach order would therefore fail the comparison below.
  for (SceneObject* o : {late, second, grandchild, child, first}) o->AddComponent<Tracked>();
  first->AddComponent<Other>();
  Component* firstAgain = first->AddComponent<TrackedMore>();

  std::vector<Component*> byPrecedence = engine.ComponentsOfType<Tracked>();
  std::sort(byPrecedence.begin(), byPrecedence.end(),
            [](const Component* a, const Component* b) { return Engine::PrecedesInScene(*a, *b); });
  const std::vector<Tracked*> found = engine.FindObjectsOfType<Tracked>();
  // Both lists hold the same six components, five plain ones plus the derived one on "first", so
  // equality checks the order at each position.
  EXPECT_EQ(byPrecedence, std::vector<Component*>(found.begin(), found.end()));

  // Each case isolates one rule: attach order within an object, ancestors before descendants, a
  // whole subtree before the next sibling, and roots in order. A component does not precede
  // itself, which std::sort requires of its comparison.
  struct Case {
    const char* what;
    Component* a;
    Component* b;
    bool precedes;
  } cases[] = {
      {"same object, attach order", first->GetComponent<Tracked>(), firstAgain, true},
      {"same object, reversed", firstAgain, first->GetComponent<Tracked>(), false},
      {"an object before its descendants", firstAgain, grandchild->GetComponent<Tracked>(), true},
      {"a descendant after its ancestor", grandchild->GetComponent<Tracked>(), child->GetComponent<Tracked>(), false},
      {"a subtree before a later sibling", grandchild->GetComponent<Tracked>(), late->GetComponent<Tracked>(), true},
      {"an earlier root's tree first", late->GetComponent<Tracked>(), second->GetComponent<Tracked>(), true},
      {"a component and itself", firstAgain, firstAgain, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Engine::PrecedesInScene(*c.a, *c.b), c.precedes) << c.what;
}

}  // namespace
}  // namespace lotus
