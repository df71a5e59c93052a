#pragma once
// One scene under the soak: the scene opened by the runner as a host opens it, then the action stream
// played until the scene time is spent, with the process's resident memory sampled as it goes.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "tools/soak/ResidentMemory.h"
#include "tools/soak/SoakScene.h"

namespace lotus::soak {

struct SoakOptions {
  std::string assetsDir = "assets";
  std::uint64_t seed = 1;
  double sceneSeconds = 3600;
  double sampleSeconds = 600;  // resident memory is sampled this often
  double warmupSeconds = 600;  // the first sample, the baseline, is taken when this much has run
  double allowedGrowth = 0.05;
  bool judgeHeap = kSanitizerCountsInResidentMemory;  // judge the heap in use instead of resident memory
  bool showLog = false;        // the module's log lines to standard error
  bool memoryDetail = false;   // each sample also says where resident memory lies
};

struct SoakReport {
  std::string scene;
  bool ran = false;             // the scene opened and the stream ran to its end
  std::string failure;          // why not, when it did not
  double sceneSeconds = 0;
  double wallSeconds = 0;
  std::int64_t frames = 0;
  std::int64_t actions = 0;
  std::int64_t hostCommands = 0;  // calls that reached the channel (send, raw, host, call)
  std::int64_t events = 0;        // messages the host received
  std::int64_t warnings = 0;      // log lines of the module at warning and error level
  std::int64_t errors = 0;
  std::map<std::string, std::int64_t> kinds;  // actions by kind
  std::vector<double> sampleTimes;            // scene seconds of each resident-memory sample
  std::vector<std::uint64_t> residentBytes;
  std::vector<std::uint64_t> heapBytes;       // what the allocator counts as held, at the same moments
  std::vector<std::uint64_t> glyphBytes;      // of which the glyph cache (bounded: kGlyphCacheBytes)
  std::vector<std::uint64_t> spanBytes;       // and the blit's span recordings (Rasterizer::kKeptSpanBytes)
  bool judgedHeap = false;  // the verdict is on the heap in use, not on resident memory
  bool memoryFlat = true;
  double memoryGrowth = 0;     // of the judged figure less the glyph cache and span recordings within their bounds
  double rawMemoryGrowth = 0;  // of the judged figure as it is
  bool passed() const { return ran && memoryFlat; }
};

SoakReport RunSoak(const SoakScene& scene, const SoakOptions& options, std::ostream& progress);

// The report as the soak prints it: one line of figures, then the samples.
void PrintReport(const SoakReport& report, std::ostream& out);

}  // namespace lotus::soak
