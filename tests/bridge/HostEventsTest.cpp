/*
 * Checks which messages HostEvents sends to the host, with what payload and in what order. The
 * tests name the host first, send inside Run, and compare the fixture's received list with the
 * full expected sequence. The last test leaves the host unnamed to show that events are then
 * dropped.
 */
#include <gtest/gtest.h>

#include "bridge/HostEvents.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

class HostEventsTest : public test::ModuleFixture {};

TEST_F(HostEventsTest, EndOfGameEventsGoInTheGamesOrder) {
  NameHost();
  struct Case {
    ScoredGame game;
    std::vector<std::string> expected;
  };
  // Both spellings of the score event go out for each game, as separate messages with the same
  // number. Balloon sends them in the opposite order from the other three, so the order cannot be
  // shared by all games.
  const Case cases[] = {
      {ScoredGame::Quiz, {"OnScoreReceived\\?/6", "OnScoreRecieved\\?/6", "OnQnAFinished\\?/ "}},
      {ScoredGame::Runner, {"OnScoreReceived\\?/6", "OnScoreRecieved\\?/6", "OnRunnerFinished\\?/ "}},
      {ScoredGame::Balloon, {"OnScoreRecieved\\?/6", "OnScoreReceived\\?/6", "OnBalloonFinished\\?/ "}},
      {ScoredGame::Catch, {"OnScoreReceived\\?/6", "OnScoreRecieved\\?/6", "OnCatchFinished\\?/ "}},
  };
  for (const auto& c : cases) {
    received.clear();
    Run([&] { HostEvents::SendGameEnd(c.game, 6); });
    EXPECT_EQ(received, c.expected);
  }
  received.clear();
  // The optional text takes the place of the blank in the finish message. A negative score is
  // passed on unchanged.
  Run([&] { HostEvents::SendGameEnd(ScoredGame::Catch, -3, R"({"flowerIds":"1,2","catchCounts":"0,4"})"); });
  EXPECT_EQ(received.back(), R"(OnCatchFinished\?/{"flowerIds":"1,2","catchCounts":"0,4"})");
  EXPECT_EQ(received.front(), "OnScoreReceived\\?/-3");
}

TEST_F(HostEventsTest, FractionalScoresAreCutTowardsZero) {
  EXPECT_EQ(HostEvents::TruncatedScore(12.9), 12);
  // Rounding down would give -4 here.
  EXPECT_EQ(HostEvents::TruncatedScore(-3.7), -3);
  EXPECT_EQ(HostEvents::TruncatedScore(0.99), 0);
  // Converting NaN to an integer is undefined in C++, so it needs a result of its own.
  EXPECT_EQ(HostEvents::TruncatedScore(std::nan("")), 0);
}

TEST_F(HostEventsTest, PhotoGamesNameTheFixedFileThenFinish) {
  NameHost();
  Run([] { HostEvents::SendPhotoGameEnd(PhotoGame::PourWater); });
  Run([] { HostEvents::SendPhotoGameEnd(PhotoGame::Couplet); });
  // Both games report the same path, and the picture is announced before the finish.
  const std::string path = dataDir_.string() + "/Screenshot.png";
  EXPECT_EQ(received, (std::vector<std::string>{"OnScreenshotReady\\?/" + path, "OnPourWaterFinished\\?/ ",
                                               "OnScreenshotReady\\?/" + path, "OnCoupletFinished\\?/ "}));
}

TEST_F(HostEventsTest, NothingReachesTheHostBeforeItIsNamed) {
  Run([] {
    HostEvents::SendSceneLoaded();
    HostEvents::SendGameEnd(ScoredGame::Quiz, 2);
  });
  EXPECT_TRUE(received.empty());
  // Building this payload needs no host. The word after the & starts with a capital letter.
  EXPECT_EQ(HostPayload::Visibility(true), "2020&True");
  EXPECT_EQ(HostPayload::Visibility(false), "2020&False");
}

}  // namespace
}  // namespace lotus
