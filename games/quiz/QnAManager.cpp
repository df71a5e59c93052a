/*
 * Passes the host's quiz from the bridge to the quiz screen and keeps the two backgrounds and the
 * toggle in step. Awake gathers the references that SetUp and AREnable need, and both the host's
 * switch and the toggle end in AREnable.
 */
#include "games/quiz/QnAManager.h"

#include "bridge/APIBridge.h"
#include "bridge/HostEvents.h"
#include "games/quiz/UIManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Toggle.h"

namespace lotus {

void QnAManager::Awake() {
  SceneObject* canvas = engine().FindObject("CanvasQnA");
  mUIManager = Ref<UIManager>(engine().FindObjectOfType<UIManager>());
  if (canvas == nullptr) {
    Log::Warning("quiz: the scene has no canvas \"CanvasQnA\"; the backgrounds cannot be switched");
    return;
  }
  _TCanvasBackground = Ref<SceneObject>(canvas->FindChild("ImageBackground"));
  _TCanvasARBackground = Ref<SceneObject>(canvas->FindChild("ImageARBackground"));
  if (SceneObject* toggle = canvas->FindChild("Toggle")) arToggle_ = Ref<Toggle>(toggle->GetComponent<Toggle>());
}

void QnAManager::Start() {
  APIBridge* bridge = APIBridge::GetSingleton();
  if (bridge != nullptr && bridge->QnAJsonStr) SetUp(*bridge->QnAJsonStr);
  // Sent whether or not a quiz was there or could be read.
  HostEvents::SendSceneLoaded();
}

void QnAManager::SetUp(const std::string& json) {
  std::optional<QnAQuiz> quiz = ParseQuiz(json);
  // An unreadable text leaves the id, title and questions as they were.
  if (!quiz) return;
  _QnAId = quiz->id;
  _QnATitle = std::move(quiz->title);
  _ListQnAData = std::move(quiz->questions);
  if (UIManager* ui = mUIManager.Get()) ui->SetUp(_ListQnAData, _QnATitle);
}

void QnAManager::AREnable(bool enable) {
  SceneObject* picture = _TCanvasBackground.Get();
  if (picture == nullptr) return;
  picture->SetActive(!enable);
  if (SceneObject* camera = _TCanvasARBackground.Get()) camera->SetActive(enable);
  // Set without notifying, so that moving the toggle from here does not come back through its
  // change handler.
  if (Toggle* toggle = arToggle_.Get()) toggle->SetIsOnWithoutNotify(enable);
}

void QnAManager::OnToogle(Toggle& toggle) { AREnable(toggle.isOn()); }

void QnAManager::DeclareOperations(OperationTable& ops) { ops.Add("AREnable", &QnAManager::AREnable); }

}  // namespace lotus
