#pragma once
// The instruction panel while the visitor is guided: a top bar with the current instruction (icon and
// text) on a tinted bar, a pop-up that repeats a new turn instruction in large for 5 s, and the stop
// button. The guide character feeds it every frame; repeats change nothing.
#include <array>
#include <memory>
#include <vector>

#include "navigation/PanelLine.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class Image;
class RawImage;
class Text;
class WorldManager;

class ARNaviInterfaceController : public Behaviour<ARNaviInterfaceController> {
 public:
  static constexpr float kPopUpSeconds = 5;

  Ref<WorldManager> manager;
  Ref<Text> naviText1;
  Ref<Text> naviText2;
  Ref<RawImage> naviImage1;
  Ref<RawImage> naviImage2;
  Ref<Image> topBarImage;
  Ref<SceneObject> naviPanel;
  int mNaviType = 0;
  std::array<std::shared_ptr<Picture>, 6> naviIcons;

  // 0 none, 1 straight on, 2 left, 3 right, 4 turn back, 5 arrived; others are ignored with a log line.
  void SetNaviText(int type);
  void OnClickStopButton();
  // The bar's and the pop-up's texts, and whether the pop-up shows.
  std::vector<PanelLine> PanelContents() const;

  void OnDisable() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  Sequence ClosePopUp();
  void ShowIcon(RawImage* icon, int type) const;
};

}  // namespace lotus
