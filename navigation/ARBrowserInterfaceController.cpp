/*
 * Fills and switches the card for a tapped label: one POI's details, or a list of the POIs behind
 * a group label. ShowARBrowserInterface picks the label, records it in mTarget and on the world,
 * fills one of the two sub-panels while hiding the other, and then makes the panel active. The
 * buttons act later on mTarget, which CloseInterface leaves in place. Covers and routes are
 * fetched asynchronously, and their callbacks hold Refs that are looked up again when the answer
 * comes.
 */
#include "navigation/ARBrowserInterfaceController.h"

#include "bridge/HostEvents.h"
#include "bridge/WWWController.h"
#include "navigation/ARBrowserController.h"
#include "navigation/LabelWidgets.h"
#include "navigation/OpeningHours.h"
#include "navigation/SiteRequests.h"
#include "navigation/WorldManager.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus {

// Lengths are counted in UTF-16 units, so a character outside the basic plane counts as two. A
// title of 10 units comes back unchanged and one of 11 becomes its first 9 plus the dots, or its
// first 8 if the ninth opens a surrogate pair.
std::string GroupingRowTitle(const std::string& title) {
  const std::u16string units = Utf8ToUtf16(title);
  if (units.size() <= 10) return title;
  std::size_t keep = 9;
  if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;  // never split a character in two
  return Utf16ToUtf8(std::u16string_view(units).substr(0, keep)) + "...";
}

namespace {

void Show(const Ref<SceneObject>& object, bool shown) {
  if (SceneObject* o = object.Get()) o->SetActive(shown);
}

// Switches the whole object that carries the component, not just the component. An unset reference
// is skipped here and in the overload above, so a scene may leave out parts of the card.
template <typename T>
void Show(const Ref<T>& component, bool shown) {
  if (T* c = component.Get()) c->gameObject().SetActive(shown);
}

Text* ChildText(SceneObject& row, const std::string& path) {
  Transform* child = row.transform().Find(path);
  return child == nullptr ? nullptr : child->gameObject().GetComponent<Text>();
}

}  // namespace

void ARBrowserInterfaceController::DeclareOperations(OperationTable& ops) {
  ops.Add("CloseInterface", &ARBrowserInterfaceController::CloseInterface);
  ops.Add("OnClickCloseButton", &ARBrowserInterfaceController::OnClickCloseButton);
  ops.Add("OnClickOtherArea", &ARBrowserInterfaceController::OnClickOtherArea);
  ops.Add("OnClickShowDetailButton", &ARBrowserInterfaceController::OnClickShowDetailButton);
  ops.Add("OnClickStartNaviButton", &ARBrowserInterfaceController::OnClickStartNaviButton);
}

void ARBrowserInterfaceController::DeclareFields(FieldTable& fields) {
  fields.Add("button_go", &ARBrowserInterfaceController::button_go);
  fields.Add("text_title", &ARBrowserInterfaceController::text_title);
}

bool ARBrowserInterfaceController::Navigating() const {
  WorldManager* world = manager.Get();
  return world != nullptr && world->IsNavi();
}

void ARBrowserInterfaceController::ShowARBrowserInterface(ARBrowserController& shownLabel) {
  ARBrowserController* label = &shownLabel;
  // A target label stands for the POI at the front of its grouping array, and the card is about
  // that POI. If that reference is dead, the target label itself is shown.
  if (label->isTarget && !label->groupingArray().empty())
    if (ARBrowserController* poi = label->groupingArray().front().Get()) label = poi;
  mTarget = Ref<ARBrowserController>(label);
  if (WorldManager* world = manager.Get()) world->mTarget = mTarget;
  if (label->isCategory || label->isCondensed) ShowGrouping(*label);
  else ShowStandard(*label);
  if (!Navigating())
    if (WorldManager* world = manager.Get()) world->SetSearchBarActive(false);
  gameObject().SetActive(true);
}

void ARBrowserInterfaceController::CloseInterface() {
  gameObject().SetActive(false);
  Show(interface_standard, false);
  Show(interface_grouping, false);
  if (!Navigating())
    if (WorldManager* world = manager.Get()) world->SetSearchBarActive(true);
}

