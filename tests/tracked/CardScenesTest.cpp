// The photo scene's steps and poses, the AR tour's card with its hide and button rules, and the lotus
// pop-up that takes its content once; the host's card texts good and bad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/APIBridge.h"
#include "bridge/HostMessage.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"
#include "tracked/ARTourManager.h"
#include "tracked/CardContent.h"
#include "tracked/LotusPopUpController.h"
#include "tracked/PhotoSceneManager.h"

namespace lotus {
namespace {

// The default payload is one space, not an empty string, so a comparison with
// Message("OnSceneLoaded") holds only if the module sends that space after the separator. The
// fixture's Command, by contrast, sends an empty payload by default.
std::string Message(const char* name, const std::string& payload = " ") {
  return name + std::string(HostMessage::kSeparator) + payload;
}

// Joins the texts as they are, with no JSON escaping, so a quote or backslash in an argument would
// change or break the object. Broken texts are written out by hand in the tests that need them.
std::string Card(const std::string& title, const std::string& content, const std::string& button) {
  return "{\"title\":\"" + title + "\",\"content\":\"" + content + "\",\"buttontext\":\"" + button + "\"}";
}

class CardScenes : public test::ModuleFixture {
 protected:
  // The base constructor has already registered the host under these names, so naming it here lets
  // every test read the module's messages from `received`.
  CardScenes() { NameHost(); }
  template <typename T>
  T* Find() {
    // The pointer is borrowed from the engine. Tests that open a scene again look the object up
    // again instead of keeping the old pointer.
    return Run([&] { return module_.engine().FindObjectOfType<T>(); });
  }
  float CardAlpha() {
    // Neither lookup is checked for null, so a scene holding "Bubble" with its CanvasGroup must be
    // open before this is called.
    return Run([&] { return module_.engine().FindObject("Bubble")->GetComponent<CanvasGroup>()->alpha(); });
  }
  std::string MonkState() {
    // Find enters Run a second time from inside this one, so the helper relies on Run being
    // callable while already running.
    return Run([&] { return Find<ARTourManager>()->mAnimator->currentStateName(); });
  }
};

TEST_F(CardScenes, ThePhotoSceneGoesFromItsIntroToThePhotoStepAndCyclesThePoses) {
  Command("OpenPhotoScene");
  Frames(3);
  // Comparing the whole vector also proves that nothing else was sent since the fixture was built.
  EXPECT_EQ(received, std::vector<std::string>{Message("OnSceneLoaded")});
  PhotoSceneManager* manager = Find<PhotoSceneManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->mAnimator->currentStateName(), "Intro");
  EXPECT_FALSE(manager->photoObject->activeSelf());
  EXPECT_FALSE(manager->switchButton->activeSelf());
  Run([&] { manager->OnClickStartBtn(); });
  Frames(2);
  EXPECT_EQ(received.back(), Message("OnClickPhoto"));
  EXPECT_EQ(manager->mAnimator->currentStateName(), "Photo");
  EXPECT_TRUE(manager->photoObject->activeSelf());
  EXPECT_TRUE(manager->switchButton->activeSelf());
  // An assertion rather than an expectation: the loop below divides by the number of poses and
  // indexes the list with the remainder.
  ASSERT_GE(manager->shamiAnimations.size(), 3u);
  const int poses = static_cast<int>(manager->shamiAnimations.size());
  auto activeCount = [&] {
    int n = 0;
    for (const auto& p : manager->shamiAnimations) n += p->activeSelf();
    return n;
  };
  // Goes one step past a full cycle to cover the wrap. With three poses, i = 1, 2, 3, 4 expects
  // poses 1, 2, 0, 1, with exactly one object active each time.
  for (int i = 1; i <= poses + 1; ++i) {
    Run([&] { manager->ToggleShamiAnimation(); });
    EXPECT_EQ(manager->currentAnimation, i % poses);
    EXPECT_TRUE(manager->shamiAnimations[static_cast<std::size_t>(i % poses)]->activeSelf());
    EXPECT_EQ(activeCount(), 1);
  }
  const int before = manager->currentAnimation;
  // Just below the range, just past its end and far beyond it: each must leave both the index and
  // the one active pose as they were.
  for (int bad : {-1, poses, 1000}) {
    Run([&] { manager->SetShamiAnimation(bad); });
    EXPECT_EQ(manager->currentAnimation, before);
    EXPECT_EQ(activeCount(), 1);
  }
}

TEST_F(CardScenes, TheTourCardShowsEachTitledCardAndPlaysTheNextAnimation) {
  // Sent before the scene is opened, so the card must be kept until there is a tour to show it.
  Command("SetARTourCardContent", Card("大雄寶殿", "殿內供奉釋迦牟尼佛。", "看更多"));
  Command("OpenARTourScene");
  Frames(2);
  EXPECT_EQ(received, std::vector<std::string>{Message("OnSceneLoaded")});
  ARTourManager* tour = Find<ARTourManager>();
  ASSERT_NE(tour, nullptr);
  Frames(10);
  EXPECT_EQ(tour->text_label->text(), "大雄寶殿");
  EXPECT_EQ(tour->text_content->text(), "殿內供奉釋迦牟尼佛。");
  EXPECT_EQ(tour->text_button->text(), "看更多");
  EXPECT_TRUE(tour->button->gameObject().activeSelf());
  EXPECT_NEAR(CardAlpha(), 1, 1e-3);
  EXPECT_EQ(tour->animationIdx, 0) << "the first card plays a0";
  EXPECT_EQ(MonkState(), "a0");

  // An empty title only hides; the next titled card goes on with the cycle.
  Command("SetARTourCardContent", Card("", "ignored", "ignored"));
  Frames(2);
  EXPECT_NEAR(CardAlpha(), 0, 1e-3);
  EXPECT_EQ(tour->animationIdx, 0);
  EXPECT_EQ(tour->text_label->text(), "大雄寶殿") << "texts stay as they were";
  Command("SetARTourCardContent", Card("竹林", "小徑", ""));
  Frames(10);
  EXPECT_EQ(tour->animationIdx, 1);
  EXPECT_FALSE(tour->button->gameObject().activeSelf()) << "an empty button text hides the button";
  EXPECT_NEAR(CardAlpha(), 1, 1e-3) << "but the card shows";
  // No frame runs between these two commands, yet both count: the index goes from 1 to 2 and then
  // back to 0. It therefore advances as each command is handled, not once a frame.
  Command("SetARTourCardContent", Card("三", "", "x"));
  Command("SetARTourCardContent", Card("四", "", "x"));
  EXPECT_EQ(tour->animationIdx, 0) << "wrapping after a2";

  // Drops the earlier scene message so that the comparison sees only what the button press sends.
  received.clear();
  Run([&] { tour->button->Press(); });
  EXPECT_EQ(received, std::vector<std::string>{Message("OnClickARTour")});
}

TEST_F(CardScenes, BadCardTextsHideTheCardWithALogLineAndMissingKeysReadAsEmpty) {
  Command("OpenARTourScene");
  Frames(12);
  ARTourManager* tour = Find<ARTourManager>();
  EXPECT_NEAR(CardAlpha(), 0, 1e-3) << "before any content the card is hidden";
  EXPECT_EQ(received, std::vector<std::string>{Message("OnSceneLoaded")});
  Command("SetARTourCardContent", Card("好", "", "x"));
  Frames(10);
  int idx = tour->animationIdx;
  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is an ordinary "(" and cannot continue it.
  const std::string invalidUtf8 = "{\"title\":\"\xC3\x28\"}";
  // The array and the bare string are valid JSON but not objects, so parsing alone does not make a
  // card text acceptable. The log capture is new on each pass, so a line written for one text
  // cannot satisfy the check for the next.
  for (const std::string& bad : {std::string("not json"), std::string("[1,2]"), std::string("\"title\""), invalidUtf8}) {
    test::LogCapture log;
    Command("SetARTourCardContent", bad);
    Frames(2);
    EXPECT_NEAR(CardAlpha(), 0, 1e-3) << bad;
    EXPECT_EQ(tour->animationIdx, idx) << bad;
    EXPECT_TRUE(log.Contains("AR tour card")) << bad;
    // Brings the card back up before the next bad text; without this, an alpha of 0 would already
    // hold and prove nothing. A titled card also moves the animation on, which is why idx is read
    // again afterwards.
    Command("SetARTourCardContent", Card("好", "", "x"));
    Frames(10);
    idx = tour->animationIdx;
  }
  // Numbers where texts belong read as their written form; a missing key reads as empty text.
  Command("SetARTourCardContent", "{\"title\": 12, \"content\": 3.5}");
  Frames(2);
  EXPECT_EQ(tour->text_label->text(), "12");
  EXPECT_EQ(tour->text_content->text(), "3.5");
  // The text above has no "buttontext" key, and a missing one hides the button just as an empty
  // one does.
  EXPECT_FALSE(tour->button->gameObject().activeSelf());
  // Emoji pass through; a megabyte of content is cut at a character boundary.
  std::string huge;
  while (huge.size() < 1024 * 1024) huge += "蓮🙏";
  // Each repeat adds 7 bytes, 3 for the character and 4 for the emoji, so `huge` ends at 1,048,579
  // bytes. The limit checked below is in bytes, not characters.
  Command("SetARTourCardContent", Card("🙏", huge, "x"));
  Frames(2);
  EXPECT_EQ(tour->text_label->text(), "🙏");
  EXPECT_LE(tour->text_content->text().size(), CardContent::kMaxTextBytes);
  EXPECT_TRUE(huge.starts_with(tour->text_content->text()));
}

TEST_F(CardScenes, ContentSentWhileTheTourIsClosedIsShownWhenItOpens) {
  // Puts a scene without the tour in place first, so the content arrives while no card is there to
  // take it.
  Command("OpenEmptyScene");
  Frames();
  Command("SetARTourCardContent", Card("稍後", "", ""));
  Command("OpenARTourScene");
  Frames(10);
  EXPECT_EQ(Find<ARTourManager>()->text_label->text(), "稍後");
}

TEST_F(CardScenes, TheLotusPopUpTakesNewContentOnceAndLaterPopUpsKeepTheirOwnTexts) {
  // Two contents are sent before any pop-up exists; the later one replaces the earlier, so "first"
  // must never appear.
  Command("SetLotusPopUpContent", Card("first", "", ""));
  Command("SetLotusPopUpContent", Card("蓮池", "慢行", "好的"));
  Command("OpenARTourScene");
  Frames(2);
  LotusPopUpController* popUp = Find<LotusPopUpController>();
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(popUp->text_title->text(), "蓮池");
  EXPECT_EQ(popUp->text_content->text(), "慢行");
  EXPECT_EQ(popUp->text_button->text(), "好的");
  EXPECT_TRUE(Run([] { return APIBridge::GetSingleton()->isSetLotusPopUp; }));
  // Nothing new was sent since the last opening, so a pop-up that took the old content again would
  // show "蓮池" here.
  Command("OpenARTourScene");
  Frames(2);
  EXPECT_EQ(Find<LotusPopUpController>()->text_title->text(), "蓮花小語") << "the scene's own text";
  // Unreadable content is logged, taken (not tried again) and changes no text.
  test::LogCapture log;
  Command("SetLotusPopUpContent", "[\"not\", \"an object\"]");
  Command("OpenARTourScene");
  Frames(2);
  EXPECT_TRUE(log.Contains("lotus pop-up"));
  EXPECT_EQ(Find<LotusPopUpController>()->text_title->text(), "蓮花小語");
  // Still true although no text changed, so the flag stands for content that was taken, not for
  // content that was shown.
  EXPECT_TRUE(Run([] { return APIBridge::GetSingleton()->isSetLotusPopUp; }));
}

}  // namespace
}  // namespace lotus
