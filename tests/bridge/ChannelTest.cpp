/*
 * Checks the message channel between host and module in both directions. A host message holds a
 * command name, the separator \?/ and a payload, and the channel passes the payload to the handler
 * registered under that name; Listen registers handlers that note each arrival in dispatched.
 * Outbound messages are joined in the same form and reach received once the host's class and field
 * names are set. Other tests cover what is logged, what is remembered about unknown names, and how
 * the channel recovers when a call to the host fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "bridge/UnityInterfaceManager.h"
#include "bridge/LiveHeap.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

using test::ModuleFixture;

class ChannelTest : public ModuleFixture {
 protected:
  // Records what reaches a handler registered under `name`.
  void Listen(const std::string& name) {
    // The handler keeps its own copy of the name but points to the fixture, so it must not be
    // called after the test is over. If the name already has a handler, this one takes its place
    // and the earlier one no longer runs.
    Run([&] {
      UnityInterfaceManager::RegisterRecieveMessageCallback(name, [this, name](const std::string& payload) {
        dispatched.emplace_back(name, payload);
      });
    });
  }
  void Send(const std::string& event, const std::string& payload) {
    Run([&] { UnityInterfaceManager::SendMessage(event, payload); });
  }
  // The registered name and the payload of each message, in order of arrival.
  std::vector<std::pair<std::string, std::string>> dispatched;
};

// An empty expected means that no handler may run.
struct SplitCase {
  const char* message;
  std::optional<std::pair<const char*, const char*>> expected;
};

// The message is cut at each separator and the second piece is the payload, so
// "SetUserID\?/42\?/7" delivers 42 and the 7 is lost. A payload therefore cannot contain the
// separator. An empty payload is still delivered.
TEST_F(ChannelTest, InboundMessagesSplitAtEverySeparator) {
  const SplitCase cases[] = {
      {"OpenMainScene\\?/ ", std::pair{"OpenMainScene", " "}},
      {"SetUserID\\?/42\\?/7", std::pair{"SetUserID", "42"}},
      {"SetUserID\\?/", std::pair{"SetUserID", ""}},
      {"OpenMainScene", std::nullopt},
      {"", std::nullopt},
      {"\\?/\\?/", std::nullopt},  // empty command name: no handler
      {"openmainscene\\?/ ", std::nullopt},  // names are case-sensitive
  };
  // "openmainscene_" is a near miss for the lower-case message in the table, so matching by prefix
  // would show up as a dispatch.
  for (const char* name : {"OpenMainScene", "SetUserID", "openmainscene_"}) Listen(name);
  for (const auto& c : cases) {
    dispatched.clear();
    Host("UnityRecieveMessage", c.message);
    if (c.expected) {
      // Stops the test here if nothing arrived, since the next lines read the first element.
      ASSERT_EQ(dispatched.size(), 1u) << c.message;
      EXPECT_EQ(dispatched[0].first, c.expected->first);
      EXPECT_EQ(dispatched[0].second, c.expected->second);
    } else {
      EXPECT_TRUE(dispatched.empty()) << c.message;
    }
  }
}

TEST_F(ChannelTest, LargeAndNonUtf8PayloadsArriveUnchanged) {
  Listen("SetUserSession");
  std::string big(1 << 20, 'x');
  // These bytes are not valid UTF-8, so any conversion on the way would change them.
  std::string bad = "\xff\xfe\xc3";
  Host("UnityRecieveMessage", "SetUserSession\\?/" + big);
  Host("UnityRecieveMessage", "SetUserSession\\?/" + bad);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0].second.size(), big.size());
  EXPECT_EQ(dispatched[1].second, bad);
}

TEST_F(ChannelTest, AMessageWithoutSeparatorIsLoggedNotDispatched) {
  test::LogCapture log;
  // With a handler under this very name, the missing separator is the one thing that can keep the
  // message from arriving.
  Listen("OpenMainScene");
  Host("UnityRecieveMessage", "OpenMainScene");
  EXPECT_TRUE(dispatched.empty());
  EXPECT_TRUE(log.Contains("without \"\\?/\" separator"));
}

TEST_F(ChannelTest, AnUnknownCommandIsLoggedOnceByNameAndEndlessNewNamesStayBounded) {
  test::LogCapture log;
  Host("UnityRecieveMessage", "OpenNoSuchScene\\?/x");
  Host("UnityRecieveMessage", "OpenNoSuchScene\\?/y");
  Host("UnityRecieveMessage", std::string("Bad\nName") + "\\?/z");
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("\"OpenNoSuchScene\" is not known") != std::string::npos; }),
            1);
  EXPECT_TRUE(log.Contains("\"Bad?Name\" is not known")) << "a line break in the name stays out of the log";
  log.Clear();
  // A thousand different names, against a limit of 32 lines that includes the closing notice.
  for (int i = 0; i < 1000; ++i) Host("UnityRecieveMessage", "Made" + std::to_string(i) + "\\?/");
  EXPECT_LE(log.lines().size(), 32u) << "a few names are reported, then one line says the rest are not";
  EXPECT_TRUE(log.Contains("further ones are dropped unlogged"));
}

TEST_F(ChannelTest, UnknownNamesOfAnyLengthAreRememberedWithoutKeepingThem) {
  test::LogCapture log;
  // 262,144 copies of one letter, a different letter for each i. The names are equally long, so
  // they can be told apart by content but not by length.
  auto name = [](int i) { return std::string(256 << 10, static_cast<char>('a' + i)) + "\\?/"; };
  // The count covers the whole process, so log lines held by the capture are part of the
  // difference: quoting the names in full there would break the limit too. Twenty kept names would
  // take 5 MiB against the 1 MiB allowed.
  const std::int64_t before = test::LiveHeapBytes();
  for (int i = 0; i < 20; ++i) Host("UnityRecieveMessage", name(i));
  EXPECT_LT(test::LiveHeapBytes() - before, 1 << 20) << "20 names of 256 KiB were dropped, yet kept";
  EXPECT_EQ(log.lines().size(), 20u);
  log.Clear();
  // Clearing the capture does not clear the channel's memory. This name was the first of the
  // twenty, so the memory has to reach back over all of them, while name(20) below is new and gets
  // its line.
  Host("UnityRecieveMessage", name(0));
  EXPECT_TRUE(log.lines().empty()) << "a name already reported is reported again";
  Host("UnityRecieveMessage", name(20));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ChannelTest, OutboundMessagesJoinNameSeparatorAndPayloadOrABlank) {
  NameHost();
  Send("OnSceneLoaded", "");
  Send("OnShowAttraction", "12");
  // An empty payload goes out as one blank, so there is always something after the separator.
  EXPECT_EQ(received, (std::vector<std::string>{"OnSceneLoaded\\?/ ", "OnShowAttraction\\?/12"}));
}

TEST_F(ChannelTest, EventsAreDroppedUntilBothNamesAreSet) {
  Host("SetAndroidClassName", kHostClass);
  Send("OnSceneLoaded", "");
  EXPECT_TRUE(received.empty());
  Host("SetAndroidActivityName", kHostField);
  Send("OnSceneLoaded", "");
  // One message, not two: the event sent before the second name was set is dropped, not held back
  // for later.
  EXPECT_EQ(received.size(), 1u);
  // Naming again only redirects later sends; the channel stays initialised.
  Host("SetAndroidActivityName", "other");
  // Registered after the channel was given the name "other", so the host is looked up when a
  // message is sent. The prefix shows which receiver got it.
  host_->RegisterHost(kHostClass, "other", [this](const std::string& m) { received.push_back("other:" + m); });
  Send("OnClickBackBtn", "");
  EXPECT_EQ(received.back(), "other:OnClickBackBtn\\?/ ");
}

TEST_F(ChannelTest, ASecondRegistrationReplacesTheFirst) {
  Listen("SetUserID");
  // Counted after the first registration, so an added handler would show as one more.
  std::size_t before = Run([] { return UnityInterfaceManager::GetSingleton()->handlerCount(); });
  Run([&] {
    UnityInterfaceManager::RegisterRecieveMessageCallback(
        "SetUserID", [this](const std::string& p) { dispatched.emplace_back("replaced", p); });
  });
  Host("UnityRecieveMessage", "SetUserID\\?/5");
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].first, "replaced");
  EXPECT_EQ(Run([] { return UnityInterfaceManager::GetSingleton()->handlerCount(); }), before);
}

TEST_F(ChannelTest, TheChannelIsMadeUnderItsNameAndSurvivesSceneLoads) {
  SceneObject* channel = Run([&] { return module_.engine().FindObject("UnityInterfaceManager"); });
  ASSERT_NE(channel, nullptr);
  // Follows the object found before the loads, so a channel destroyed and made again under the
  // same name would not pass.
  Ref<SceneObject> ref(channel);
  Command("OpenMainScene");
  Frames(2);
  Command("OpenEmptyScene");
  Frames(2);
  EXPECT_TRUE(ref);
  // A second channel that starts later leaves the first one in charge.
  Run([&] {
    module_.engine().CreateObject("Another")->AddComponent<UnityInterfaceManager>();
    EXPECT_EQ(&UnityInterfaceManager::GetSingleton()->gameObject(), channel);
  });
}

TEST_F(ChannelTest, LoggingIsOnOnlyForExactlyTrue) {
  for (const char* word : {"TRUE", "yes", "", "true "}) {
    // Turned on before each word, so the word itself must be what turns it off. Even "true " with
    // a trailing blank does so, and "TRUE" too, which SetLogEnabled_APIBridge accepts.
    Host("SetLogEnabled", "true");
    Host("SetLogEnabled", word);
    EXPECT_FALSE(Log::Enabled()) << word;
  }
  Host("SetLogEnabled", "true");
  EXPECT_TRUE(Log::Enabled());
}

// A sender whose step goes on after its send only if the send worked.
struct Sender : Behaviour<Sender> {
  bool sendNow = false;
  int completedSteps = 0;
  void Update() override {
    if (!sendNow) return;
    // Lowered before the send, so a send that fails is not tried again in the next frame.
    sendNow = false;
    UnityInterfaceManager::SendMessage("OnClickPhoto", "");
    ++completedSteps;
  }
};

struct FailureCase {
  const char* name;
  std::function<void(LocalJavaBridge&)> breakHost;
  const char* logged;
};

TEST_F(ChannelTest, AFailedHostCallEndsTheSendersStepReleasesBothReferencesAndTheChannelGoesOn) {
  // The rows follow the steps of a call to the host: find the class, find its field, read the
  // object in it, find the method, run it. Each row lets the call get one step further before it
  // fails.
  const FailureCase cases[] = {
      {"class not found", [](LocalJavaBridge& h) { h.RemoveClass(kHostClass); }, "not found"},
      {"field missing", [](LocalJavaBridge& h) { h.RemoveClass(kHostClass); h.RegisterClass(kHostClass, "elsewhere", LocalJavaBridge::Activity{}); }, "missing"},
      {"field null", [](LocalJavaBridge& h) { h.RegisterClass(kHostClass, kHostField, std::nullopt); }, "holds null"},
      {"method missing", [](LocalJavaBridge& h) { h.RegisterClass(kHostClass, kHostField, LocalJavaBridge::Activity{}); }, "UnitySendMessage_AOS(String) missing"},
      {"host throws", [](LocalJavaBridge& h) { h.RegisterHost(kHostClass, kHostField, [](const std::string&) { throw JavaError("java.lang.IllegalStateException: busy"); }); }, "IllegalStateException: busy"},
  };
  NameHost();
  Sender* sender = Run([&] { return module_.engine().CreateObject("Sender")->AddComponent<Sender>(); });
  // Runs once with sendNow still false, so the sender has started before the first failure is set
  // up.
  Frames();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    c.breakHost(*host_);
    sender->sendNow = true;
    Frames();
    // The send did not return normally, so the line after it in Update was not reached.
    EXPECT_EQ(sender->completedSteps, 0);
    EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.lines());
    // Whatever the call had obtained before it failed must have been released again.
    EXPECT_EQ(host_->liveReferences(), 0);
    // Mend the host: the same channel sends again.
    host_->RemoveClass(kHostClass);
    host_->RegisterHost(kHostClass, kHostField, [this](const std::string& m) { received.push_back(m); });
    received.clear();
    sender->sendNow = true;
    Frames();
    EXPECT_EQ(sender->completedSteps, 1);
    EXPECT_EQ(received, std::vector<std::string>{"OnClickPhoto\\?/ "});
    // Back to zero, so the next row can again tell a stopped step from a finished one.
    sender->completedSteps = 0;
  }
}

}  // namespace
}  // namespace lotus
