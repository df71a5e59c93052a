#pragma once
// The quiz scene's manager: reads the quiz the host handed to the bridge, hands it to the quiz
// screen, reports the scene as loaded, and switches between the picture background and the camera
// ("AR") background on the host's "QnASceneAROn" or the scene's toggle.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/HostCommandTargets.h"
#include "games/quiz/QnAData.h"
#include "platform/engine/Engine.h"

namespace lotus {

class Toggle;
class UIManager;

class QnAManager : public Behaviour<QnAManager>, public QuizARTarget {
 public:
  void SetUp(const std::string& json);
  void AREnable(bool enable) override;
  void OnToogle(Toggle& toggle);

  std::int32_t QnAId() const { return _QnAId; }
  const std::string& title() const { return _QnATitle; }
  const std::vector<QnAData>& questions() const { return _ListQnAData; }

  void Awake() override;
  void Start() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  std::vector<QnAData> _ListQnAData;
  std::string _QnATitle;
  Ref<UIManager> mUIManager;
  Ref<SceneObject> _TCanvasBackground, _TCanvasARBackground;
  Ref<Toggle> arToggle_;  // shows the background in use, whoever switched it
  std::int32_t _QnAId = 0;
};

}  // namespace lotus
