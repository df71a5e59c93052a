#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

// A result row of the search list, as scene data makes one: a button whose first child is a text,
// its click bound by name to a component of the row itself.
struct RowLogic : Behaviour<RowLogic> {
  int opened = 0;
  void Open() { ++opened; }
  static void DeclareOperations(OperationTable& ops) { ops.Add("Open", &RowLogic::Open); }
};

class UiTemplateTest : public test::UiFixture {
 protected:
  UiTemplateTest() {
    list = &AddRect("List", canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    row = AddButton("Row", list, 0, 0, 300, 80);
    row->gameObject().SetActive(false);  // a template is kept asleep
    label = AddBox("Label", &row->gameObject(), 10, 10, 280, 60)->gameObject().AddComponent<Text>();
    label->SetText("template");
    logic = row->gameObject().AddComponent<RowLogic>();
    row->onClick.AddBinding(*logic, "Open");
    row->targetGraphic = Ref<Graphic>(row->gameObject().GetComponent<Image>());
  }
  SceneObject* list = nullptr;
  Button* row = nullptr;
  Text* label = nullptr;
  RowLogic* logic = nullptr;
};

TEST_F(UiTemplateTest, ACopysButtonCallsTheCopysOwnComponentAndKeepsItsLayout) {
  SceneObject* copy = engine.Instantiate(row->gameObject(), list);
  copy->SetActive(true);
  copy->GetComponent<RectTransform>()->SetAnchoredPosition({0, 500});
  auto* copyLogic = copy->GetComponent<RowLogic>();
  auto* copyButton = copy->GetComponent<Button>();
  EXPECT_EQ(copyButton->targetGraphic.Get(), copy->GetComponent<Image>());
  EXPECT_EQ(copy->children().front()->GetComponent<Text>()->text(), "template");

  Tap(150, 540);
  EXPECT_EQ(copyLogic->opened, 1);
  EXPECT_EQ(logic->opened, 0) << "the template's own component is not called";

  // A second copy is laid out under its parent like the first, not where the first was moved.
  SceneObject* second = engine.Instantiate(row->gameObject(), list);
  second->SetActive(true);
  Vector3 corners[4];
  second->GetComponent<RectTransform>()->GetWorldCorners(corners);
  EXPECT_TRUE(test::Near(corners[0], {0, 0, 0}));
  EXPECT_TRUE(test::Near(corners[2], {300, 80, 0}));
}

}  // namespace
}  // namespace lotus
