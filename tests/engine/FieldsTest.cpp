/*
 * Checks look-up of component references by name through a FieldTable. Panel declares one of its
 * two Refs, so only that one can be read; undeclared and unknown names both give null, as does a
 * declared field whose target has been destroyed.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace lotus {
namespace {

struct Target : Behaviour<Target> {};
struct Panel : Behaviour<Panel> {
  Ref<Target> button_go;
  Ref<Target> hidden;  // not declared: tools cannot reach it by name
  static void DeclareFields(FieldTable& fields) { fields.Add("button_go", &Panel::button_go); }
};

TEST(FieldsTest, DeclaredFieldsReadAsTheComponentTheyNameWhileItLives) {
  Engine engine;
  auto* target = engine.CreateObject("Go")->AddComponent<Target>();
  auto* panel = engine.CreateObject("Panel")->AddComponent<Panel>();
  panel->button_go = Ref<Target>(target);
  panel->hidden = Ref<Target>(target);
  const Component& asComponent = *panel;
  EXPECT_EQ(asComponent.fields().Read(*panel, "button_go"), target);
  EXPECT_EQ(asComponent.fields().Read(*panel, "hidden"), nullptr);
  EXPECT_EQ(asComponent.fields().Read(*panel, "nothing"), nullptr);
  engine.Destroy(&target->gameObject());
  engine.Frame(0.1);
  EXPECT_EQ(asComponent.fields().Read(*panel, "button_go"), nullptr);
  // Target declares no fields, so Panel's entry must not show up in its table.
  EXPECT_FALSE(Target().fields().Has("button_go"));
}

}  // namespace
}  // namespace lotus
