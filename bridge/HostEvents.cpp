/*
 * Builds the payload texts and sends events to the host through UnityInterfaceManager. Send is the
 * single way out, and the end-of-game helpers call it several times in a fixed order, with the
 * finished event last. Nothing is queued or caught here, so an exception from one send leaves the
 * rest of its sequence unsent.
 */
#include "bridge/HostEvents.h"

#include <cmath>
#include <limits>

#include "bridge/UnityInterfaceManager.h"
#include "platform/device/Application.h"

namespace lotus {

std::string HostPayload::Blank() { return " "; }
std::string HostPayload::Integer(std::int64_t value) { return std::to_string(value); }
std::string HostPayload::ScreenshotPath() { return Application::Current().persistentDataPath + "/Screenshot.png"; }
std::string HostPayload::Visibility(bool visible) { return visible ? "2020&True" : "2020&False"; }

void HostEvents::Send(const char* event, const std::string& payload) { UnityInterfaceManager::SendMessage(event, payload); }

void HostEvents::SendSceneLoaded() { Send(HostEvent::OnSceneLoaded); }

void HostEvents::SendGameEnd(ScoredGame game, std::int64_t score, const std::string& finishPayload) {
  // Converted once, so both score events carry the same text.
  const std::string value = HostPayload::Integer(score);
  const char* finished = nullptr;
  switch (game) {
    case ScoredGame::Quiz: finished = HostEvent::OnQnAFinished; break;
    case ScoredGame::Catch: finished = HostEvent::OnCatchFinished; break;
    case ScoredGame::Runner: finished = HostEvent::OnRunnerFinished; break;
    case ScoredGame::Balloon: finished = HostEvent::OnBalloonFinished; break;
  }
  // The balloon game sends the misspelt name first; the others send it second.
  if (game == ScoredGame::Balloon) {
    Send(HostEvent::OnScoreRecieved, value);
    Send(HostEvent::OnScoreReceived, value);
  } else {
    Send(HostEvent::OnScoreReceived, value);
    Send(HostEvent::OnScoreRecieved, value);
  }
  Send(finished, finishPayload);
}

std::int64_t HostEvents::TruncatedScore(double score) {
  // NaN and both infinities are reported as 0, because casting them to an integer is undefined.
  if (!std::isfinite(score)) return 0;
  // The largest 64-bit integer has no exact double and rounds up to 2^63, which no longer fits.
  // The test is therefore >=, and 1e19 gives the integer maximum, -1e19 the minimum.
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max());
  if (std::fabs(score) >= kMax) return score > 0 ? std::numeric_limits<std::int64_t>::max()
                                                 : std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(score));
}

void HostEvents::SendPhotoGameEnd(PhotoGame game) {
  // The path goes out before the finished event, so the host has it when the game is reported
  // over.
  Send(HostEvent::OnScreenshotReady, HostPayload::ScreenshotPath());
  Send(game == PhotoGame::PourWater ? HostEvent::OnPourWaterFinished : HostEvent::OnCoupletFinished);
}

}  // namespace lotus
