#pragma once
// A pop-up with a lotus that the host fills in advance ("SetLotusPopUpContent", CardContent.h). The
// first pop-up that starts after new content arrived takes it, once: the bridge's isSetLotusPopUp is
// then set, and later pop-ups keep the texts of their scene data until the host sends new content.
// Content that cannot be read is logged and still counts as taken, so it is not tried again.
#include "platform/engine/Engine.h"

namespace lotus {

class Text;

class LotusPopUpController : public Behaviour<LotusPopUpController> {
 public:
  Ref<Text> text_title;
  Ref<Text> text_content;
  Ref<Text> text_button;

  void Start() override;
};

}  // namespace lotus
