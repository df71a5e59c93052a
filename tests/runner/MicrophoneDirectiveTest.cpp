// The `mic` directive: what it accepts before a script runs, and the WAV files it hands the phone.
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "audio/WavBytes.h"
#include "tools/host/Directive.h"
#include "tools/host/ScriptParser.h"

namespace lotus::host::test {
namespace {

// Each line is parsed against the standard directive table and never run, so a bad argument is
// caught before any step starts.
TEST(MicDirective, MalformedLinesAreRefusedWithTheReason) {
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"mic", "needs what the microphone hears"},
      {"mic loud", "neither silence, tone, off nor a .wav file"},
      {"mic silence now", "too many arguments"},
      {"mic tone 440", "a frequency and an amplitude"},
      {"mic tone 0 0.5", "\"0\" is not a frequency"},
      {"mic tone 30000 0.5", "at most 20000 Hz"},
      {"mic tone 440 1.5", "\"1.5\" is not an amplitude"},
      {"mic tone 440 NaN", "is not an amplitude"},
  };
  // Each line must give exactly one error. The ASSERT also guards the errors[0] below: on a
  // different count it leaves the test before the index is used.
  for (const auto& c : cases) {
    const ParsedScript script = ParseScript(c.line, StandardDirectives());
    ASSERT_EQ(script.errors.size(), 1u) << c.line;
    EXPECT_NE(script.errors[0].message.find(c.why), std::string::npos) << c.line << ": " << script.errors[0].message;
  }
  // The limits themselves are accepted: amplitude 0 and 1, frequency 20000. The extension matches
  // in capitals too, and chant.WAV passes although no such file was written, because parsing does
  // not open it.
  for (const char* good : {"mic silence", "mic off", "mic tone 440 0", "mic tone 20000 1", "mic chant.WAV"})
    EXPECT_TRUE(ParseScript(good, StandardDirectives()).errors.empty()) << good;
}

TEST_F(RunnerTest, MicPlaysAReadableWavAndFailsTheStepOnAnUnreadableOne) {
  const std::string good = WriteScript("", "chant.wav");
  {
    lotus::test::WavBytes wav;
    wav.Header().Fmt(2, 48000).Data({1000, -1000, 2000, -2000});
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before Run reads them. They replace the empty file WriteScript made to obtain the path.
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(wav.bytes.data()),
                                                static_cast<std::streamsize>(wav.bytes.size()));
  }
  WriteScript("this is not a WAV file", "broken.wav");
  // At the fixture's 10 frames a second, wait 0.5 spans five frames after the last switch of
  // source.
  EXPECT_EQ(Run("mic " + good + "\nmic off\nmic silence\nwait 0.5\n").exit, 0);
  const RunResult broken = Run("mic " + folder() + "/broken.wav\n");
  EXPECT_EQ(broken.exit, 1);
  EXPECT_NE(broken.err.find("cannot be read as a WAV file"), std::string::npos) << broken.err;
  // A relative path passes the parser and is resolved against settings.assetsDir when the step
  // runs, so the failure names the full path.
  const RunResult missing = Run("mic sounds/none.wav\n");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.err.find("/assets/sounds/none.wav"), std::string::npos) << "looked for in the assets folder: " << missing.err;
}

}  // namespace
}  // namespace lotus::host::test
