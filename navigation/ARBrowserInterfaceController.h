#pragma once
// The card that opens on a tapped label or a chosen search result: for a POI its cover picture,
// title, description, distance, whether it is open now by the server's clock, the show-detail button
// and, where the POI offers it, the button that starts the walk there; for an area or condensed label
// a scrolling list of the POIs it stands for, each opening its own card.
#include <vector>

#include "navigation/PanelLine.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class ARBrowserController;
class Button;
class RawImage;
class RectTransform;
class Text;
class WorldManager;

class ARBrowserInterfaceController : public Behaviour<ARBrowserInterfaceController> {
 public:
  Ref<WorldManager> manager;
  Ref<SceneObject> interface_standard;
  Ref<RawImage> image_main;
  Ref<Text> text_title;
  Ref<Text> text_description;
  Ref<Text> text_distance;
  Ref<Text> text_status_available;
  Ref<Text> text_status_unavailable;
  Ref<Text> text_time;
  Ref<Button> button_go;
  Ref<ARBrowserController> mTarget;
  Ref<SceneObject> interface_grouping;
  Ref<RectTransform> groupingContent;
  Ref<SceneObject> template_;  // "template" in the scene data: one list row, kept inactive

  void ShowARBrowserInterface(ARBrowserController& label);
  void CloseInterface();
  void OnClickCloseButton();
  void OnClickOtherArea();
  void OnClickShowDetailButton();
  void OnClickStartNaviButton();
  void OnClickGroupingButton(ARBrowserController& label);
  void OnLoadMainImage(std::shared_ptr<const Picture> texture);

  // What the open card or list shows, one line per text or control (list rows as row0, row1, ...).
  std::vector<PanelLine> PanelContents() const;

  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void ShowStandard(ARBrowserController& label);
  void ShowGrouping(ARBrowserController& label);
  void AddRow(ARBrowserController& label, int i, const RectTransform& templateRect);
  bool Navigating() const;

  std::vector<Ref<SceneObject>> rows_;
  int imageRequest_ = 0;  // the cover picture request whose answer the card waits for
};

// A list row's title: longer than 10 characters shows its first 9 and "...".
std::string GroupingRowTitle(const std::string& title);

}  // namespace lotus
