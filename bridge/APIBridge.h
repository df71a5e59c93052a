#pragma once
// The module's command surface: registers one handler per host command with the channel, keeps the
// visitor's session settings and the content handed over for the next scene, and opens scenes by name.
// It lives for the whole run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace lotus {

class APIBridge : public Behaviour<APIBridge> {
 public:
  // The scenes, by the names they are loaded by.
  static const std::vector<std::string>& SceneNames();
  // The commands, in the order they are registered.
  static const std::vector<std::string>& CommandNames();

  static APIBridge* GetSingleton();
  // The resource path of a watermark style, or nothing for a style without one (any n but 1 and 2).
  static std::optional<std::string> GetPhotoWatermarkPath(int watermarkStyle);

  void OpenSceneWithoutFlipCam(const std::string& _sceneName);
  // What a scene-opening command does: back camera, then the load (scenes that restart themselves use it).
  void OpenSceneWithBackCamera(const std::string& sceneName);

  void Awake() override;
  void Start() override;

  // Session settings and pending contents.
  std::optional<std::string> ARTourJsonStr;
  std::optional<std::string> CatchJsonStr;
  std::optional<std::string> LotusPopUpJsonStr;
  std::optional<std::string> QnAJsonStr;
  bool isBackCam = false;
  bool isSetLotusPopUp = false;
  std::string language = "zh_TW";
  std::string apiDomain;
  std::int32_t userID = -1;
  std::string userSession;
  float heading = 0;

 private:
  struct Statics {
    Ref<APIBridge> mSingleton;
  };
  static Ref<APIBridge>& Singleton() { return Engine::Current().Service<Statics>().mSingleton; }

  void RegisterCommands();
  void OpenScene(const std::string& sceneName);

  void OnSetLogEnabled(const std::string& payload);
  void OnChangeLanguage(const std::string& payload);
  void OnRequestScreenshot(const std::string& payload);
  void OnSetOrientation(const std::string& payload);
  void OnFlipCamera();
  void OnSetARTourCardContent(const std::string& payload);
  void OnSetLotusPopUpContent(const std::string& payload);
  void OnQnASceneAROn(const std::string& payload);
  void OnSetUserID(const std::string& payload);
  void OnSetHeading(const std::string& payload);
  void OnNaviDebug(const std::string& payload);
};

}  // namespace lotus
