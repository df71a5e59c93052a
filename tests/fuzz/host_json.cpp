// Every JSON text a host hands over as a command's payload: the quiz ("OpenQnAScene"), the catch game
// ("OpenCatchScene"), the AR tour card ("SetARTourCardContent") and the lotus pop-up
// ("SetLotusPopUpContent"), each read by its own reader.
#include "games/catch/CatchSceneData.h"
#include "games/quiz/QnAData.h"
#include "support/FuzzInput.h"
#include "tracked/CardContent.h"

using namespace lotus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  const std::string_view text = lotus::fuzz::AsText(data, size);
  (void)ParseQuiz(text);
  if (const auto game = ParseCatchSceneData(text)) {
    if (game->maxFlowerCount < 0 || game->maxFlowerCount > kMaxFlowerCount)
      lotus::fuzz::Broken("a flower count outside its bounds");
  }
  if (const auto card = CardContent::Parse(text, "fuzzed card")) {
    for (const std::string* t : {&card->title, &card->content, &card->buttontext})
      if (t->size() > CardContent::kMaxTextBytes) lotus::fuzz::Broken("a card text over its bound");
  }
  return 0;
}
