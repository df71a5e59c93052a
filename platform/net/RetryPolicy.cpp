/*
 * Tests in turn the reasons to give up on a failed request, then works out the wait from the
 * attempt number and the server's Retry-After.
 */
#include "platform/net/RetryPolicy.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace lotus {

std::optional<double> RetryPolicy::WaitAfter(const HttpResult& failure, int made, std::string* why) const {
  auto stop = [why](std::string reason) -> std::optional<double> {
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
  };
  if (failure.ok()) return stop("it succeeded");
  if (!failure.transient) return stop("the same request would fail the same way");
  if (failure.failure == HttpFailure::TimedOut && !afterTimeout) return stop("it ran out of time");
  if (made >= attempts) return stop(Cat("that was attempt ", made, " of ", attempts));
  // With the default waits, attempts 1 to 5 give 2, 4, 8, 16 and 30 s, the last cut from 32.
  const double grown = std::min(longestWait, firstWait * std::ldexp(1.0, std::min(made - 1, 30)));
  if (!failure.retryAfter) return grown;
  // Written as a negated <= so that NaN also ends the tries.
  if (!(*failure.retryAfter <= longestRetryAfter))
    return stop(Cat("the server asks to wait ", *failure.retryAfter, " s, longer than ", longestRetryAfter, " s"));
  return std::max(grown, *failure.retryAfter);
}

}  // namespace lotus
