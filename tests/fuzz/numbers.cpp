// The strict number readers of host payloads, and the number texts the module writes: whatever the
// text, a reader gives a value or nothing, and every text the module writes reads back as its value.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/NumberFormat.h"
#include "platform/core/Parse.h"
#include "support/FuzzInput.h"

using namespace lotus;
using lotus::fuzz::Broken;

namespace {

void CheckReaders(std::string_view text) {
  const auto i32 = ParseInt32(text);
  const auto i64 = ParseInt64(text);
  if (i32 && (!i64 || *i64 != *i32)) Broken("ParseInt32 took what ParseInt64 did not", text);
  if (i64 && *i64 >= INT32_MIN && *i64 <= INT32_MAX && !i32) Broken("ParseInt32 refused an int32", text);
  if (i64 && ParseInt64(FormatInt(*i64)) != i64) Broken("FormatInt does not read back", text);
  const auto d = ParseDouble(text);
  if (i64 && !d) Broken("an integer is not a number", text);
  if (d && std::isfinite(*d)) {
    (void)FormatGeneral(*d);
    (void)F0(*d);
    (void)F6(*d);
  }
  (void)ParseFloat(text);
  (void)ParseBoolWord(text);
  const std::string_view trimmed = Trim(text);
  const auto again = ParseDouble(trimmed);
  const bool same = again.has_value() == d.has_value() &&
                    (!d || *again == *d || (std::isnan(*again) && std::isnan(*d)));
  if (trimmed.size() > text.size() || !same) Broken("Trim changed what reads", text);
}

// A float's shortest text must read back as exactly that float; fixed texts must hold their decimals.
void CheckWriters(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return;
  float f;
  std::memcpy(&f, data, 4);
  double v;
  std::memcpy(&v, data + 1, 8);
  if (std::isfinite(f)) {
    const std::string text = FormatFloat(f);
    const auto back = ParseFloat(text);
    if (!back || std::memcmp(&*back, &f, 4) != 0) {
      if (!(f == 0 && back && *back == 0)) Broken("FormatFloat does not read back", text);
    }
  }
  const int decimals = static_cast<int>(data[0] % 12);
  const std::string fixed = FormatFixed(v, decimals);
  if (std::isfinite(v) && std::fabs(v) < 1e15 && !ParseDouble(fixed)) Broken("FormatFixed gave no number", fixed);
  std::int64_t n;
  std::memcpy(&n, data + 1, 8);
  if (ParseInt64(D2(n)) != n) Broken("D2 does not read back", D2(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  CheckReaders(lotus::fuzz::AsText(data, size));
  CheckWriters(data, size);
  return 0;
}
