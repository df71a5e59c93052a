/*
 * Turns typed text into a list of matching titles and a chosen title into a call on the world.
 * InitializeIndexBook stores the titles with their index; SearchText asks that index for title
 * numbers, and ShowRows binds one row to each number. A row press writes its title into the input
 * field and then goes through OnClickSearchButton, which looks the text up again and passes its
 * number to the WorldManager. ToggleState is what switches the layers, and the enable flag gates
 * searching and choosing.
 */
#include "navigation/SearchManager.h"

#include <algorithm>

#include "bridge/HostEvents.h"
#include "navigation/WorldManager.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/engine/WorkerPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus {

namespace {

// The label is expected on the row's first child; without a child or a Text there, the row still
// works but has no caption.
Text* RowText(const Button& button) {
  const auto& children = button.gameObject().children();
  return children.empty() ? nullptr : children.front()->GetComponent<Text>();
}

void Show(const Ref<SceneObject>& object, bool shown) {
  if (SceneObject* o = object.Get(); o != nullptr && o->activeSelf() != shown) o->SetActive(shown);
}

// Takes inactive parents into account, whereas Show compares and sets only the object's own flag.
bool Shown(const Ref<SceneObject>& object) { return object && object->activeInHierarchy(); }

}  // namespace

void SearchManager::DeclareOperations(OperationTable& ops) {
  ops.Add("SearchText", &SearchManager::SearchText);
  ops.Add("OnClickSearchText", &SearchManager::OnClickSearchText);
  ops.Add("OnClickSearchButton", &SearchManager::OnClickSearchButton);
  ops.Add("OnClickOthers", &SearchManager::OnClickOthers);
  ops.Add("OnClickOpenSearchBarButton", &SearchManager::OnClickOpenSearchBarButton);
  ops.Add("OnClickCloseSearchBarButton", &SearchManager::OnClickCloseSearchBarButton);
  ops.Add("OnClickBackButton", &SearchManager::OnClickBackButton);
  ops.Add("OnClickRemoveButton", &SearchManager::OnClickRemoveButton);
  ops.Add("SetEnable", &SearchManager::SetEnable);
  ops.Add("ToggleState", &SearchManager::ToggleState);
}

void SearchManager::DeclareFields(FieldTable& fields) {
  fields.Add("searchInputField", &SearchManager::searchInputField);
  fields.Add("image", &SearchManager::image);
}

void SearchManager::Start() {
  buttons.clear();
  mManager = Ref<WorldManager>(WorldManager::Find());
  // Row positions and list sizes are multiples of this height, so it has to be measured before the
  // first ShowRows; it stays 0 without a template.
  if (SceneObject* row = template_.Get())
    if (const RectTransform* rect = row->GetComponent<RectTransform>()) mTemplateHeight = rect->rect().height;
}

namespace {

struct IndexedTitles {
  std::vector<std::string> texts;
  SuffixIndex index;
};

// Touches nothing but its argument, which is what lets it run on a worker while the manager goes
// on answering searches.
IndexedTitles BuildIndex(std::vector<std::string> titles) {
  IndexedTitles out{std::move(titles), {}};
  std::vector<std::u16string> units;
  units.reserve(out.texts.size());
  for (const std::string& t : out.texts) units.push_back(Utf8ToUtf16(t));
  out.index.Build(units);
  return out;
}

}  // namespace

// A title's position in this list is its result number, and in the end the number
// OnSearchARBrowser receives.
void SearchManager::InitializeIndexBook(const std::vector<std::string>& titles) {
  // Both members change in one step because the index's results are positions in texts; a new
  // index over old titles would caption rows wrongly or read past the end.
  auto take = [this](IndexedTitles built) {
    texts = std::move(built.texts);
    indexBook = std::move(built.index);
  };
  if (titles.size() < kIndexOffThreadTitles) {
    take(BuildIndex(titles));
    return;
  }
  // One lane, so that a later list's index is never replaced by an earlier one's.
  WorkerPool::Current().Start(*this, [titles] { return BuildIndex(titles); }, take, {.lane = "search index"});
}

void SearchManager::ToggleState(int state) {
  if (state < 0 || state > 2) return;
  if (Image* catcher = image.Get()) catcher->SetEnabled(state != 0);
  Show(searchBox, state == 2);
  Show(baseLayer, state == 0);
  Show(searchLayer, state != 0);
}

void SearchManager::SearchText(const std::string& text) {
  if (!mIsEnable) return;
  if (text.empty()) {
    ToggleState(1);
    Show(removeButton, false);
    return;
  }
  Show(removeButton, true);
  // The span points into indexBook's own storage, so it is used up within this call; Bind keeps
  // copies of the numbers instead.
  const auto results = indexBook.Find(Utf8ToUtf16(text));
  if (!results) {
    ToggleState(1);  // rows of an earlier search stay, hidden with the list
    return;
  }
  // Rows are refilled before the list appears, so those of the previous search are not shown.
  ShowRows(*results);
  ToggleState(2);
}

void SearchManager::Bind(Button& button, int result) {
  if (Text* label = RowText(button)) label->SetText(texts[static_cast<std::size_t>(result)]);
  // A reused row still carries the handler of its earlier result; without this, one press would
  // choose both.
  button.onClick.RemoveAll();
  button.onClick.Add(*this, [this, result] { OnClickSearchText(result); });
}

