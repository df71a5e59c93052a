/*
 * Drives the text field, toggle, scroll view, canvas groups and event trigger by touch or by
 * direct calls, and checks both the state they end in and the events they raise. Listeners note
 * what they hear in local vectors or counters, so a missing, doubled or misordered event shows up
 * as a difference. Controls that are tapped or dragged carry an Image for the pointer to hit. The
 * scroll tests share one view and content, built by their own fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

class ControlsTest : public test::UiFixture {};

TEST_F(ControlsTest, SetTextAndNotifyRaisesOnceAndCutsAtTheLimitInCodePoints) {
  RectTransform* r = AddBox("Search", canvasObject, 0, 0, 400, 60);
  auto* field = r->gameObject().AddComponent<InputField>();
  auto* shown = AddBox("Text", &r->gameObject(), 0, 0, 400, 60)->gameObject().AddComponent<Text>();
  auto* hint = AddBox("Hint", &r->gameObject(), 0, 0, 400, 60)->gameObject().AddComponent<Text>();
  field->textComponent = Ref<Text>(shown);
  field->placeholder = Ref<Graphic>(hint);
  std::vector<std::string> heard;
  field->onValueChanged.Add([&](const std::string& s) { heard.push_back(s); });

  field->characterLimit = 3;
  // Four code points in nine bytes, cut to three code points in eight; a limit counted in bytes
  // would split the emoji. The literal is broken before "ab" because a hex escape takes in all the
  // hex digits that follow it, and a and b are hex digits.
  field->SetTextAndNotify("\xF0\x9F\x98\x80\xE5\xAF\xBA" "ab");  // an emoji, a CJK character, two letters
  EXPECT_EQ(heard, (std::vector<std::string>{"\xF0\x9F\x98\x80\xE5\xAF\xBA" "a"}));
  EXPECT_EQ(shown->text(), field->text());
  EXPECT_FALSE(hint->enabled());

  // Setting the same text still notifies, unlike the toggle's SetIsOn, so the count goes to 2.
  // SetTextWithoutNotify leaves it there but still brings the hint back for an empty text.
  field->SetTextAndNotify(field->text());
  EXPECT_EQ(heard.size(), 2u) << "the visitor entered it again";
  field->SetTextWithoutNotify("");
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(hint->enabled());

  test::LogCapture log;
  // 0 means no limit. The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, the three bytes
  // EF BF BD.
  field->characterLimit = 0;
  field->SetTextAndNotify("a\xFF");
  EXPECT_EQ(field->text(), "a\xEF\xBF\xBD");
  EXPECT_TRUE(log.Contains("not well-formed UTF-8"));
}

TEST_F(ControlsTest, AFocusedFieldEndsItsEditOnce) {
  RectTransform* r = AddBox("Search", canvasObject, 0, 0, 400, 60);
  r->gameObject().AddComponent<Image>();
  auto* field = r->gameObject().AddComponent<InputField>();
  int ends = 0;
  field->onEndEdit.Add([&](const std::string&) { ++ends; });
  field->DeactivateInputField();
  EXPECT_EQ(ends, 0) << "not focused: nothing to end";
  Tap(100, 30);
  EXPECT_TRUE(field->isFocused());
  field->DeactivateInputField();
  // The first call took the focus away, so this one has no edit to end and raises nothing.
  field->DeactivateInputField();
  EXPECT_EQ(ends, 1);
}

TEST_F(ControlsTest, AToggleFlipsOnClickAndShowsItsMark) {
  RectTransform* r = AddBox("Toggle", canvasObject, 0, 0, 100, 100);
  r->gameObject().AddComponent<Image>();
  auto* mark = AddBox("Mark", &r->gameObject(), 0, 0, 50, 50)->gameObject().AddComponent<Image>();
  // The mark's box reaches the tapped point (50, 50); kept out of raycasts, it leaves the tap to
  // the toggle's own Image.
  mark->raycastTarget = false;
  auto* toggle = r->gameObject().AddComponent<Toggle>();
  toggle->graphic = Ref<Graphic>(mark);
  std::vector<bool> heard;
  toggle->onValueChanged.Add([&](bool on) { heard.push_back(on); });
  Tap(50, 50);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->enabled());
  Tap(50, 50);
  toggle->SetIsOn(false);  // no change, no event
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(mark->enabled());
}

// The content overhangs the view by 1000 - 400 = 600, so its anchored y runs from 0 at the top to
// 600 at the bottom, and the normalized position is 1 - y / 600.
class ScrollTest : public test::UiFixture {
 protected:
  // A 400 x 400 view at the screen's bottom left over content 1000 tall, its top at the view's top.
  ScrollTest() {
    view = AddBox("View", canvasObject, 0, 0, 400, 400);
    view->gameObject().AddComponent<Image>();
    scroll = view->gameObject().AddComponent<ScrollRect>();
    content = AddRect("Content", &view->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    scroll->content = Ref<RectTransform>(content);
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, ADragMovesTheContentWithTheFingerButNotPastItsEnds) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "top shown";
  Down(0, 200, 100);
  // All 300 px since the press count, including those below the drag threshold: y = 300, and 1 -
  // 300 / 600 = 0.5.
  MoveTo(0, 200, 400);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
  // 1000 px above the press and outside the view: the drag goes on, but y is held at 600.
  MoveTo(0, 230, 1100);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600) << "the bottom end reached";
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0) << "not horizontal";
  MoveTo(0, 200, -500);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0) << "the top end reached";
  Up(0, 200, -500);
  EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollTest, TheNormalizedPositionSetsTheContentAndShortContentStaysPut) {
  std::vector<float> heard;
  scroll->onValueChanged.Add([&](Vector2 p) { heard.push_back(p.y); });
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
  // A quarter up from the bottom end: y = (1 - 0.25) * 600 = 450.
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 450);
  EXPECT_EQ(heard, (std::vector<float>{0, 0.25f}));

  content->SetSizeDelta({0, 200});  // shorter than the view
  engine.Frame(1.0 / 30);           // brought back within bounds while nobody drags
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  // With no overhang there is nothing to scroll, so 200 px of drag leave y at 0.
  Down(0, 200, 100);
  MoveTo(0, 200, 300);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);

  test::LogCapture log;
  scroll->SetVerticalNormalizedPosition(NAN);
  EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(ControlsTest, GroupsMultiplyAlphaAndStopAtOneThatIgnoresItsParents) {
  SceneObject* panel = &AddBox("Panel", canvasObject, 0, 0, 10, 10)->gameObject();
  SceneObject* leaf = &AddBox("Leaf", panel, 0, 0, 10, 10)->gameObject();
  auto* top = canvasObject->AddComponent<CanvasGroup>();
  top->SetAlpha(0.5f);
  top->interactable = false;
  auto* mid = panel->AddComponent<CanvasGroup>();
  mid->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.25f);
  EXPECT_FALSE(EffectiveInteractable(*leaf));
  // Ends the walk upwards at the panel: its own 0.5 stays, while the canvas's alpha and its
  // interactable = false no longer reach the leaf.
  mid->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.5f);
  EXPECT_TRUE(EffectiveInteractable(*leaf));
  mid->SetEnabled(false);
  EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.5f) << "a disabled group counts for nothing";
}

TEST_F(ControlsTest, AnEventTriggerPassesPointerEventsToBindings) {
  struct Target : Behaviour<Target> {
    std::vector<std::string> heard;
    void Hear(const std::string& s) { heard.push_back(s); }
    // Makes Hear callable by name. The bindings below look it up by the string "Hear", so the two
    // spellings have to match.
    static void DeclareOperations(OperationTable& ops) { ops.Add("Hear", &Target::Hear); }
  };
  auto* target = engine.CreateObject("Target")->AddComponent<Target>();
  RectTransform* r = AddBox("Pad", canvasObject, 0, 0, 100, 100);
  r->gameObject().AddComponent<Image>();
  auto* trigger = r->gameObject().AddComponent<EventTrigger>();
  trigger->On(EventTriggerType::PointerDown).AddBinding(*target, "Hear", "down");
  trigger->On(EventTriggerType::PointerClick).AddBinding(*target, "Hear", "click");
  Tap(50, 50);
  EXPECT_EQ(target->heard, (std::vector<std::string>{"down", "click"}));
}

}  // namespace
}  // namespace lotus
