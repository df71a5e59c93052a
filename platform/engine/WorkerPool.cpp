/*
 * Moves each job from a queue to a worker thread and back to a list of finished jobs, which a
 * handler in the engine's input phase empties. One mutex guards the queue, the finished list, the
 * busy lanes and the counters, while the work and the completions run with it released. A lane is
 * marked busy as its job is taken and freed as the job ends, which keeps jobs of one lane from
 * overlapping.
 */
#include "platform/engine/WorkerPool.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {
namespace {

// The module's thread keeps one core; a phone has several more, this shared machine too.
int ThreadCount() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // A core count of 0, meaning unknown, gives -1 and is raised to 1; 8 cores give 7, cut to 2.
  return std::clamp(cores - 1, 1, WorkerPool::kMaxThreads);
}

std::string Reason(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown error";
  }
}

bool Alive(const Ref<Component>& owner) {
  const Component* c = owner.Get();
  return c != nullptr && !c->IsDestroying();
}

}  // namespace

WorkerPool& WorkerPool::Current() { return Engine::Current().Service<WorkerPool>(); }

WorkerPool::WorkerPool() : engine_(Engine::Current()) {
  handlerId_ = engine_.AddPhaseHandler(Phase::Input, [this] { Deliver(); });
}

WorkerPool::~WorkerPool() {
  // The handler goes first, so no delivery can start while the pool shuts down.
  engine_.RemovePhaseHandler(handlerId_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Nobody will see these results; work that must reach the disk still runs.
    std::erase_if(queued_, [](const std::unique_ptr<Job>& job) { return !job->finishWithoutOwner; });
  }
  wake_.notify_all();
  // Joined with the mutex released, since workers need it to finish the remaining jobs.
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Post(Component& owner, std::function<void()> work, std::function<void()> deliver,
                      JobOptions options) {
  auto job = std::make_unique<Job>();
  job->owner = Ref<Component>(&owner);
  job->work = std::move(work);
  job->deliver = std::move(deliver);
  job->lane = std::move(options.lane);
  job->finishWithoutOwner = options.finishWithoutOwner;
  {
    std::lock_guard lock(mutex_);
    // Numbered under the same lock as the push, so queue position and start order agree.
    job->order = nextOrder_++;
    queued_.push_back(std::move(job));
    StartThreadsLocked();
  }
  wake_.notify_one();
}

void WorkerPool::StartThreadsLocked() {
  if (!threads_.empty()) return;
  const int n = ThreadCount();
  for (int i = 0; i < n; ++i) threads_.emplace_back([this] { WorkerLoop(); });
}

bool WorkerPool::LaneBusyLocked(const std::string& lane) const {
  return !lane.empty() && std::find(busyLanes_.begin(), busyLanes_.end(), lane) != busyLanes_.end();
}

// The first queued job whose lane is free: within a lane the queue is in start order.
std::unique_ptr<WorkerPool::Job> WorkerPool::TakeRunnableLocked() {
  for (auto it = queued_.begin(); it != queued_.end(); ++it) {
    // With one job of lane "a" running and the queue holding "a" then "b", the "b" job is taken.
    if (LaneBusyLocked((*it)->lane)) continue;
    std::unique_ptr<Job> job = std::move(*it);
    queued_.erase(it);
    return job;
  }
  return nullptr;
}

void WorkerPool::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::unique_ptr<Job> job;
    // The predicate itself takes the job, so finding and removing it are one step under the lock.
    // When stopping, a worker stays while a job still waits for its lane.
    wake_.wait(lock, [&] { return (job = TakeRunnableLocked()) != nullptr || (stopping_ && queued_.empty()); });
    if (!job) return;
    if (!job->lane.empty()) busyLanes_.push_back(job->lane);
    ++running_;
    lock.unlock();
    try {
      job->work();
    } catch (...) {
      job->failure = std::current_exception();
    }
    lock.lock();
    // A busy lane is skipped when jobs are taken, so it is listed once and the search finds it.
    if (!job->lane.empty()) busyLanes_.erase(std::find(busyLanes_.begin(), busyLanes_.end(), job->lane));
    --running_;
    // Handed back whole: the captures of both halves are freed on the module's thread.
    finished_.push_back(std::move(job));
    idle_.notify_all();
    wake_.notify_all();
  }
}

void WorkerPool::Deliver() {
  std::vector<std::unique_ptr<Job>> ready;
  std::vector<std::unique_ptr<Job>> dropped;
  {
    std::lock_guard lock(mutex_);
    if (finished_.empty() && queued_.empty()) return;
    // Swapped out so that completions run without the lock and may start new jobs.
    ready.swap(finished_);
    for (auto it = queued_.begin(); it != queued_.end();) {
      if (!(*it)->finishWithoutOwner && !Alive((*it)->owner)) {
        // Kept until the function returns, so the captures are destroyed after the lock is
        // released.
        dropped.push_back(std::move(*it));
        it = queued_.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
  for (std::unique_ptr<Job>& job : ready) {
    // Asked anew for each job, because an earlier completion may have destroyed this owner.
    const bool alive = Alive(job->owner);
    if (job->failure) {
      Log::Error(Cat("a job of ", alive ? Engine::Describe(job->owner.Get()) : std::string("a component now gone"),
                     " failed: ", Reason(job->failure)));
      continue;
    }
    if (alive) Engine::Guard("the completion of a job", job->owner.Get(), job->deliver);
  }
}

bool WorkerPool::WaitUntilIdle(double wallSeconds) {
  using Clock = std::chrono::steady_clock;
  // The cap keeps the conversion to clock ticks from overflowing: 1e6 seconds is 1e15 nanoseconds,
  // well within 64 bits.
  const double budget = wallSeconds > 0 ? std::min(wallSeconds, 1e6) : 0.0;  // NaN waits not at all
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
  std::unique_lock lock(mutex_);
  return idle_.wait_until(lock, deadline, [&] { return queued_.empty() && running_ == 0; });
}

std::size_t WorkerPool::busy() const {
  std::lock_guard lock(mutex_);
  return queued_.size() + running_;
}

std::size_t WorkerPool::undelivered() const {
  std::lock_guard lock(mutex_);
  return queued_.size() + running_ + finished_.size();
}

}  // namespace lotus
