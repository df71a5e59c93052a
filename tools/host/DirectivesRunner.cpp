// The runner game as a tester sees it: the clock, the speed, the player's lane and each road segment
// with what stands on it.
#include "games/runner/RunnerManager.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/RectTransform.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Prints the state of the runner game as tab-separated lines, first the single values and then one
// line per road segment. The directive finds the game's manager inside the module's Run,
// RunnerLines fills the list from it, and the lines are printed after Run returns. Without a
// manager the step fails. Anchored gives one coordinate of an object's anchored position, or "-"
// when it has no RectTransform.
std::string Anchored(const SceneObject& o, bool y) {
  const RectTransform* rect = o.GetComponent<RectTransform>();
  if (rect == nullptr) return "-";
  return FormatFixed(y ? rect->anchoredPosition().y : rect->anchoredPosition().x, 2);
}

void RunnerLines(const RunnerManager& m, std::vector<std::string>& lines) {
  lines.push_back("clock\t" + FormatFixed(m._count, 3));
  lines.push_back("speed\t" + FormatFixed(m.Speed, 3));
  lines.push_back("lane\t" + std::to_string(m._carLane));
  lines.push_back(std::string("hit\t") + (m.isHit ? "1" : "0"));
  lines.push_back(std::string("running\t") + (m._isGameStart ? "1" : "0"));
  lines.push_back("score\t" + FormatFixed(m._score, 2));
  for (const Ref<SceneObject>& ref : m.listRoadTransform) {
    const SceneObject* road = ref.Get();
    // A reference that no longer leads to an object is skipped, so there can be fewer segment
    // lines than entries in the list.
    if (road == nullptr) continue;
    std::string line = "segment\t" + road->name() + "\t" + Anchored(*road, true);
    for (const SceneObject* thing : road->children()) {
      const RectTransform* rect = thing->GetComponent<RectTransform>();
      // The lane is worked out from the child's anchored x by the game's own LaneOf. A child
      // without a RectTransform is given 0, which reads the same as the middle lane.
      const int lane = rect != nullptr ? m.LaneOf(rect->anchoredPosition().x) : 0;
      // Name and lane share one column, parted by a blank, so a segment with two children has five
      // columns: "segment", its name, its y and one for each child.
      line += "\t" + thing->name() + " " + std::to_string(lane);
    }
    lines.push_back(line);
  }
}

Directive DumpRunnerDirective() {
  const std::string usage = "dump-runner";
  return {"dump-runner", "",
          "the runner game, one value a line (tab-separated): clock (seconds left), speed factor (0 to 1), the "
          "player's lane (0 left to 2 right), hit (1/0), running (1/0), score; then one line per road segment: "
          "\"segment\", its name, its anchored y, and for each obstacle or pickup on it its name and lane (-1, 0, 1)",
          [usage](const Args& args) { return CheckCount(args, 0, 0, usage); },
          [](Scenario& s, const Args&) {
            std::vector<std::string> lines;
            bool found = false;
            s.module().Run([&] {
              if (auto* m = s.module().engine().FindObjectOfType<RunnerManager>()) {
                found = true;
                RunnerLines(*m, lines);
              }
            });
            if (!found) return StepResult::Fail("dump-runner: the scene has no runner game");
            for (const std::string& l : lines) s.Print(l);
            return StepResult::Ok();
          }};
}

}  // namespace

void AddRunnerDirectives(DirectiveTable& table) { table.Add(DumpRunnerDirective()); }

}  // namespace lotus::host
