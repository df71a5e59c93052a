// The navigation scene against the demo site: cards, lists, search and a whole navigation, as the
// visitor meets them.
#include <gtest/gtest.h>

#include <map>

#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/PathCalculator.h"
#include "navigation/SearchManager.h"
#include "navigation/SiteSceneFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace lotus {
namespace {

// Drives the navigation scene on the demo site through its own controls and checks what the panels
// then show. Each test starts from a loaded scene with the visitor on the plaza, opens a card or
// the search, and lets frames pass so that clicks and answers take effect before it reads the
// result. A navigation goes from the card's start button through the route answer to the path, the
// target label and the stop button. Scene work is mostly wrapped in Run, while simple state is
// also read directly between frames.
constexpr double kPlazaLat = 22.298, kPlazaLon = 113.9979611;  // the gate area's plaza

class NavigationFlowTest : public test::SiteSceneFixture {
 protected:
  void SetUp() override {
    site::SiteOptions options;
    // The expected hours and open flags in the card test hold for this moment only: at 10:15 a
    // place open from 9:00 to 9:30 is closed, and one without Wednesday hours shows none.
    options.systemTime = "2026-12-23 10:15:00";  // a Wednesday morning
    ASSERT_TRUE(OpenScene(test::SourceDir() + "/assets/config/site.json", options, kPlazaLat, kPlazaLon));
    ASSERT_TRUE(FramesUntil([&] { return Loaded() > 0; }, 600)) << "no OnSceneLoaded";
    Seconds(2);
  }
  ARBrowserInterfaceController* Card() { return World()->arBrowserInterfaceController.Get(); }
  SearchManager* Search() { return World()->searchManager.Get(); }
  ARNaviInterfaceController* NaviPanel() { return World()->arNaviInterfaceController.Get(); }
  PathCalculator* Path() { return World()->mPathCalculator.Get(); }

