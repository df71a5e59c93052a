/*
 * Feeds taps, drags and several fingers at once through the event system and checks which object
 * hears what, and in what order. Buttons count clicks into a local int, while Recorder keeps each
 * event with its pointer id, so a whole gesture compares as one list. Down, MoveTo, Up and Tap act
 * for one finger at a time; Step puts several touches, or a touch and a destroy, into the same
 * frame. A pointer stays with the object it pressed until it comes up, and a drag past the
 * threshold takes the place of the click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/ScrollRect.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace lotus {
namespace {

// Writes down every pointer event it gets, with the pointer's id.
struct Recorder : Behaviour<Recorder>,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
  std::vector<std::string> events;
  // "down" from pointer 0 is kept as "down0", from pointer -2 as "down-2".
  void Note(const char* what, const PointerEventData& d) { events.push_back(what + std::to_string(d.pointerId)); }
  void OnPointerDown(PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
  void OnDrag(PointerEventData& d) override { Note("drag", d); }
  void OnEndDrag(PointerEventData& d) override { Note("end", d); }
};

using Events = std::vector<std::string>;

class PointerEventsTest : public test::UiFixture {
 protected:
  Button* Counted(const char* name, float x, float y, int& clicks) {
    Button* b = AddButton(name, canvasObject, x, y, 100, 100);
    // Holds the caller's counter by reference, so that int has to outlive the taps on this button.
    b->onClick.Add([&clicks] { ++clicks; });
    return b;
  }
  Recorder* AddRecorder(const char* name, float x, float y, float w, float h) {
    RectTransform* r = AddBox(name, canvasObject, x, y, w, h);
    // The Image gives touches something to hit; the Recorder draws nothing itself.
    r->gameObject().AddComponent<Image>();
    return r->gameObject().AddComponent<Recorder>();
  }
};

TEST_F(PointerEventsTest, ATapClicksOnceAndOnlyWhenDownAndUpAreOnTheSameButton) {
  int a = 0, b = 0;
  Counted("A", 100, 100, a);
  Counted("B", 300, 100, b);
  Tap(150, 150);
  EXPECT_EQ(a, 1);
  // Pressed on one button and released on the other, in both directions: neither of the two
  // clicks.
  Down(0, 150, 150);
  Up(0, 350, 150);
  Down(0, 350, 150);
  Up(0, 150, 150);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  Down(0, 150, 150);
  MoveTo(0, 155, 150);  // a wobble below the drag threshold is still a tap
  Up(0, 155, 150);
  EXPECT_EQ(a, 2);
}

TEST_F(PointerEventsTest, AButtonThatIsNotInteractableItselfOrByItsGroupDoesNotClick) {
  int clicks = 0;
  Button* button = Counted("A", 100, 100, clicks);
  button->interactable = false;
  Tap(150, 150);
  button->interactable = true;
  // The button's own flag is on again, so only this group on the canvas above it holds back the
  // second tap.
  auto* group = canvasObject->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap(150, 150);
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  Tap(150, 150);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, ADragPastTheThresholdBeginsDragsAndEndsWithoutAClick) {
  Recorder* panel = AddRecorder("Panel", 100, 100, 400, 400);
  Down(0, 200, 200);
  MoveTo(0, 209, 200);
  EXPECT_EQ(panel->events, (Events{"down0"})) << "9 px is not a drag yet";
  // 10 px from the press reaches the threshold, and this one move raises both begin and drag; the
  // next adds only a drag. On release, up comes before end.
  MoveTo(0, 210, 200);
  MoveTo(0, 260, 240);
  Up(0, 260, 240);
  EXPECT_EQ(panel->events, (Events{"down0", "begin0", "drag0", "drag0", "up0", "end0"}));
  const PointerEventData* last = EventSystem::Current().Pointer(0);
  ASSERT_NE(last, nullptr) << "kept for the frame it came up in";
  EXPECT_EQ(last->pressPosition, (Vector2{200, 200}));
}

TEST_F(PointerEventsTest, DraggingAListLiftsTheButtonUnderTheFingerAndScrolls) {
  RectTransform* view = AddBox("View", canvasObject, 0, 0, 400, 400);
  view->gameObject().AddComponent<Image>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = AddRect("Content", &view->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
  scroll->content = Ref<RectTransform>(content);
  int clicks = 0;
  Button* row = AddButton("Row", &content->gameObject(), 0, 900, 400, 100);
  row->onClick.Add([&] { ++clicks; });
  // The row hangs from the content's bottom: 900 up a 1000 tall content whose top is the view's top.
  Down(0, 200, 350);
  EXPECT_EQ(row->state(), SelectionState::Pressed);
  // The content follows by 100 px, so the row moves from 300..400 to 400..500 on screen and is
  // still under the finger. The release brings no click only because the drag has cancelled the
  // press.
  MoveTo(0, 200, 450);
  EXPECT_EQ(row->state(), SelectionState::Normal) << "the drag took the press away";
  Up(0, 200, 450);
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100);
}

TEST_F(PointerEventsTest, AButtonDestroyedBetweenDownAndUpGetsNothing) {
  int clicks = 0;
  Button* button = Counted("A", 100, 100, clicks);
  Down(0, 150, 150);
  engine.Destroy(&button->gameObject());
  Up(0, 150, 150);
  EXPECT_EQ(clicks, 0);

  // Destroyed in the very frame of the release: marked, not yet freed.
  Button* again = Counted("B", 100, 100, clicks);
  Down(0, 150, 150);
  Step([&] {
    // Even with the release reported ahead of the Destroy call, no click may reach the button.
    TouchScreen::Current().TouchUp(0, 150, 150);
    engine.Destroy(&again->gameObject());
  });
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventsTest, ADragTargetDestroyedMidDragGetsNoMoreEvents) {
  Recorder* under = AddRecorder("Under", 0, 0, 1080, 1920);
  // Added after Under, so it lies in front and takes the press at (200, 200).
  Recorder* panel = AddRecorder("Panel", 100, 100, 400, 400);
  Down(0, 200, 200);
  MoveTo(0, 240, 200);
  engine.Destroy(&panel->gameObject());
  MoveTo(0, 280, 200);
  Up(0, 280, 200);
  EXPECT_TRUE(under->events.empty()) << "the pointer stays with what it pressed";
  // A new press looks for its target afresh, and with the panel gone it lands on Under.
  Tap(300, 300);
  EXPECT_EQ(under->events, (Events{"down0", "up0", "click0"}));
}

TEST_F(PointerEventsTest, TwoFingersAreFollowedSeparately) {
  Recorder* panel = AddRecorder("Panel", 0, 0, 1080, 1920);
  Step([] {
    TouchScreen::Current().TouchDown(3, 100, 100);
    TouchScreen::Current().TouchDown(7, 500, 500);
  });
  // Each finger passes the threshold on its own, having moved about 28 px, and gets its begin and
  // drag together before the next finger's events.
  Step([] {
    TouchScreen::Current().TouchMove(3, 80, 80);
    TouchScreen::Current().TouchMove(7, 520, 520);
  });
  Step([] { TouchScreen::Current().TouchUp(7, 520, 520); });
  EXPECT_EQ(panel->events, (Events{"down3", "down7", "begin3", "drag3", "begin7", "drag7", "up7", "end7"}));
  // Finger 3 did not move in the last step, yet its delta still holds its last move, from 100 to
  // 80 on both axes.
  EXPECT_EQ(EventSystem::Current().Pointer(3)->delta, (Vector2{-20, -20}));
}

TEST_F(PointerEventsTest, IsPointerOverUIHoldsWhileDownAndInTheFrameOfRelease) {
  int clicks = 0;
  Counted("A", 100, 100, clicks);
  EventSystem& events = EventSystem::Current();
  Down(0, 150, 150);
  Down(1, 700, 700);
  EXPECT_TRUE(events.IsPointerOverUI(0));
  EXPECT_FALSE(events.IsPointerOverUI(1)) << "nothing of the UI there";
  Up(0, 150, 150);
  EXPECT_TRUE(events.IsPointerOverUI(0));
  // An empty step lets the frame of the release pass, after which pointer 0 no longer counts as
  // over the UI.
  Step([] {});
  EXPECT_FALSE(events.IsPointerOverUI(0));
}

TEST_F(PointerEventsTest, ClickTapsAButtonThroughTheNormalPathOrSaysWhyNot) {
  int clicks = 0;
  Button* button = Counted("A", 100, 100, clicks);
  Recorder* seen = button->gameObject().AddComponent<Recorder>();
  EventSystem& events = EventSystem::Current();
  test::LogCapture log;
  // Click sends down, up and click under pointer id -2, which keeps it apart from the touch ids
  // used here, 0 and up.
  EXPECT_TRUE(events.Click(*button));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seen->events, (Events{"down-2", "up-2", "click-2"}));

  button->interactable = false;
  EXPECT_FALSE(events.Click(*button));
  EXPECT_TRUE(log.Contains("not interactable"));
  button->interactable = true;

  // Spans (0, 0) to (300, 300) in front of the button and so hides its centre at (150, 150).
  RectTransform* cover = AddBox("Cover", canvasObject, 0, 0, 300, 300);
  cover->gameObject().AddComponent<Image>();
  EXPECT_FALSE(events.Click(*button));
  EXPECT_TRUE(log.Contains("covered at its centre by \"Cover\""));
  cover->gameObject().SetActive(false);

  // The button now spans x from -500 to -400, where no touch on the screen could reach it.
  button->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({-500, 100});
  EXPECT_TRUE(events.Click(*button)) << "off screen it is pressed directly";
  EXPECT_EQ(clicks, 2);

  button->gameObject().SetActive(false);
  EXPECT_FALSE(events.Click(*button));
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEventsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  int clicks = 0;
  Button* button = Counted("A", 100, 100, clicks);
  // Added after the counting listener, which has done its work by the time this throws. The
  // Recorder on the same object shows that the click still goes on to the other components.
  button->onClick.Add([] { throw std::runtime_error("boom"); });
  Recorder* after = button->gameObject().AddComponent<Recorder>();
  test::LogCapture log;
  Tap(150, 150);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after->events, (Events{"down0", "up0", "click0"}));
  EXPECT_TRUE(log.Contains("boom"));
}

}  // namespace
}  // namespace lotus