void ARBrowserInterfaceController::ShowStandard(ARBrowserController& label) {
  Show(interface_grouping, false);
  RawImage* image = image_main.Get();
  // Dropped at once, or the previous POI's picture would stand on this card until the new one
  // arrives, and for good if this POI has no cover.
  if (image != nullptr) image->texture = nullptr;
  // Counted up even without a cover to fetch, which also cancels a request still under way: if
  // request 4 is pending and this card makes it 5, the answer carrying 4 no longer matches and is
  // dropped.
  const int request = ++imageRequest_;
  const std::string cover = label.detailCoverImage();
  if (WWWController* www = WWWController::GetSingleton(); www != nullptr && !cover.empty()) {
    Ref<ARBrowserInterfaceController> self(this);
    www->SendRequest(cover, [self, request](std::shared_ptr<const Picture> texture) {
      // A picture that arrives after another card opened belongs to that other card.
      if (ARBrowserInterfaceController* panel = self.Get(); panel != nullptr && panel->imageRequest_ == request)
        panel->OnLoadMainImage(std::move(texture));
    });
  }
  SetLabelText(text_title, label.title());
  SetLabelText(text_description, label.description());
  SetLabelText(text_distance, ":" + DistanceText(label.distance()));
  const OpeningStatus status = JudgeOpening(label.openingTime(), label.systemTime());
  Show(text_status_available, status.open);
  Show(text_status_unavailable, !status.open);
  SetLabelText(text_time, status.open ? status.startTime + " : " + status.endTime : std::string());
  WorldManager* world = manager.Get();
  const bool inArea = world != nullptr && world->GetCategory() != 0;
  // Three conditions must hold together: the POI supports the guide, the world has a category
  // other than 0, and no walk is under way. Without a manager inArea is false, so the button stays
  // hidden.
  Show(button_go, label.isSupportARGuide() && inArea && !Navigating());
  Show(interface_standard, true);
}

// Keeps the width of the image area and sets its height from the picture: 800 by 600 in an area
// 400 wide gives a ratio of 0.75 and a height of 300. An absent or empty picture is turned away
// before the division, leaving the area as it was.
void ARBrowserInterfaceController::OnLoadMainImage(std::shared_ptr<const Picture> texture) {
  RawImage* image = image_main.Get();
  if (image == nullptr || texture == nullptr || texture->empty()) return;
  const float aspect = static_cast<float>(texture->height) / static_cast<float>(texture->width);
  image->texture = std::move(texture);
  if (RectTransform* rect = image->rectTransform())
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->rect().width * aspect);
}

void ARBrowserInterfaceController::ShowGrouping(ARBrowserController& label) {
  Show(interface_standard, false);
  for (const auto& row : rows_)
    if (row) engine().Destroy(row.Get());
  rows_.clear();
  RectTransform* content = groupingContent.Get();
  SceneObject* rowTemplate = template_.Get();
  if (content == nullptr || rowTemplate == nullptr) {
    Log::Error("detail panel: the list has no content area or no row template");
    return;
  }
  const RectTransform* templateRect = rowTemplate->GetComponent<RectTransform>();
  if (templateRect == nullptr) return;
  int i = 0;
  // Dead references are passed over without using up a number, so i ends as the count of rows
  // made. Five live members at a row height of 80 give positions 0 to 4 and a content height of
  // 400.
  for (const auto& member : label.groupingArray())
    if (ARBrowserController* poi = member.Get()) AddRow(*poi, i++, *templateRect);
  content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, templateRect->rect().height * static_cast<float>(i));
  Show(interface_grouping, true);
}

