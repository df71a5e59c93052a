/*
 * Exercises Event listeners and named bindings against a running Engine. Listener records what
 * reaches it and publishes Hear through its OperationTable, which is how a binding that holds only
 * a string finds the method. A listener added with an owner stops once that owner's object is
 * gone, while an ownerless one stays.
 */
#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

struct Listener : Behaviour<Listener> {
  std::vector<std::string> heard;
  void Hear(const std::string& what) { heard.push_back(what); }
  static void DeclareOperations(OperationTable& ops) { ops.Add("Hear", &Listener::Hear); }
};

TEST(EventTest, ListenersDieWithTheirOwnersAndBindingsCallOperationsByName) {
  Engine engine;
  auto* a = engine.CreateObject("A")->AddComponent<Listener>();
  auto* b = engine.CreateObject("B")->AddComponent<Listener>();
  Event<int> event;
  int unowned = 0;
  event.Add(*a, [a](int v) { a->heard.push_back(std::to_string(v)); });
  event.Add(*b, [b](int v) { b->heard.push_back(std::to_string(v)); });
  event.Add([&](int v) { unowned += v; });
  event.Invoke(1);
  engine.Destroy(&b->gameObject());
  engine.Frame(0.1);
  event.Invoke(2);  // b's listener must not run: its object is gone
  EXPECT_EQ(a->heard, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(unowned, 3);
  // The two left are a's listener and the ownerless one; b's entry no longer counts.
  EXPECT_EQ(event.size(), 2u);

  Event<> click;
  click.AddBinding(*a, "Hear", "clicked");
  click.AddBinding(*a, "NoSuchOperation");
  // Capturing starts after both AddBinding calls, so the message checked below must come from
  // Invoke: an unknown name is accepted when bound and reported when called.
  test::LogCapture log;
  click.Invoke();
  EXPECT_EQ(a->heard.back(), "clicked");
  EXPECT_TRUE(log.Contains("has no operation NoSuchOperation"));
}

TEST(EventTest, ABindingInATemplatePointsAtTheCopyAfterInstantiation) {
  struct Holder : Behaviour<Holder> {
    Event<> onClick;
  };
  Engine engine;
  SceneObject* prefab = engine.CreateObject("Prefab");
  prefab->SetActive(false);
  auto* listener = prefab->AddComponent<Listener>();
  // The binding names the template's own listener; only instantiation can turn it towards the
  // copy's.
  prefab->AddComponent<Holder>()->onClick.AddBinding(*listener, "Hear", "x");
  SceneObject* copy = engine.Instantiate(*prefab);
  copy->SetActive(true);
  copy->GetComponent<Holder>()->onClick.Invoke();
  EXPECT_EQ(copy->GetComponent<Listener>()->heard, std::vector<std::string>{"x"});
  EXPECT_TRUE(listener->heard.empty());
}

}  // namespace
}  // namespace lotus
