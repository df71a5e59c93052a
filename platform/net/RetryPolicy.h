#pragma once
// When a failed web request is worth asking again, and after how long. Only a failure that may pass
// (HttpResult::transient) is tried again: a 404, a body over the limit or a redirect loop would come
// back the same. Waits grow (doubling from `firstWait`, at most `longestWait`); a server's Retry-After
// is waited for in full when it is at most `longestRetryAfter`, and a longer one ends the tries.
#include <optional>
#include <string>

#include "platform/net/HttpResult.h"

namespace lotus {

struct RetryPolicy {
  int attempts = 1;  // in all, the first one included
  double firstWait = 2;
  double longestWait = 30;
  double longestRetryAfter = 60;
  // A request that ran out of time has already cost its whole time-out; one the visitor waits for
  // should not cost it twice.
  bool afterTimeout = true;

  static RetryPolicy None() { return {}; }

  // The wait before the next attempt after attempt number `made` (from 1) failed with `failure`; none
  // when no attempt should follow, with `why` saying so.
  std::optional<double> WaitAfter(const HttpResult& failure, int made, std::string* why) const;
};

}  // namespace lotus