  // What the card shows, by control name: shown flag and text.
  std::map<std::string, std::pair<bool, std::string>> Shows() {
    std::map<std::string, std::pair<bool, std::string>> out;
    Run([&] {
      // Lines are keyed by control name, so a repeated name keeps its last line. A name the card
      // doesn't list reads as hidden with empty text through operator[], so a false shown flag
      // alone doesn't prove that the control exists.
      for (const PanelLine& l : Card()->PanelContents()) out[l.name] = {l.shown, l.text};
    });
    return out;
  }
  // Opens the card by label index, the way a search result does. The title must belong to an
  // existing label, since the result of Label is used unchecked.
  void Open(const std::string& title) {
    Run([&] { World()->OnSearchARBrowser(Label(title)->index()); });
    Frame();
  }
  bool Press(const Ref<Button>& button) {
    // A null button counts as not pressed. The frame that follows lets the click's effects settle
    // before the caller looks.
    bool pressed = Run([&] { return button && EventSystem::Current().Click(*button); });
    Frame();
    return pressed;
  }
  bool Press(const std::string& objectName) {
    // A missing object and an object without a Button both end as null, which the other overload
    // reports as false.
    Button* b = Run([&] {
      SceneObject* o = module_.engine().FindObject(objectName);
      return o == nullptr ? nullptr : o->GetComponent<Button>();
    });
    return Press(Ref<Button>(b));
  }
  // True only once the navigation runs: the click merely requests the route, so the answer gets a
  // bounded number of frames to arrive.
  bool StartNavigationTo(const std::string& title) {
    Open(title);
    if (!Press(Card()->button_go)) return false;
    return FramesUntil([&] { return World()->IsNavi(); }, 60);
  }
};

TEST_F(NavigationFlowTest, ACardShowsTheRecordItsDistanceAndWhetherItIsOpenByTheServerClock) {
  // Being open and being navigable are independent: 鐘樓 is open without a start button, 功德堂 is
  // closed with one.
  struct Case {
    const char* title;
    bool open;
    const char* hours;
    bool go;
  } cases[] = {
      {"放生池", true, "9:00 : 17:00", true},
      {"鐘樓", true, "9:30 : 17:00", false},  // "isSupportArGuide": "1.0" is not navigable
      {"功德堂", false, "", true},             // 9:00 to 9:30 is over by 10:15
      {"法物流通處", false, "", false},        // no hours on Wednesdays; no guide key at all
      {"大雄寶殿", true, "06:00 : 21:30", true},
  };
  for (const Case& c : cases) {
    Open(c.title);
    auto shows = Shows();
    EXPECT_EQ(shows["text_title"].second, c.title);
    EXPECT_FALSE(shows["text_description"].second.empty()) << c.title;
    EXPECT_EQ(shows["text_distance"].second, ":" + DistanceText(Label(c.title)->distance())) << c.title;
    EXPECT_EQ(shows["text_status_available"].first, c.open) << c.title;
    EXPECT_EQ(shows["text_status_unavailable"].first, !c.open) << c.title;
    EXPECT_EQ(shows["text_time"].second, c.hours) << c.title;
    EXPECT_EQ(shows["button_go"].first, c.go) << c.title;
    EXPECT_FALSE(Search()->gameObject().activeSelf()) << "the search bar gives way to the card";
    Run([&] { Card()->CloseInterface(); });
    EXPECT_TRUE(Search()->gameObject().activeSelf());
  }
}

TEST_F(NavigationFlowTest, TheCoverPictureArrivesAndKeepsItsShape) {
  Open("放生池");
  ASSERT_TRUE(FramesUntil([&] { return Card()->image_main->texture != nullptr; }, 60));
  Run([&] {
    const auto& t = *Card()->image_main->texture;
    const Rect r = Card()->image_main->rectTransform()->rect();
    // The height follows from the width and the texture's proportions: a 400 by 300 picture in a
    // frame 200 wide must be 150 high.
    EXPECT_NEAR(r.height, r.width * static_cast<float>(t.height) / static_cast<float>(t.width), 0.01f);
  });
  Open("遊客中心");  // no cover: the last one must not linger
  // The wait gives a late picture time to turn up, so the null check covers more than the first
  // frame.
  Seconds(1);
  EXPECT_EQ(Card()->image_main->texture, nullptr);
}

TEST_F(NavigationFlowTest, ShowDetailClosesTheCardAndTellsTheHost) {
  Open("放生池");
  ASSERT_TRUE(Press("ButtonShowDetail"));
  EXPECT_EQ(Count("OnShowAttraction\\?/103"), 1);
  EXPECT_FALSE(Card()->gameObject().activeSelf());
}

TEST_F(NavigationFlowTest, AnAreaLabelListsItsPOIsAndARowOpensItsCard) {
  Run([&] { Card()->ShowARBrowserInterface(*Area(2)); });
  Frame();
  std::vector<std::string> rows;
  Run([&] {
    // A row's text holds the title up to the first tab; without a tab, the whole text is taken.
    for (const PanelLine& l : Card()->PanelContents())
      if (l.name.rfind("row", 0) == 0) rows.push_back(l.text.substr(0, l.text.find('\t')));
  });
  ASSERT_EQ(rows.size(), Area(2)->groupingArray().size());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "十二因緣石刻長廊及..."), rows.end()) << "12 characters: cut";
  EXPECT_NE(std::find(rows.begin(), rows.end(), "蓮池北岸觀蓮池"), rows.end());
  // The limit counts characters, not UTF-8 bytes: ten characters (30 bytes) stay whole, eleven
  // become nine and three dots.
  EXPECT_EQ(GroupingRowTitle("一二三四五六七八九十"), "一二三四五六七八九十");
  EXPECT_EQ(GroupingRowTitle("一二三四五六七八九十一"), "一二三四五六七八九...");
  // Read before the press, because the card then switches from the list to this POI.
  const std::string first = Run([&] { return Area(2)->groupingArray().front()->title(); });
  ASSERT_TRUE(Press("Row0"));
  EXPECT_EQ(Shows()["text_title"].second, first);
}

