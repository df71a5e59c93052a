/*
 * Gives the jobs and then the requests the full `wallSeconds` each, so both together may take
 * twice that; an idle kind is skipped and stays true.
 */
#include "platform/net/PendingWork.h"

#include "platform/engine/WorkerPool.h"
#include "platform/net/HttpClient.h"

namespace lotus {

PendingWork PendingWork::WaitFor(double wallSeconds) {
  PendingWork left;
  WorkerPool& jobs = WorkerPool::Current();
  if (jobs.busy() > 0) left.jobsDone = jobs.WaitUntilIdle(wallSeconds);
  HttpClient& http = HttpClient::Current();
  if (http.running() > 0) left.requestsDone = http.WaitUntilIdle(wallSeconds);
  return left;
}

}  // namespace lotus
