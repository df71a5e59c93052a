// The Java class has the calls of the C interface, as its comment and the README say, and no others.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// A path that cannot be opened gives an empty string rather than an error, so a caller must check
// that it got something.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Collects the first capture group of each match. The set drops repeats and sorts, so two results
// can be compared whole, whatever order the files list the calls in.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

// lotusar_set_screen → nativeSetScreen.
std::string NativeName(const std::string& c) {
  std::string out = "native";
  bool upper = true;
  // The name must begin with the prefix: eight characters are cut off unchecked, and a name
  // shorter than that makes substr throw.
  for (char ch : c.substr(std::string("lotusar_").size())) {
    if (ch == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    upper = false;
  }
  return out;
}

// What a Java host has no use for; the class's comment says why for each.
const std::set<std::string> kCOnly = {"lotusar_use_jni", "lotusar_register_host_class", "lotusar_set_log_sink"};

TEST(JavaBindingTest, EveryCallOfTheCInterfaceHasItsNativeAndItsJniFunction) {
  const std::string header = ReadFile(LOTUS_SOURCE_DIR "/include/lotusar/lotusar.h");
  const std::string java = ReadFile(LOTUS_SOURCE_DIR "/module/java/com/lotusar/LotusAR.java");
  const std::string jni = ReadFile(LOTUS_SOURCE_DIR "/module/abi/JniBinding.cpp");
  const std::set<std::string> cCalls = Matches(header, std::regex(R"(\b(lotusar_[a-z0-9_]+)\()"));
  const std::set<std::string> natives = Matches(java, std::regex(R"(native [\w\[\]]+\s+(native\w+)\()"));
  // Without this, an unreadable header and Java file would give two empty sets, which compare
  // equal.
  ASSERT_GT(cCalls.size(), 10u);
  std::set<std::string> expected;
  for (const std::string& c : cCalls)
    if (kCOnly.count(c) == 0) expected.insert(NativeName(c));
  EXPECT_EQ(natives, expected);
  // The bracket after the name keeps a function from being satisfied by a longer one that merely
  // starts the same.
  for (const std::string& n : natives)
    EXPECT_NE(jni.find("Java_com_lotusar_LotusAR_" + n + "("), std::string::npos) << n << " has no JNI function";
  for (const std::string& c : kCOnly) EXPECT_NE(java.find(c), std::string::npos) << "the class's comment names " << c;
}

}  // namespace
