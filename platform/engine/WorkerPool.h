#pragma once
// Work off the module's thread: parsing a large answer, decoding a picture, encoding and writing a
// photo. One pool per engine (Engine::Service), whose threads start with the first job.
//
// A job belongs to a component, as a web request does. Its work runs on a worker and may touch only
// what it captured; its completion runs on the module's thread at the start of a frame (Phase::Input,
// after the frame's scene load), and only while its owner still lives, so a scene left mid-job never
// sees the result. Completions that are ready together run in the order their jobs were started. A
// runner that wants results in reproducible scene time calls WaitUntilIdle after each frame, as it
// does for web requests.
//
// Jobs that name the same lane run one after another in the order they were started (two photos
// written to one file). A job whose owner is gone before it starts is dropped, unless it is asked to
// finish anyway (the photo must reach the disk whoever asked for it); the pool's end drops the same
// queued jobs and waits for the rest.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace lotus {

class Engine;

struct JobOptions {
  std::string lane;             // empty: no ordering with other jobs
  bool finishWithoutOwner = false;
};

class WorkerPool {
 public:
  static constexpr int kMaxThreads = 2;

  static WorkerPool& Current();

  WorkerPool();
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs `work()` on a worker, then `done(result)` on the module's thread if `owner` still lives. A
  // throw from the work is logged (with the owner, when alive) and `done` is not called.
  template <typename Work, typename Done>
  void Start(Component& owner, Work work, Done done, JobOptions options = {});

  // Blocks until no job is queued or running, or `wallSeconds` of real time have gone; returns
  // whether it became idle. Finished completions still wait for the next frame.
  bool WaitUntilIdle(double wallSeconds);
  // Jobs queued or running on a worker (not those waiting for their completion).
  std::size_t busy() const;
  // Jobs started and not yet delivered (or dropped): busy ones and finished ones waiting for a frame.
  std::size_t undelivered() const;

 private:
  struct Job {
    std::uint64_t order = 0;
    Ref<Component> owner;
    std::function<void()> work;     // runs on a worker
    std::function<void()> deliver;  // runs on the module's thread
    std::string lane;
    bool finishWithoutOwner = false;
    std::exception_ptr failure;
  };

  void Post(Component& owner, std::function<void()> work, std::function<void()> deliver, JobOptions options);
  void StartThreadsLocked();
  void WorkerLoop();
  std::unique_ptr<Job> TakeRunnableLocked();
  bool LaneBusyLocked(const std::string& lane) const;
  void Deliver();

  Engine& engine_;
  int handlerId_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a job was queued, a lane came free, or the pool is ending
  std::condition_variable idle_;  // a job finished
  std::deque<std::unique_ptr<Job>> queued_;
  std::vector<std::unique_ptr<Job>> finished_;
  std::vector<std::string> busyLanes_;
  std::size_t running_ = 0;
  std::uint64_t nextOrder_ = 1;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

template <typename Work, typename Done>
void WorkerPool::Start(Component& owner, Work work, Done done, JobOptions options) {
  using Result = std::invoke_result_t<Work&>;
  if constexpr (std::is_void_v<Result>) {
    Post(owner, std::move(work), std::move(done), std::move(options));
  } else {
    // Written by the worker before the job is handed back under the pool's lock, read after it.
    auto result = std::make_shared<std::optional<Result>>();
    Post(
        owner, [result, work = std::move(work)]() mutable { result->emplace(work()); },
        [result, done = std::move(done)]() mutable { done(std::move(**result)); }, std::move(options));
  }
}

}  // namespace lotus
