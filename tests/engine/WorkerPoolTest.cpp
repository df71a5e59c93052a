/*
 * Checks the WorkerPool service, which runs work on other threads and hands results back on the
 * engine's thread. Start takes an owner, the work, a completion and options, and the completion
 * waits for a Frame. Once the owner is gone its completion is dropped, and so is work still queued
 * unless finishWithoutOwner is set. Tests hold workers with a Gate, wait for the pool to go idle,
 * then step a frame to deliver.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/WorkerPool.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

constexpr double kFrame = 1.0 / 30;
// Limit given to WaitUntilIdle, so a stuck job fails the test instead of hanging it.
constexpr double kPatience = 10;

struct Owner : Behaviour<Owner> {
  std::vector<std::string> done;
};

// Holds a job inside its work until the test lets it go.
class Gate {
 public:
  // Several jobs may wait on the shared future, and a wait after Open returns at once.
  void Wait() { opened_.wait(); }
  void Open() { open_.set_value(); }

 private:
  std::promise<void> open_;
  // Initialised from open_, so it must stay declared after it.
  std::shared_future<void> opened_ = open_.get_future().share();
};

class WorkerPoolTest : public ::testing::Test {
 protected:
  WorkerPoolTest() { owner = engine.CreateObject("owner")->AddComponent<Owner>(); }
  WorkerPool& pool() { return engine.Service<WorkerPool>(); }
  // Lets the workers finish, then steps one frame, because completions are delivered only there. A
  // failed assertion leaves just this helper, not the calling test.
  void Settle() {
    ASSERT_TRUE(pool().WaitUntilIdle(kPatience));
    engine.Frame(kFrame);
  }

  Engine engine;
  Owner* owner = nullptr;
};

TEST_F(WorkerPoolTest, WorkRunsOnAWorkerAndItsResultArrivesOnTheModulesThreadAtTheNextFrameInStartOrder) {
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> offThread{0};
  for (int i = 0; i < 6; ++i)
    pool().Start(
        *owner,
        [i, main, &offThread] {
          if (std::this_thread::get_id() != main) ++offThread;
          std::this_thread::sleep_for(std::chrono::milliseconds(6 - i));  // later ones tend to finish first
          return std::to_string(i);
        },
        [this, main](std::string r) {
          EXPECT_EQ(std::this_thread::get_id(), main);
          owner->done.push_back(r + "@" + std::to_string(Time::frameCount()));
        });
  ASSERT_TRUE(pool().WaitUntilIdle(kPatience));
  EXPECT_TRUE(owner->done.empty()) << "nothing is delivered between frames";
  EXPECT_EQ(offThread.load(), 6);
  engine.Frame(kFrame);
  EXPECT_EQ(owner->done, (std::vector<std::string>{"0@1", "1@1", "2@1", "3@1", "4@1", "5@1"}));
  engine.Frame(kFrame);
  EXPECT_EQ(owner->done.size(), 6u) << "each completion runs once";
}

TEST_F(WorkerPoolTest, AnOwnerDestroyedMidJobNeverHearsOfItAndOthersStillDo) {
  Owner* other = engine.CreateObject("other")->AddComponent<Owner>();
  // entered tells the test that the job is running; gate keeps it there while the owner is
  // destroyed.
  Gate entered, gate;
  std::atomic<bool> finished{false};
  auto big = std::make_shared<std::vector<int>>(1000, 7);  // freed with the job, whatever happens
  pool().Start(
      *owner,
      [&entered, &gate, &finished, big] {
        entered.Open();
        gate.Wait();
        finished = true;
        return big->size();
      },
      [this](std::size_t) { owner->done.push_back("gone owner heard"); });
  pool().Start(*other, [] { return 1; }, [other](int) { other->done.push_back("other"); });
  // Without this wait the job might still be queued when its owner goes, and would then be dropped
  // instead of run.
  entered.Wait();
  engine.Destroy(&owner->gameObject());
  engine.Frame(kFrame);  // frees the owner while its job still runs
  gate.Open();
  Settle();
  Settle();
  EXPECT_TRUE(finished.load()) << "running work is not torn down";
  EXPECT_EQ(other->done, std::vector<std::string>{"other"});
  EXPECT_EQ(big.use_count(), 1) << "the job's captures are released";
}

TEST_F(WorkerPoolTest, AQueuedJobOfAGoneOwnerIsDroppedUnlessItMustFinish) {
  Gate gate;
  std::atomic<int> ran{0};
  // Both workers kept busy, so the next two jobs wait in the queue.
  for (int i = 0; i < WorkerPool::kMaxThreads; ++i)
    pool().Start(*owner, [&gate] { gate.Wait(); }, [] {}, {.lane = "block" + std::to_string(i)});
  // The amounts differ so that the total tells which jobs ran: 1, 10, or 11 for both.
  pool().Start(*owner, [&ran] { ran += 1; }, [] {});
  pool().Start(*owner, [&ran] { ran += 10; }, [] {}, {.lane = {}, .finishWithoutOwner = true});
  engine.Destroy(&owner->gameObject());
  engine.Frame(kFrame);
  engine.Frame(kFrame);  // the first delivery after the owner's end sweeps the queue
  // Opened after the sweep, because an earlier opening would free a worker to take the droppable
  // job first.
  gate.Open();
  ASSERT_TRUE(pool().WaitUntilIdle(kPatience));
  EXPECT_EQ(ran.load(), 10) << "the droppable job never ran; the one that must finish did";
}

TEST_F(WorkerPoolTest, JobsOfOneLaneRunOneAfterAnotherInStartOrder) {
  std::mutex m;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  for (int i = 0; i < 8; ++i)
    pool().Start(
        *owner,
        [&, i] {
          // fetch_add returns the count before adding, so anything but 0 means another job of the
          // lane is inside.
          if (inside.fetch_add(1) != 0) overlapped = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          {
            std::lock_guard lock(m);
            order.push_back(i);
          }
          inside.fetch_sub(1);
        },
        [] {}, {.lane = "photo"});
  // The jobs refer to this test's locals, so they must be finished before it returns.
  Settle();
  EXPECT_FALSE(overlapped.load());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(WorkerPoolTest, AThrowingJobIsLoggedWithoutItsCompletionAndThePoolGoesOn) {
  test::LogCapture log;
  // The return type is spelled out because the body only throws: it would otherwise be deduced as
  // void, while the completion takes an int.
  pool().Start(*owner, []() -> int { throw std::runtime_error("bad bytes"); },
               [this](int) { owner->done.push_back("thrown"); });
  pool().Start(*owner, [] { return 2; }, [this](int v) { owner->done.push_back(std::to_string(v)); });
  Settle();
  EXPECT_EQ(owner->done, std::vector<std::string>{"2"});
  EXPECT_TRUE(log.Contains("failed: bad bytes")) << (log.lines().empty() ? "" : log.lines().front());
}

TEST_F(WorkerPoolTest, AThrowingCompletionEndsOnlyItself) {
  test::LogCapture log;
  pool().Start(*owner, [] { return 1; }, [](int) { throw std::runtime_error("completion broke"); });
  pool().Start(*owner, [] { return 2; }, [this](int v) { owner->done.push_back(std::to_string(v)); });
  Settle();
  EXPECT_EQ(owner->done, std::vector<std::string>{"2"});
  EXPECT_TRUE(log.Contains("completion broke"));
}

TEST(WorkerPoolEnd, TheEngineEndingWaitsForWorkThatMustFinishAndDropsTheRest) {
  // Declared outside the engine's block, so jobs that finish during the engine's destruction still
  // have it to write to.
  std::atomic<int> ran{0};
  auto gate = std::make_shared<Gate>();
  std::thread opener;
  {
    Engine engine;
    Owner* owner = engine.CreateObject("owner")->AddComponent<Owner>();
    WorkerPool& pool = engine.Service<WorkerPool>();
    // Distinct lanes let these jobs occupy all the workers at once, which keeps the next two in
    // the queue.
    for (int i = 0; i < WorkerPool::kMaxThreads; ++i)
      pool.Start(*owner, [gate] { gate->Wait(); }, [] {}, {.lane = "block" + std::to_string(i), .finishWithoutOwner = true});
    pool.Start(*owner, [&ran] { ran += 1; }, [] {});
    pool.Start(*owner, [&ran] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); ran += 10; }, [] {},
               {.lane = {}, .finishWithoutOwner = true});
    // Opens the gate from another thread, since this one is about to block in the engine's
    // destructor. The delay gives that destructor time to begin while the droppable job is still
    // queued.
    opener = std::thread([gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      gate->Open();
    });
  }
  opener.join();
  EXPECT_EQ(ran.load(), 10) << "the job that must finish completed before the engine was gone; the other never ran";
}

}  // namespace
}  // namespace lotus
