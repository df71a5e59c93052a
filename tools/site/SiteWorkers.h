#pragma once
// The threads the site service answers on. Each connection holds a thread from its accept until it
// closes, so a few silent clients need many threads at once; most of the time one or two are busy.
// A fixed pool of that many threads would have each of them fill an allocator arena of its own (glibc
// gives every thread its own, up to eight per core) as the requests come round to it, and the
// process's memory would creep for hours. So threads are started only when every running one is busy,
// up to a bound, and a thread beyond the few kept goes when it has had nothing to do for a while;
// the next one started takes up the arena it left.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace lotus::site {

class SiteWorkers : public httplib::TaskQueue {
 public:
  SiteWorkers(std::size_t maxThreads, std::size_t keptThreads, std::chrono::milliseconds idleLimit);
  ~SiteWorkers() override;
  SiteWorkers(const SiteWorkers&) = delete;
  SiteWorkers& operator=(const SiteWorkers&) = delete;

  void enqueue(std::function<void()> job) override;
  // Runs the jobs already queued, then joins every thread.
  void shutdown() override;

  std::size_t threads() const;  // running now, busy or waiting

 private:
  void Work();
  void JoinEndedLocked();

  const std::size_t maxThreads_;
  const std::size_t keptThreads_;
  const std::chrono::milliseconds idleLimit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::list<std::thread> threads_;
  std::vector<std::thread::id> ended_;  // threads that left on their own, to be joined
  std::size_t live_ = 0;
  std::size_t waiting_ = 0;
  bool stopping_ = false;
};

}  // namespace lotus::site
