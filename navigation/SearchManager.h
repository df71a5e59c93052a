#pragma once
// The search bar of the navigation scene: as the visitor types, it lists the POIs whose titles contain
// the text (a title once per occurrence), six rows at a time with the rest scrolling; choosing one
// opens that POI's card through the POI world.
#include <string>
#include <vector>

#include "navigation/PanelLine.h"
#include "navigation/SuffixIndex.h"
#include "platform/engine/Engine.h"

namespace lotus {

class Button;
class Image;
class InputField;
class RectTransform;
class WorldManager;

class SearchManager : public Behaviour<SearchManager> {
 public:
  static constexpr float kRowWidth = 900;
  static constexpr int kVisibleRows = 6;
  // A site with this many titles or more has its index built on the worker pool (about 1 ms for a
  // thousand titles here); the titles and their index are taken together when it is done, and until
  // then the search answers from what it had.
  static constexpr std::size_t kIndexOffThreadTitles = 512;

  // Scene data.
  Ref<Image> image;
  Ref<InputField> searchInputField;
  Ref<SceneObject> searchBox;
  Ref<RectTransform> searchBoxScrollView;
  Ref<RectTransform> searchBoxContent;
  Ref<SceneObject> template_;  // "template" in the scene data: one result row, kept inactive
  Ref<SceneObject> searchLayer;
  Ref<SceneObject> baseLayer;
  Ref<SceneObject> removeButton;

  // State.
  std::vector<Ref<Button>> buttons;
  SuffixIndex indexBook;
  std::vector<std::string> texts;
  Ref<WorldManager> mManager;
  float mTemplateHeight = 0;
  bool mIsEnable = true;

  void InitializeIndexBook(const std::vector<std::string>& titles);
  void SearchText(const std::string& text);
  void OnClickSearchText(int index);
  void OnClickSearchButton();
  void OnClickOthers();
  void OnClickOpenSearchBarButton();
  void OnClickCloseSearchBarButton();
  void OnClickBackButton();
  void OnClickRemoveButton();
  void SetEnable(bool enable);
  // 0 closed, 1 searching without a list, 2 searching with results; other numbers change nothing.
  void ToggleState(int state);

  // What the bar shows: the query, the clear button, and each result row (shown when it lies in the
  // list's visible area).
  std::vector<PanelLine> PanelContents() const;

  void Start() override;
  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void ShowRows(std::span<const std::int32_t> results);
  void Bind(Button& button, int result);
};

}  // namespace lotus
