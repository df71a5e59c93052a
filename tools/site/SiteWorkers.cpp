#include "tools/site/SiteWorkers.h"

#include <algorithm>

namespace lotus::site {

SiteWorkers::SiteWorkers(std::size_t maxThreads, std::size_t keptThreads, std::chrono::milliseconds idleLimit)
    : maxThreads_(std::max<std::size_t>(maxThreads, 1)),
      keptThreads_(std::min(keptThreads, maxThreads_)),
      idleLimit_(idleLimit) {}

SiteWorkers::~SiteWorkers() { shutdown(); }

void SiteWorkers::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    JoinEndedLocked();
    jobs_.push_back(std::move(job));
    // Every waiting thread may already be spoken for by a job queued before this one.
    if (jobs_.size() > waiting_ && live_ < maxThreads_ && !stopping_) {
      ++live_;
      threads_.emplace_back([this] { Work(); });
      return;
    }
  }
  wake_.notify_one();
}

void SiteWorkers::shutdown() {
  std::list<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
    ended_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads) t.join();
}

std::size_t SiteWorkers::threads() const {
  std::lock_guard lock(mutex_);
  return live_;
}

void SiteWorkers::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++waiting_;
    const bool woken = wake_.wait_for(lock, idleLimit_, [&] { return !jobs_.empty() || stopping_; });
    --waiting_;
    if (!woken && live_ > keptThreads_) break;
    if (jobs_.empty()) {
      if (stopping_) break;
      continue;
    }
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // its captures go before the lock is taken again
    lock.lock();
  }
  --live_;
  if (!stopping_) ended_.push_back(std::this_thread::get_id());
}

// A thread that has put itself on the list has nothing left to do but return.
void SiteWorkers::JoinEndedLocked() {
  for (const std::thread::id id : ended_) {
    auto it = std::find_if(threads_.begin(), threads_.end(), [&](const std::thread& t) { return t.get_id() == id; });
    if (it == threads_.end()) continue;
    it->join();
    threads_.erase(it);
  }
  ended_.clear();
}

}  // namespace lotus::site
