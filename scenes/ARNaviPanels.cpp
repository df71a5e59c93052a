/*
 * Builds the search bar, detail card, instruction panel and debug panel as object trees under a
 * given canvas. Each builder adds a controller to its root, makes the widgets, binds their clicks
 * to the controller by operation name and stores references to the parts the controller works on.
 * All but the debug controller are also stored in the WorldManager. Parts that should not show at
 * first are built and then switched off, so the references are already set when something
 * activates them.
 */
#include "scenes/ARNaviPanels.h"

#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/DebugPanel.h"
#include "navigation/SearchManager.h"
#include "navigation/WorldManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/NaviIcons.h"
#include "scenes/SceneParts.h"

namespace lotus::scene {

namespace {

constexpr Color kPaper{0.98f, 0.95f, 0.89f, 0.97f};
constexpr Color kInk{0.2f, 0.13f, 0.07f, 1};
constexpr Color kGold{0.749f, 0.62f, 0.459f, 1};
constexpr Color kClear{0, 0, 0, 0};

// Anchored at the top centre of its parent, growing downwards.
RectTransform* TopRect(SceneObject& object, Vector2 size, Vector2 position) {
  // The pivot is the top edge, so a position of {0, -40} leaves 40 units between the parent's top
  // and this rect.
  RectTransform* r = Rect(object, size, position);
  r->SetAnchors({0.5f, 1}, {0.5f, 1});
  r->SetPivot({0.5f, 1});
  return r;
}

// A vertical list: a view with a scroll rect and its content, anchored at the view's top.
ScrollRect* AddList(Engine& e, SceneObject* parent, const std::string& name, Vector2 size, Vector2 position,
                    RectTransform*& content) {
  // `content` is an out parameter: callers put their rows under it. It starts as wide as the view
  // and with no height.
  SceneObject* view = e.CreateObject(name, parent);
  RectTransform* viewRect = Rect(*view, size, position);
  viewRect->SetPivot({0.5f, 1});
  view->AddComponent<Image>()->color = Color{1, 1, 1, 0.01f};  // catches drags
  auto* scroll = view->AddComponent<ScrollRect>();
  SceneObject* inside = e.CreateObject("Content", view);
  content = TopRect(*inside, {size.x, 0}, {0, 0});
  scroll->content = Ref<RectTransform>(content);
  return scroll;
}

}  // namespace

void BuildSearchBar(Engine& e, SceneObject* canvas, WorldManager& world) {
  SceneObject* bar = e.CreateObject("SearchBar", canvas);
  Stretch(*bar);
  auto* search = bar->AddComponent<SearchManager>();
  world.searchManager = Ref<SearchManager>(search);

  Image* catcher = AddImage(e, bar, "SearchCatcher", {0, 0}, {0, 0}, Color{0, 0, 0, 0.35f});
  Stretch(catcher->gameObject());
  // The operation is bound by its name as a string, so renaming it in SearchManager needs the same
  // change here; the compiler will not notice.
  catcher->gameObject().AddComponent<Button>()->onClick.AddBinding(*search, "OnClickOthers");
  // Only the Image is switched off; the object and its Button stay active. SearchManager gets the
  // Image to turn it on.
  catcher->SetEnabled(false);
  search->image = Ref<Image>(catcher);

  SceneObject* base = e.CreateObject("BaseLayer", bar);
  TopRect(*base, {1080, 160}, {0, -40});
  AddButton(e, base, "ButtonBack", "返回", {180, 110}, {-420, 0}, kGold, search, "OnClickBackButton");
  AddButton(e, base, "ButtonOpenSearch", "搜尋景點", {600, 110}, {60, 0}, kPaper, search, "OnClickOpenSearchBarButton")
      ->gameObject().GetComponentInChildren<Text>()->color = kInk;
  search->baseLayer = Ref<SceneObject>(base);

  SceneObject* layer = e.CreateObject("SearchLayer", bar);
  // Takes the same place as the base layer, so the two are meant to be shown in turn; this one is
  // switched off at the end.
  TopRect(*layer, {1080, 160}, {0, -40});
  search->searchLayer = Ref<SceneObject>(layer);
  InputField* field = AddInputField(e, layer, "SearchInput", "輸入景點名稱", {640, 110}, {-60, 0});
  Ref<SearchManager> s(search);
  // Holds a Ref instead of a bare pointer and tests it on each call, so a change does nothing once
  // the Ref yields no SearchManager.
  field->onValueChanged.Add(*search, [s](const std::string& text) {
    if (SearchManager* m = s.Get()) m->SearchText(text);
  });
  search->searchInputField = Ref<InputField>(field);
  // Lies over the input's right end: the field spans -380 to 260 across, this button 165 to 255.
  // It starts hidden, as the field is empty.
  Button* remove = AddButton(e, layer, "ButtonRemove", "×", {90, 90}, {210, 0}, kClear, search, "OnClickRemoveButton");
  remove->gameObject().SetActive(false);
  search->removeButton = Ref<SceneObject>(&remove->gameObject());
  AddButton(e, layer, "ButtonSearch", "搜尋", {160, 110}, {360, 0}, kGold, search, "OnClickSearchButton");
  AddButton(e, layer, "ButtonCloseSearch", "取消", {160, 110}, {-440, 0}, kClear, search, "OnClickCloseSearchBarButton");

  RectTransform* content = nullptr;
  ScrollRect* list = AddList(e, layer, "SearchBox", {900, 0}, {0, -300}, content);
  // Replaces the nearly clear colour AddList gave the view; the same Image still catches drags.
  list->gameObject().GetComponent<Image>()->color = kPaper;
  RectTransform* listRect = list->gameObject().GetComponent<RectTransform>();
  listRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  // Set again because the position now counts from the layer's top instead of the place given to
  // AddList. The layer is 160 high, so the box starts 10 units above its lower edge.
  listRect->SetAnchoredPosition({0, -150});
  list->gameObject().SetActive(false);
  search->searchBox = Ref<SceneObject>(&list->gameObject());
  search->searchBoxScrollView = Ref<RectTransform>(listRect);
  search->searchBoxContent = Ref<RectTransform>(content);

  // Half the row's height, -65, puts its top edge at the content's top.
  Button* row = AddButton(e, &content->gameObject(), "ResultTemplate", "", {900, 130}, {0, -65}, Color{1, 1, 1, 0});
  row->gameObject().GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
  Text* rowText = AddText(e, &row->gameObject(), "Text", "", 46, {840, 130}, {0, 0}, kInk);
  rowText->alignment = TextAnchor::MiddleLeft;
  // The template itself stays hidden; SearchManager holds it through `template_`.
  row->gameObject().SetActive(false);
  search->template_ = Ref<SceneObject>(&row->gameObject());
  layer->SetActive(false);
}

namespace {

// Fills the card face for a single place. The texts start empty, except for the two status words
// and the button labels, and are reached through the references in `card`.
void BuildStandardCard(Engine& e, SceneObject* panel, ARBrowserInterfaceController& card) {
  Image* face = AddImage(e, panel, "Standard", {960, 1400}, {0, -100}, kPaper);
  SceneObject* standard = &face->gameObject();
  card.interface_standard = Ref<SceneObject>(standard);
  RawImage* cover = AddRawImage(e, standard, "MainImage", {kCardCoverWidth, kCardCoverHeight}, {0, 420});
  cover->gameObject().GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  card.image_main = Ref<RawImage>(cover);
  card.text_title = Ref<Text>(AddText(e, standard, "Title", "", 60, {880, 90}, {0, 110}, kInk));
  card.text_distance = Ref<Text>(AddText(e, standard, "Distance", "", 40, {880, 60}, {0, 40}, kGold));
  // Both status texts are built active in the same spot, so showing the two together would print
  // one over the other.
  card.text_status_available =
      Ref<Text>(AddText(e, standard, "StatusAvailable", "開放中", 40, {220, 60}, {-300, -30}, Color{0.2f, 0.55f, 0.25f, 1}));
  card.text_status_unavailable =
      Ref<Text>(AddText(e, standard, "StatusUnavailable", "休息中", 40, {220, 60}, {-300, -30}, Color{0.6f, 0.2f, 0.15f, 1}));
  card.text_time = Ref<Text>(AddText(e, standard, "Time", "", 40, {500, 60}, {120, -30}, kInk));
  Text* description = AddText(e, standard, "Description", "", 38, {880, 380}, {0, -260}, kInk);
  description->alignment = TextAnchor::UpperLeft;
  card.text_description = Ref<Text>(description);
  AddButton(e, standard, "ButtonCloseCard", "×", {100, 100}, {420, 640}, kClear, &card, "OnClickCloseButton")
      ->gameObject().GetComponentInChildren<Text>()->color = kInk;
  AddButton(e, standard, "ButtonShowDetail", "查看詳情", {400, 120}, {-220, -580}, kGold, &card, "OnClickShowDetailButton");
  // The one button of this face that the card keeps a reference to; the other two are tied to it
  // by their bindings alone.
  card.button_go =
      Ref<Button>(AddButton(e, standard, "ButtonGo", "開始導航", {400, 120}, {220, -580}, kGold, &card, "OnClickStartNaviButton"));
  // The face and the panel around it both start inactive, so both must be activated before the
  // card is seen.
  standard->SetActive(false);
}

void BuildGroupingList(Engine& e, SceneObject* panel, ARBrowserInterfaceController& card) {
  Image* face = AddImage(e, panel, "Grouping", {960, 1200}, {0, -100}, kPaper);
  SceneObject* grouping = &face->gameObject();
  card.interface_grouping = Ref<SceneObject>(grouping);
  AddButton(e, grouping, "ButtonCloseList", "×", {100, 100}, {420, 540}, kClear, &card, "OnClickCloseButton")
      ->gameObject().GetComponentInChildren<Text>()->color = kInk;
  RectTransform* content = nullptr;
  // The view hangs from its top edge: 480 down to -560 inside a face that reaches from 600 to
  // -600. The close button's lower edge, at 490, stays just clear of it.
  AddList(e, grouping, "List", {900, 1040}, {0, 480}, content);
  card.groupingContent = Ref<RectTransform>(content);

  Button* row = AddButton(e, &content->gameObject(), "RowTemplate", "", {900, 160}, {0, -80}, Color{1, 1, 1, 0});
  SceneObject* r = &row->gameObject();
  r->GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
  // No references to the row's parts are kept, only to the row. Code that fills a row has to find
  // them inside it, so check it before changing names or nesting here.
  AddRawImage(e, r, "Image", {120, 120}, {-370, 0});
  Text* title = AddText(e, r, "Title", "", 48, {520, 80}, {-20, 0}, kInk);
  title->alignment = TextAnchor::MiddleLeft;
  SceneObject* distance = e.CreateObject("Distance", r);
  Rect(*distance, {180, 80}, {350, 0});
  AddText(e, distance, "Text2", "", 38, {180, 80}, {0, 0}, kGold);
  r->SetActive(false);
  card.template_ = Ref<SceneObject>(r);
  grouping->SetActive(false);
}

}  // namespace

// The card and the world refer to each other: the card gets its manager, the world its controller.
void BuildDetailPanel(Engine& e, SceneObject* canvas, WorldManager& world) {
  SceneObject* panel = e.CreateObject("ARBrowserInterface", canvas);
  Stretch(*panel);
  auto* card = panel->AddComponent<ARBrowserInterfaceController>();
  card->manager = Ref<WorldManager>(&world);
  world.arBrowserInterfaceController = Ref<ARBrowserInterfaceController>(card);
  // A tap beside the card closes it.
  Button* outside = AddButton(e, panel, "OtherArea", "", {0, 0}, {0, 0}, Color{0, 0, 0, 0.4f}, card, "OnClickOtherArea");
  Stretch(outside->gameObject());
  // Both faces are made after the full-screen tap area, so they lie over it and a tap on the card
  // does not count as one beside it.
  BuildStandardCard(e, panel, *card);
  BuildGroupingList(e, panel, *card);
  panel->SetActive(false);
}

void BuildNaviPanel(Engine& e, SceneObject* canvas, WorldManager& world) {
  SceneObject* panel = e.CreateObject("ARNaviInterface", canvas);
  Stretch(*panel);
  auto* navi = panel->AddComponent<ARNaviInterfaceController>();
  navi->manager = Ref<WorldManager>(&world);
  navi->naviIcons = NaviIcons(96);
  // BuildARNaviScene hands this controller to the guide's builder after the interface is built, so
  // it has to be set by then.
  world.arNaviInterfaceController = Ref<ARNaviInterfaceController>(navi);

  Image* bar = AddImage(e, panel, "TopBar", {1080, 180}, {0, 0}, kGold);
  // Hangs the bar from the panel's top edge, in place of the position AddImage gave it.
  TopRect(bar->gameObject(), {1080, 180}, {0, 0});
  navi->topBarImage = Ref<Image>(bar);
  navi->naviImage1 = Ref<RawImage>(AddRawImage(e, &bar->gameObject(), "Icon", {110, 110}, {-380, 0}));
  navi->naviText1 = Ref<Text>(AddText(e, &bar->gameObject(), "Text", "", 60, {700, 120}, {60, 0}));

  Image* popUp = AddImage(e, panel, "PopUp", {640, 560}, {0, 200}, Color{0.2f, 0.13f, 0.07f, 0.8f});
  // `naviPanel` is just the pop-up, not the whole panel. The parts numbered 1 belong to the top
  // bar, those numbered 2 to the pop-up.
  navi->naviPanel = Ref<SceneObject>(&popUp->gameObject());
  navi->naviImage2 = Ref<RawImage>(AddRawImage(e, &popUp->gameObject(), "Icon", {300, 300}, {0, 80}));
  navi->naviText2 = Ref<Text>(AddText(e, &popUp->gameObject(), "Text", "", 80, {600, 140}, {0, -180}));

  AddButton(e, panel, "ButtonStopNavi", "結束導航", {420, 130}, {0, -800}, Color{0.6f, 0.2f, 0.15f, 0.95f}, navi,
            "OnClickStopButton");
  panel->SetActive(false);
}

// Takes no WorldManager. The root stays active with its controller, while the toggle and the
// button panel under it start hidden.
void BuildDebugPanel(Engine& e, SceneObject* canvas) {
  SceneObject* root = e.CreateObject("DebugPanel", canvas);
  Stretch(*root);
  auto* debug = root->AddComponent<DebugPanel>();

  Image* face = AddImage(e, root, "DebugToggle", {160, 90}, {-440, -900}, Color{0.1f, 0.1f, 0.1f, 0.8f});
  // Its `graphic` is left unset, so the toggle has no check mark of its own; TogglePanel is what
  // answers a change.
  auto* toggle = face->gameObject().AddComponent<Toggle>();
  AddText(e, &face->gameObject(), "Label", "Debug", 36, {160, 90}, {0, 0});
  Ref<DebugPanel> d(debug);
  toggle->onValueChanged.Add(*debug, [d](bool on) {
    if (DebugPanel* p = d.Get()) p->TogglePanel(on);
  });
  face->gameObject().SetActive(false);  // the host shows it with "NaviDebug"
  debug->toggle = Ref<SceneObject>(&face->gameObject());

  Image* panel = AddImage(e, root, "DebugButtons", {440, 700}, {-300, -450}, Color{0.1f, 0.1f, 0.1f, 0.7f});
  SceneObject* p = &panel->gameObject();
  const Color grey{0.3f, 0.3f, 0.3f, 0.95f};
  // Returns the label's Text so that the caller can keep it. The buttons are 110 high and placed
  // 130 apart, which leaves gaps of 20.
  auto button = [&](const char* name, const char* label, float y, const char* operation) {
    return AddButton(e, p, name, label, {400, 110}, {0, y}, grey, debug, operation)->gameObject().GetComponentInChildren<Text>();
  };
  debug->button1Text = Ref<Text>(button("ButtonGoToLumora", "Go To Lumora", 270, "GoToLumora"));
  debug->button2Text = Ref<Text>(button("ButtonBlockFarPOI", "Block Far POI", 140, "BlockFarPOI"));
  debug->button3Text = Ref<Text>(button("ButtonUseAppHeading", HeadingButtonLabel(false), 10, "UseAppHeading"));
  // The labels of the last two buttons are not kept, so DebugPanel gets no reference to them.
  button("ButtonToggleLine", "Show Path", -120, "ToggleLine");
  button("ButtonArrive", "Arrive", -250, "ArriveButton");
  p->SetActive(false);
  debug->panel = Ref<SceneObject>(p);
}

}  // namespace lotus::scene
