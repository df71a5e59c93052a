#pragma once
// What a driver that steps scene time waits for between frames: the current engine's jobs and web
// requests under way. Waiting for them before each frame lets the frame, not the wall clock, decide
// where their results land, for work the previous frame started and for work started between frames
// (a host call run at once, a tap) alike. A phone's host never waits: its results land when ready.
namespace lotus {

struct PendingWork {
  bool jobsDone = true;      // no job queued or running on the engine's WorkerPool
  bool requestsDone = true;  // no transfer running in the engine's HttpClient

  // Blocks, on the module's thread, for at most `wallSeconds` of real time for each of the two. Work off
  // the module's thread never starts a request, so the jobs are waited for first and once.
  static PendingWork WaitFor(double wallSeconds);
};

}  // namespace lotus
