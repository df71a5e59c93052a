/*
 * Runs tables of inputs through the URL helpers: escaping of query values, cutting an address at
 * its query or fragment, and the log form, which also hides credentials and control characters.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace lotus {
namespace {

TEST(UrlTest, QueryValuesKeepOnlyUnreservedCharacters) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"a&b#c d", "a%26b%23c%20d"},
      {"Tok-en_1.2~Z", "Tok-en_1.2~Z"},
      {"", ""},
      {"=?/+%", "%3D%3F%2F%2B%25"},
      {"\xE4\xB8\xAD", "%E4%B8%AD"},  // UTF-8 goes byte by byte, high bytes in uppercase hex
      {std::string_view("\0\x7F", 2), "%00%7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncodeQueryValue(c.in), c.out) << c.in;
}

TEST(UrlTest, TheLoggedAddressStopsAtTheQueryOrFragmentAndStaysOneLine) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"https://h/api/x?session=secret&key=abc", "https://h/api/x"},
      {"https://h/a#frag?x=1", "https://h/a"},
      {"https://h/a?x=1#f", "https://h/a"},
      {"https://h/plain", "https://h/plain"},
      {"?only", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressWithoutQuery(c.in), c.out) << c.in;
  // CR, LF and 0x7F each become a question mark, so the one at the end stands for 0x7F; the real
  // query is gone.
  EXPECT_EQ(AddressForLog("https://h/a\r\nforged\x7F?token=1"), "https://h/a??forged?");
  // The last @ before the path ends the credentials, so a@b:c@host keeps only host; an @ inside
  // the path hides nothing.
  const std::pair<const char*, const char*> credentials[] = {
      {"http://user:pw@127.0.0.1:9/list.do?session=s", "http://***@127.0.0.1:9/list.do"},
      {"https://a@b:c@host", "https://***@host"},
      {"https://host/path@not-a-user", "https://host/path@not-a-user"},
      {"user:pw@host/x", "***@host/x"},
  };
  for (const auto& [in, out] : credentials) EXPECT_EQ(AddressForLog(in), out) << in;
  // Only the log form replaces control characters; this one keeps the newline.
  EXPECT_EQ(AddressWithoutQuery("https://h/a\nb"), "https://h/a\nb");
}

}  // namespace
}  // namespace lotus
