#pragma once
// Every event the module sends to the host, with its payload forms and the ordered end-of-game
// sequences. Senders use these names and helpers instead of writing the texts themselves.
#include <cstdint>
#include <string>

namespace lotus {

namespace HostEvent {
inline constexpr const char* OnSceneLoaded = "OnSceneLoaded";
inline constexpr const char* OnClickBackBtn = "OnClickBackBtn";
inline constexpr const char* OnClickPhoto = "OnClickPhoto";
inline constexpr const char* OnScreenshotReady = "OnScreenshotReady";
inline constexpr const char* OnScoreReceived = "OnScoreReceived";
inline constexpr const char* OnScoreRecieved = "OnScoreRecieved";
inline constexpr const char* OnQnAFinished = "OnQnAFinished";
inline constexpr const char* OnCatchFinished = "OnCatchFinished";
inline constexpr const char* OnBalloonFinished = "OnBalloonFinished";
inline constexpr const char* OnRunnerFinished = "OnRunnerFinished";
inline constexpr const char* OnPartFinished = "OnPartFinished";
inline constexpr const char* OnPourWaterFinished = "OnPourWaterFinished";
inline constexpr const char* OnCoupletFinished = "OnCoupletFinished";
inline constexpr const char* OnShowAttraction = "OnShowAttraction";
inline constexpr const char* OnTrackerVisibilityChanged = "OnTrackerVisibilityChanged";
inline constexpr const char* OnClickARTour = "OnClickARTour";
inline constexpr const char* OnLocationServiceRequire = "OnLocationServiceRequire";
}  // namespace HostEvent

namespace HostPayload {
// The blank payload: a single space.
std::string Blank();
// Decimal digits without leading zeros, "-" before a negative value.
std::string Integer(std::int64_t value);
// The photo file: the persistent data folder followed by "/Screenshot.png".
std::string ScreenshotPath();
// "2020&True" / "2020&False".
std::string Visibility(bool visible);
}  // namespace HostPayload

enum class ScoredGame { Quiz, Catch, Runner, Balloon };
enum class PhotoGame { PourWater, Couplet };

namespace HostEvents {
void Send(const char* event, const std::string& payload = HostPayload::Blank());
void SendSceneLoaded();
// Both score events (in the game's order) and then its finished event, in one go.
void SendGameEnd(ScoredGame game, std::int64_t score, const std::string& finishPayload = HostPayload::Blank());
// A fractional score is reported cut towards zero (12.9 → 12).
std::int64_t TruncatedScore(double score);
// The photo file's path, then the scene's finished event.
void SendPhotoGameEnd(PhotoGame game);
}  // namespace HostEvents

}  // namespace lotus