TEST_F(NavigationFlowTest, TheStartButtonFetchesTheRouteAndStopRestoresTheView) {
  ASSERT_TRUE(StartNavigationTo("大雄寶殿"));
  ARBrowserController* poi = Label("大雄寶殿");
  EXPECT_FALSE(Card()->gameObject().activeSelf());
  EXPECT_FALSE(Search()->gameObject().activeSelf()) << "no search while navigating";
  EXPECT_TRUE(NaviPanel()->gameObject().activeSelf());
  EXPECT_TRUE(poi->isDisapear);
  ASSERT_TRUE(World()->mARBrowser_target);
  EXPECT_EQ(World()->mARBrowser_target->title(), "大雄寶殿");
  const auto& route = Path()->mPathPoints;
  ASSERT_GT(route.size(), 2u) << "a walk over the site's paths, then the POI";
  const Vector3 end = Run([&] { return World()->CalculatePosition(poi->lat(), poi->lon()); });
  EXPECT_NEAR(route.back().x, end.x, 0.01);
  // Route points are flat, so their y holds the scene's z.
  EXPECT_NEAR(route.back().y, end.z, 0.01);
  Seconds(1);
  EXPECT_GE(Path()->drawnPath().size(), 2u);

  // Tapping the target label opens the navigated POI's card, without the start button.
  Run([&] { Card()->ShowARBrowserInterface(*World()->mARBrowser_target); });
  EXPECT_EQ(Shows()["text_title"].second, "大雄寶殿");
  EXPECT_FALSE(Shows()["button_go"].first);
  Run([&] { Card()->CloseInterface(); });
  EXPECT_FALSE(Search()->gameObject().activeSelf());

  ASSERT_TRUE(Press("ButtonStopNavi"));
  EXPECT_FALSE(World()->IsNavi());
  EXPECT_FALSE(poi->isDisapear);
  EXPECT_FALSE(NaviPanel()->gameObject().activeSelf());
  EXPECT_TRUE(Search()->gameObject().activeSelf());
  // The flags and panels change at once, while the target label and the drawn path are only
  // expected gone after this wait.
  Seconds(1);
  EXPECT_FALSE(World()->mARBrowser_target);
  EXPECT_TRUE(Path()->drawnPath().empty());
}

TEST_F(NavigationFlowTest, WithoutARouteTheWalkLeadsStraightToThePOI) {
  // The address stays valid and only the key is wrong, so the service still answers. The key is
  // replaced in the settings and in the world alike.
  Run([&] { NavigationSettings::Current().SetDirections(service_->baseAddress(), "wrong-key"); });
  Run([&] { World()->googleMapApiKey = "wrong-key"; });
  ASSERT_TRUE(StartNavigationTo("大雄寶殿"));
  // The single point is the POI itself.
  EXPECT_EQ(Path()->mPathPoints.size(), 1u);
  EXPECT_EQ(Path()->mNearestPathIndex, -1);
}

TEST_F(NavigationFlowTest, WhateverTheDirectionsBodyTheWalkStartsWithTheDecodedPointsAndThePOI) {
  std::string million;
  // In the encoded polyline format '?' is the value 0, so each pair is a zero step in latitude and
  // longitude: two characters per point.
  for (int i = 0; i < 1'000'000; ++i) million += "??";  // a million points at the same place
  // One character over the limit drops the whole polyline, leaving just the POI.
  const std::string tooLong(WorldManager::kMaxPolylineLength + 1, '?');
  const struct {
    std::string body;
    std::size_t points;  // route points, the POI included
  } cases[] = {
      {"", 1},
      {"{\"routes\": [", 1},
      {"{}", 1},
      {"{\"routes\": {}}", 1},
      {"{\"routes\": []}", 1},
      {"{\"routes\": [{\"legs\": []}]}", 1},
      {"{\"routes\": [{\"overview_polyline\": {\"points\": 12}}]}", 1},
      {"{\"routes\": [{\"overview_polyline\": {\"points\": \"!!garbage\"}}]}", 1},
      {"{\"routes\": [{\"overview_polyline\": {\"points\": \"_xa_AoarzBoFcLcGfE\"}}]}", 4},
      {"{\"routes\": [{\"overview_polyline\": {\"points\": \"" + million + "\"}}]}", 1'000'001},
      {"{\"routes\": [{\"overview_polyline\": {\"points\": \"" + tooLong + "\"}}]}", 1},
  };
  Open("大雄寶殿");
  for (const auto& c : cases) {
    // Hands the body straight to the receiver, with the error flag off, so no request is involved.
    Run([&] { World()->ReceivePathData(c.body, false); });
    Frame();
    ASSERT_TRUE(World()->IsNavi()) << c.body.substr(0, 60);
    EXPECT_EQ(Path()->mPathPoints.size(), c.points) << c.body.substr(0, 60);
    // The line renderers stay capped even for the route of a million points.
    EXPECT_LE(Path()->mLinkRenderers.size(), PathCalculator::kMaxSegmentLines);
    Run([&] { World()->StopNavi(); });
    Open("大雄寶殿");
  }
  // The same body started a navigation above; here only the error flag differs.
  Run([&] { World()->ReceivePathData("{}", true); });
  EXPECT_FALSE(World()->IsNavi()) << "an error answer starts nothing";
}

