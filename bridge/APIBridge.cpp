/*
 * Turns named text messages from the host into scene loads, stored values and calls on objects in
 * the scene. Start registers a handler under every command name with UnityInterfaceManager, and a
 * handler that has work to do reaches the bridge through a handle. The Open commands share one
 * path: keep the payload if the scene has a field for it, select the back camera, then ask the
 * engine to load. Commands aimed at a scene object search for it by interface when they arrive and
 * do nothing further if none is found. Values stored here stay on the bridge across loads.
 */
#include "bridge/APIBridge.h"

#include <cctype>
#include <cmath>
#include <functional>

#include "bridge/HostCommandTargets.h"
#include "bridge/UnityInterfaceManager.h"
#include "platform/core/Log.h"
#include "platform/core/Parse.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/text/Localization.h"

namespace lotus {

namespace {

template <typename Target>
Target* FindTarget() {
  // Searched afresh on each call and not cached, so no pointer to an object of an unloaded scene
  // is kept. Callers must test for null.
  return Engine::Current().FindObjectOfType<Target>();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Equal sizes make b[i] valid for every i. The casts to unsigned char are needed because
  // std::tolower is undefined for negative values, which bytes of UTF-8 text can be where char is
  // signed.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const std::vector<std::string>& APIBridge::SceneNames() {
  // These match the scene strings given to open() in RegisterCommands. The quiz scene is spelled
  // with an ampersand, although its command is OpenQnAScene.
  static const std::vector<std::string> names = {
      "EmptyScene",   "MainScene",  "PhotoScene",     "Q&AScene",     "CatchScene",  "BalloonScene",
      "RunnerScene", "PartScene", "PourWaterScene", "CoupletScene", "ARTourScene", "ARNaviScene"};
  return names;
}

const std::vector<std::string>& APIBridge::CommandNames() {
  // Kept by hand in step with the reg() calls in RegisterCommands; a command added to one list
  // does not appear in the other by itself.
  static const std::vector<std::string> names = {
      "InitializeARConfig", "SetLogEnabled_APIBridge", "ChangeLanguage",     "RequestScreenshot",
      "SetOrientation",     "FlipCamera",              "OpenEmptyScene",     "OpenMainScene",
      "OpenPhotoScene",     "OpenQnAScene",            "OpenCatchScene",     "OpenBalloonScene",
      "OpenPartScene",      "OpenRunnerScene",         "OpenCoupletScene",   "OpenPourWaterScene",
      "OpenARTourScene",    "OpenARNaviScene",         "SetARTourCardContent", "SetLotusPopUpContent",
      "QnASceneAROn",       "SetAPIDomain",            "SetUserID",          "SetUserSession",
      "SetHeading",         "NaviDebug"};
  return names;
}

APIBridge* APIBridge::GetSingleton() {
  Ref<APIBridge>& singleton = Singleton();
  if (auto* existing = singleton.Get()) return existing;
  APIBridge* found = Engine::Current().FindObjectOfType<APIBridge>();
  // Only a successful search is remembered, so a call made before the bridge exists returns null
  // and a later one searches again.
  if (found != nullptr) singleton = Ref<APIBridge>(found);
  return found;
}

std::optional<std::string> APIBridge::GetPhotoWatermarkPath(int watermarkStyle) {
  // Style 2 gives "watermark/watermark_2"; 0, 3 or a negative number gives no path.
  if (watermarkStyle == 1 || watermarkStyle == 2) return "watermark/watermark_" + std::to_string(watermarkStyle);
  return std::nullopt;
}

void APIBridge::Awake() {
  // A scene reads what the command before it stored, so the bridge must outlive every load.
  engine().DontDestroyOnLoad(&gameObject());
}

void APIBridge::Start() { RegisterCommands(); }

void APIBridge::RegisterCommands() {
  Ref<APIBridge> self(this);
  // Handlers hold a handle, not the bridge: a destroyed bridge leaves handlers that do nothing.
  auto bind = [self](void (APIBridge::*method)(const std::string&)) -> UnityRecieveMessageCallback {
    return [self, method](const std::string& payload) {
      if (APIBridge* b = self.Get()) (b->*method)(payload);
    };
  };
  // `store` points to the member that receives the payload, or is null for scenes that take none.
  // OpenQnAScene fills QnAJsonStr before loading, while OpenMainScene drops its payload. An empty
  // payload still replaces the previous one, leaving the optional set to an empty string.
  auto open = [self](std::string scene, std::optional<std::string> APIBridge::*store) -> UnityRecieveMessageCallback {
    return [self, scene, store](const std::string& payload) {
      APIBridge* b = self.Get();
      if (b == nullptr) return;
      if (store != nullptr) b->*store = payload;
      b->OpenSceneWithBackCamera(scene);
    };
  };
  auto reg = [](const char* name, UnityRecieveMessageCallback callback) {
    UnityInterfaceManager::RegisterRecieveMessageCallback(name, std::move(callback));
  };

  // Accepted without effect: the payload is not read.
  reg("InitializeARConfig", [](const std::string&) {});
  reg("SetLogEnabled_APIBridge", bind(&APIBridge::OnSetLogEnabled));
  reg("ChangeLanguage", bind(&APIBridge::OnChangeLanguage));
  reg("RequestScreenshot", bind(&APIBridge::OnRequestScreenshot));
  reg("SetOrientation", bind(&APIBridge::OnSetOrientation));
  // Written out because OnFlipCamera takes no payload and so does not fit bind's signature.
  reg("FlipCamera", [self](const std::string&) {
    if (APIBridge* b = self.Get()) b->OnFlipCamera();
  });
  reg("OpenEmptyScene", open("EmptyScene", nullptr));
  reg("OpenMainScene", open("MainScene", nullptr));
  reg("OpenPhotoScene", open("PhotoScene", nullptr));
  reg("OpenQnAScene", open("Q&AScene", &APIBridge::QnAJsonStr));
  reg("OpenCatchScene", open("CatchScene", &APIBridge::CatchJsonStr));
  reg("OpenBalloonScene", open("BalloonScene", nullptr));
  reg("OpenPartScene", open("PartScene", nullptr));
  reg("OpenRunnerScene", open("RunnerScene", nullptr));
  reg("OpenCoupletScene", open("CoupletScene", nullptr));
  reg("OpenPourWaterScene", open("PourWaterScene", nullptr));
  reg("OpenARTourScene", open("ARTourScene", nullptr));
  reg("OpenARNaviScene", open("ARNaviScene", nullptr));
  reg("SetARTourCardContent", bind(&APIBridge::OnSetARTourCardContent));
  reg("SetLotusPopUpContent", bind(&APIBridge::OnSetLotusPopUpContent));
  reg("QnASceneAROn", bind(&APIBridge::OnQnASceneAROn));
  reg("SetAPIDomain", [self](const std::string& payload) {
    if (APIBridge* b = self.Get()) b->apiDomain = payload;
  });
  reg("SetUserID", bind(&APIBridge::OnSetUserID));
  reg("SetUserSession", [self](const std::string& payload) {
    if (APIBridge* b = self.Get()) b->userSession = payload;
  });
  reg("SetHeading", bind(&APIBridge::OnSetHeading));
  reg("NaviDebug", bind(&APIBridge::OnNaviDebug));
}

void APIBridge::OpenScene(const std::string& sceneName) { engine().LoadScene(sceneName); }

void APIBridge::OpenSceneWithoutFlipCam(const std::string& _sceneName) { OpenScene(_sceneName); }

// Sets the flag before the load, so a front camera chosen in the previous scene does not carry
// over.
void APIBridge::OpenSceneWithBackCamera(const std::string& sceneName) {
  isBackCam = true;
  OpenScene(sceneName);
}

void APIBridge::OnSetLogEnabled(const std::string& payload) {
  std::string_view first(payload);
  // Only the first line counts, with a trailing carriage return removed: "TRUE\r\nmore" becomes
  // "TRUE" and enables logging. Without a newline, find gives npos and substr keeps the whole
  // text.
  first = first.substr(0, first.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (EqualsIgnoreCase(first, "true")) Log::SetEnabled(true);
  else if (EqualsIgnoreCase(first, "false")) Log::SetEnabled(false);
  else Log::Warning(Cat("SetLogEnabled_APIBridge: \"", first, "\" is neither true nor false; logging unchanged"));
}

void APIBridge::OnChangeLanguage(const std::string& payload) {
  language = payload;
  Localization::Current().SwitchLanguage(Application::Current().assetsPath, payload);
}

void APIBridge::OnRequestScreenshot(const std::string& payload) {
  auto style = ParseInt32(payload);
  if (!style) {
    Log::Warning(Cat("RequestScreenshot: watermark style \"", payload, "\" is not an integer; no photo taken"));
    return;
  }
  // Any 32-bit integer is passed on, including styles for which GetPhotoWatermarkPath has no path.
  if (auto* capture = FindTarget<HostScreenshotTarget>()) capture->RequestScreenshotForHost(*style);
}

void APIBridge::OnSetOrientation(const std::string& payload) {
  ScreenOrientation orientation;
  // `orientation` starts uninitialised and is read only after a successful parse.
  if (!ParseScreenOrientation(payload, orientation)) {
    Log::Warning(Cat("SetOrientation: unknown orientation \"", payload, "\"; ignored"));
    return;
  }
  Device::Current().SetScreenOrientation(orientation);
}

void APIBridge::OnFlipCamera() {
  // Flipped first, so both targets get the new state, the second one inverted: from the back
  // camera, FlipCamera receives false and SetFrontCamera true. The flag changes even when neither
  // target is present.
  isBackCam = !isBackCam;
  if (auto* ar = FindTarget<CameraFlipTarget>()) ar->FlipCamera(isBackCam);
  if (auto* placement = FindTarget<FrontCameraTarget>()) placement->SetFrontCamera(!isBackCam);
}

void APIBridge::OnSetARTourCardContent(const std::string& payload) {
  // Stored as well as delivered, so the text remains available when no tour is in the scene yet.
  ARTourJsonStr = payload;
  if (auto* tour = FindTarget<ARTourTextTarget>()) tour->SetARTourText(payload);
}

void APIBridge::OnSetLotusPopUpContent(const std::string& payload) {
  LotusPopUpJsonStr = payload;
  // Every new payload clears the flag, even one identical to the last.
  isSetLotusPopUp = false;
}

void APIBridge::OnQnASceneAROn(const std::string& payload) {
  auto on = ParseBoolWord(payload);
  if (!on) {
    Log::Warning(Cat("QnASceneAROn: \"", payload, "\" is neither true nor false; ignored"));
    return;
  }
  // The switch is not stored, so it is lost if no quiz is in the scene.
  if (auto* quiz = FindTarget<QuizARTarget>()) quiz->AREnable(*on);
}

void APIBridge::OnSetUserID(const std::string& payload) {
  auto id = ParseInt32(payload);
  if (!id) {
    Log::Warning(Cat("SetUserID: \"", payload, "\" is not a 32-bit integer; user id stays ", userID));
    return;
  }
  userID = *id;
}

void APIBridge::OnSetHeading(const std::string& payload) {
  auto value = ParseFloat(payload);
  // A heading that is not a finite number would turn the camera into NaN: refuse it.
  if (!value || !std::isfinite(*value)) {
    Log::Warning(Cat("SetHeading: \"", payload, "\" is not a finite number of degrees; heading stays ", heading));
    return;
  }
  // Stored without wrapping: 370 stays 370 and -10 stays -10.
  heading = *value;
}

void APIBridge::OnNaviDebug(const std::string& payload) {
  auto* panel = FindTarget<NaviDebugTarget>();
  if (panel == nullptr) return;
  // The match is exact, unlike SetLogEnabled_APIBridge: "True" or an empty payload reaches the
  // panel as nullopt.
  if (payload == "true") panel->SetToggleVisible(true);
  else if (payload == "false") panel->SetToggleVisible(false);
  else panel->SetToggleVisible(std::nullopt);
}

}  // namespace lotus