// Fits the rows to the results while reusing as many as it can. With five rows and three results,
// two are destroyed and three rebound; a following search with seven results rebinds those three
// and clones four.
void SearchManager::ShowRows(std::span<const std::int32_t> results) {
  while (buttons.size() > results.size()) {
    if (Button* b = buttons.back().Get()) engine().Destroy(&b->gameObject());
    buttons.pop_back();
  }
  // Rows destroyed elsewhere leave empty references, which the loop below would dereference.
  std::erase_if(buttons, [](const Ref<Button>& b) { return !b; });
  for (std::size_t j = 0; j < buttons.size(); ++j) Bind(*buttons[j], results[j]);
  SceneObject* rowTemplate = template_.Get();
  RectTransform* content = searchBoxContent.Get();
  for (std::size_t i = buttons.size(); i < results.size() && rowTemplate != nullptr && content != nullptr; ++i) {
    SceneObject* row = engine().Instantiate(*rowTemplate, &content->gameObject());
    row->SetName("Result" + std::to_string(i));
    // Half a height puts the row at the middle of its slot: with a height of 100, row 2 sits at
    // -250, between -200 and -300.
    if (RectTransform* rect = row->GetComponent<RectTransform>())
      rect->SetAnchoredPosition({0, -(static_cast<float>(i) + 0.5f) * mTemplateHeight});
    row->SetActive(true);
    Button* button = row->GetComponent<Button>();
    // Further clones of the same template would lack the Button too, so the loop ends here; the
    // clone goes as well, since buttons could not keep track of it.
    if (button == nullptr) {
      Log::Error("search: the result row template has no Button");
      engine().Destroy(row);
      break;
    }
    buttons.emplace_back(button);
    Bind(*button, results[i]);
  }
  // The view stops growing at kVisibleRows while the content keeps its full length, which leaves
  // the rest to scrolling: 20 results of height 100 give a view of 600 and a content of 2000.
  const float rows = static_cast<float>(std::min<std::size_t>(buttons.size(), kVisibleRows));
  if (RectTransform* view = searchBoxScrollView.Get()) view->SetSizeDelta({kRowWidth, mTemplateHeight * rows});
  if (content != nullptr) content->SetSizeDelta({kRowWidth, mTemplateHeight * static_cast<float>(results.size())});
}

void SearchManager::OnClickSearchText(int index) {
  // Rows keep their numbers when a new title list is taken, so a number may lie past the end of a
  // shorter one.
  if (!mIsEnable || index < 0 || index >= static_cast<int>(texts.size())) return;
  // The field must be filled first, as OnClickSearchButton reads the title back from it.
  if (InputField* field = searchInputField.Get()) field->SetTextAndNotify(texts[static_cast<std::size_t>(index)]);
  OnClickSearchButton();
}

void SearchManager::OnClickSearchButton() {
  if (!mIsEnable) return;
  ToggleState(1);
  InputField* field = searchInputField.Get();
  if (field == nullptr) return;
  // Only a text equal to a whole title, byte for byte, gets through; a partial one just hides the
  // list.
  const auto found = std::find(texts.begin(), texts.end(), field->text());
  if (found == texts.end()) return;
  if (WorldManager* world = mManager.Get()) world->OnSearchARBrowser(static_cast<int>(found - texts.begin()));
}

// Goes back one level at a time: the first press hides an open list, the next closes the search.
void SearchManager::OnClickOthers() { ToggleState(Shown(searchBox) ? 1 : 0); }
void SearchManager::OnClickOpenSearchBarButton() { ToggleState(1); }
void SearchManager::OnClickCloseSearchBarButton() { ToggleState(0); }
void SearchManager::OnClickBackButton() { HostEvents::Send(HostEvent::OnClickBackBtn); }
// While false, typing, row presses and the search button do nothing; opening, closing, going back
// and clearing still work.
void SearchManager::SetEnable(bool enable) { mIsEnable = enable; }

void SearchManager::OnClickRemoveButton() {
  if (InputField* field = searchInputField.Get()) field->SetTextAndNotify("");
}

std::vector<PanelLine> SearchManager::PanelContents() const {
  std::vector<PanelLine> lines;
  InputField* field = searchInputField.Get();
  lines.push_back({"searchInputField", field != nullptr && field->gameObject().activeInHierarchy(),
                   field != nullptr ? field->text() : std::string()});
  lines.push_back({"removeButton", Shown(removeButton), ""});
  lines.push_back({"searchBox", Shown(searchBox), ""});
  // Rows of an earlier search outlive the hidden list and must not be reported.
  if (!Shown(searchBox)) return lines;
  Vector3 view[4];
  if (RectTransform* v = searchBoxScrollView.Get()) v->GetWorldCorners(view);
  int i = 0;
  for (const auto& ref : buttons) {
    Button* b = ref.Get();
    if (b == nullptr) continue;
    Vector3 row[4];
    RectTransform* rect = b->gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) continue;
    rect->GetWorldCorners(row);
    const float middle = (row[0].y + row[1].y) / 2;
    // A row counts by its middle: in a view from 0 to 600, one spanning 540 to 640 is visible at
    // 590, and one spanning 560 to 660 is not.
    const bool visible = middle > view[0].y && middle < view[1].y;
    Text* label = RowText(*b);
    lines.push_back({"row" + std::to_string(i++), visible, label != nullptr ? label->text() : std::string()});
  }
  return lines;
}

}  // namespace lotus