TEST_F(NavigationFlowTest, ARouteRequestThatFailsLeavesTheCardOpen) {
  Open("大雄寶殿");
  // Unlike a refused key, no answer arrives at all, and then no navigation starts.
  service_.reset();  // connections are refused from now on
  ASSERT_TRUE(Press(Card()->button_go));
  Seconds(1);
  EXPECT_FALSE(World()->IsNavi());
  EXPECT_TRUE(Card()->gameObject().activeSelf());
  EXPECT_TRUE(Card()->interface_standard->activeSelf());
}

TEST_F(NavigationFlowTest, TypingListsTheTitlesAndARowOpensThatCard) {
  auto lines = [&] {
    std::map<std::string, std::pair<bool, std::string>> out;
    Run([&] {
      for (const PanelLine& l : Search()->PanelContents()) out[l.name] = {l.shown, l.text};
    });
    return out;
  };
  auto type = [&](const std::string& text) {
    // Notifying runs the change listeners, as typing would.
    Run([&] { Search()->searchInputField->SetTextAndNotify(text); });
    Frame();
  };
  ASSERT_TRUE(Press("ButtonOpenSearch"));
  type("觀音");
  auto shown = lines();
  EXPECT_TRUE(shown["searchBox"].first);
  EXPECT_TRUE(shown["removeButton"].first);
  EXPECT_EQ(shown["row0"].second, "觀音殿");
  EXPECT_EQ(shown["row1"].second, "觀音石像");
  EXPECT_EQ(shown["row2"].second, "觀音苑");
  // Uses count because operator[] would insert the missing row.
  EXPECT_EQ(shown.count("row3"), 0u);
  type("觀音海");
  EXPECT_FALSE(lines()["searchBox"].first) << "nothing matches: the list hides";
  type("");
  EXPECT_FALSE(lines()["removeButton"].first);
  type("觀音");
  // Result objects count from 0, so this is the second match.
  ASSERT_TRUE(Press("Result1"));
  EXPECT_EQ(Search()->searchInputField->text(), "觀音石像");
  EXPECT_TRUE(Card()->gameObject().activeSelf());
  EXPECT_EQ(Shows()["text_title"].second, "觀音石像");
}

TEST_F(NavigationFlowTest, EightResultsShowSixRowsAndScrollToTheRest) {
  std::vector<std::string> titles;
  for (int i = 0; i < 8; ++i) titles.push_back("塔" + std::to_string(i));
  // Replaces the site's titles with eight that all match one character.
  Run([&] { Search()->InitializeIndexBook(titles); });
  ASSERT_TRUE(Press("ButtonOpenSearch"));
  Run([&] { Search()->searchInputField->SetTextAndNotify("塔"); });
  Frame();
  int visible = 0, rows = 0;
  Run([&] {
    for (const PanelLine& l : Search()->PanelContents())
      if (l.name.rfind("row", 0) == 0) {
        ++rows;
        // Rows scrolled out of view are still listed, only not shown, hence the two counts.
        visible += l.shown ? 1 : 0;
      }
  });
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(visible, 6);
  ASSERT_TRUE(Press("ButtonCloseSearch"));
  ASSERT_TRUE(Press("ButtonBack"));
  EXPECT_EQ(Count("OnClickBackBtn\\?/ "), 1);
}

}  // namespace
}  // namespace lotus
