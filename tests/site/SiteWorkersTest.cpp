// The service's threads come when connections need them and go when they are idle, without ever
// leaving a job unrun or running more threads than allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tools/site/SiteWorkers.h"

namespace lotus::site::test {
namespace {

using namespace std::chrono_literals;

// Jobs that hold their thread until released, counting how many hold one at once.
class Gate {
 public:
  std::function<void()> Job() {
    return [this] {
      std::unique_lock lock(mutex_);
      ++inside_;
      peak_ = std::max(peak_, inside_);
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_; });
      --inside_;
      ++done_;
      changed_.notify_all();
    };
  }
  bool WaitInside(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return inside_ == n; });
  }
  bool WaitDone(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return done_ == n; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int inside_ = 0, peak_ = 0, done_ = 0;
  bool open_ = false;
};

bool WaitForThreads(const SiteWorkers& workers, std::size_t n) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (workers.threads() != n && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  return workers.threads() == n;
}

TEST(SiteWorkersTest, GrowsToEveryBusyJobAndBackToTheKeptFewWhenIdle) {
  SiteWorkers workers(16, 2, 50ms);
  EXPECT_EQ(workers.threads(), 0u);
  Gate gate;
  for (int i = 0; i < 10; ++i) workers.enqueue(gate.Job());
  ASSERT_TRUE(gate.WaitInside(10)) << "ten blocked jobs must each have had a thread";
  EXPECT_EQ(workers.threads(), 10u);
  gate.Open();
  ASSERT_TRUE(gate.WaitDone(10));
  EXPECT_TRUE(WaitForThreads(workers, 2)) << "now " << workers.threads();

  // The kept threads take the next jobs; a thread that left is joined, not lost.
  std::atomic<int> ran{0};
  for (int i = 0; i < 20; ++i) workers.enqueue([&] { ++ran; });
  workers.shutdown();
  EXPECT_EQ(ran.load(), 20);
  EXPECT_EQ(workers.threads(), 0u);
}

TEST(SiteWorkersTest, JobsBeyondTheBoundWaitTheirTurnAndShutdownRunsWhatIsQueued) {
  SiteWorkers workers(3, 1, 10s);
  Gate gate;
  for (int i = 0; i < 7; ++i) workers.enqueue(gate.Job());
  ASSERT_TRUE(gate.WaitInside(3));
  EXPECT_EQ(workers.threads(), 3u);
  std::thread opener([&] {
    std::this_thread::sleep_for(20ms);
    gate.Open();
  });
  workers.shutdown();  // returns only once all seven have run
  opener.join();
  EXPECT_TRUE(gate.WaitDone(7));
  EXPECT_EQ(gate.peak(), 3);
}

}  // namespace
}  // namespace lotus::site::test