// Relies on ShowGrouping having checked template_ and groupingContent, which are dereferenced here
// without a test. Parts missing from the template are skipped one by one, and the row is still
// made.
void ARBrowserInterfaceController::AddRow(ARBrowserController& label, int i, const RectTransform& templateRect) {
  SceneObject* row = engine().Instantiate(*template_.Get(), &groupingContent->gameObject());
  row->SetName("Row" + std::to_string(i));
  if (Transform* icon = row->transform().Find("Image"))
    if (RawImage* picture = icon->gameObject().GetComponent<RawImage>(); picture != nullptr && label.image_icon)
      picture->texture = label.image_icon->texture;
  if (Text* title = ChildText(*row, "Title")) title->SetText(GroupingRowTitle(label.title()));
  if (Text* distance = ChildText(*row, "Distance/Text2")) distance->SetText(DistanceText(label.distance()));
  if (RectTransform* rect = row->GetComponent<RectTransform>()) {
    const Vector2 at = templateRect.anchoredPosition();
    // Rows go downwards from the template's place: with it at y = -10 and 80 high, row 2 lands at
    // -170.
    rect->SetAnchoredPosition({at.x, at.y - static_cast<float>(i) * templateRect.rect().height});
  }
  if (Button* button = row->GetComponent<Button>()) {
    // Held as a Ref since the label may be destroyed while the list is open; the tap then does
    // nothing.
    Ref<ARBrowserController> target(&label);
    button->onClick.Add(*this, [this, target] {
      if (ARBrowserController* l = target.Get()) OnClickGroupingButton(*l);
    });
  }
  row->SetActive(true);
  rows_.emplace_back(row);
}

void ARBrowserInterfaceController::OnClickCloseButton() { CloseInterface(); }
void ARBrowserInterfaceController::OnClickOtherArea() { CloseInterface(); }

void ARBrowserInterfaceController::OnClickShowDetailButton() {
  ARBrowserController* label = mTarget.Get();
  CloseInterface();
  if (label != nullptr) HostEvents::Send(HostEvent::OnShowAttraction, HostPayload::Integer(label->scenicId()));
}

void ARBrowserInterfaceController::OnClickStartNaviButton() {
  WorldManager* world = manager.Get();
  ARBrowserController* label = mTarget.Get();
  WWWController* www = WWWController::GetSingleton();
  if (world == nullptr || label == nullptr || www == nullptr) return;
  const std::string url = world->GetSearchPathUrl(label->index());
  if (url.empty()) return;
  Ref<WorldManager> w(world);
  www->SendRequest(
      url, [w](const std::string& data, bool isError) {
        // Failures are handed on too, flagged by isError, so the world decides what to do with
        // them; an answer that comes after the world is gone is dropped.
        if (WorldManager* m = w.Get()) m->ReceivePathData(data, isError);
      },
      kRouteRetry);
}

void ARBrowserInterfaceController::OnClickGroupingButton(ARBrowserController& label) {
  CloseInterface();
  ShowARBrowserInterface(label);
}

std::vector<PanelLine> ARBrowserInterfaceController::PanelContents() const {
  std::vector<PanelLine> lines;
  auto shown = [](const Component* c) { return c != nullptr && c->gameObject().activeInHierarchy(); };
  auto text = [&](const char* name, const Ref<Text>& t) {
    lines.push_back({name, shown(t.Get()), LabelText(t)});
  };
  if (SceneObject* standard = interface_standard.Get(); standard != nullptr && standard->activeInHierarchy()) {
    RawImage* image = image_main.Get();
    lines.push_back({"image_main", shown(image),
                     image != nullptr && image->texture
                         ? std::to_string(image->texture->width) + "x" + std::to_string(image->texture->height)
                         : std::string()});
    text("text_title", text_title);
    text("text_description", text_description);
    text("text_distance", text_distance);
    text("text_status_available", text_status_available);
    text("text_status_unavailable", text_status_unavailable);
    text("text_time", text_time);
    lines.push_back({"button_go", shown(button_go.Get()), ""});
  }
  if (SceneObject* grouping = interface_grouping.Get(); grouping != nullptr && grouping->activeInHierarchy()) {
    int i = 0;
    for (const auto& row : rows_) {
      if (!row) continue;
      Text* title = ChildText(*row, "Title");
      Text* distance = ChildText(*row, "Distance/Text2");
      // Numbered by the rows still alive, with title and distance parted by a tab; a row lacking
      // one of the texts gives an empty part.
      lines.push_back({"row" + std::to_string(i++), row->activeInHierarchy(),
                       (title ? title->text() : std::string()) + "\t" + (distance ? distance->text() : std::string())});
    }
  }
  return lines;
}

}  // namespace lotus
