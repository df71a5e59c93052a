// The tapping mini-games as a tester sees them: the frame's texts and panels, and the game's own state.
#include <algorithm>
#include <cmath>
#include <optional>

#include "games/MiniGameUIManager.h"
#include "games/balloon/BalloonManager.h"
#include "games/parts/PartManager.h"
#include "platform/core/Mathf.h"
#include "platform/core/NumberFormat.h"
#include "platform/device/VirtualDevice.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Paths below the UI manager's own object, listed in the order AddGamePanelLines prints them. A
// slash leads to a child of the panel.
const char* const kFramePanels[] = {"PanelStart", "PanelCount", "PanelGame", "PanelGame/PauseButton",
                                    "PanelEnd",   "PanelWin",   "PanelPause/Content"};

// Gives "0" for a missing object as well as for one that is inactive itself or below an inactive
// parent.
std::string Shown(const SceneObject* o) { return o != nullptr && o->activeInHierarchy() ? "1" : "0"; }

std::string Position(const Vector3& p) {
  return FormatFixed(p.x, 2) + "\t" + FormatFixed(p.y, 2) + "\t" + FormatFixed(p.z, 2);
}

// The order and the tabs are the output format that the help text of dump-game describes, so the
// two have to change together.
void BalloonLines(const BalloonManager& m, std::vector<std::string>& lines) {
  lines.push_back("count\t" + std::to_string(m._count));
  lines.push_back("score\t" + std::to_string(m._score));
  lines.push_back(std::string("running\t") + (m._isGameStart ? "1" : "0"));
  // A copy, so that sorting for a steady output leaves the game's own list in its order.
  std::vector<float> free = m.XPos;
  std::sort(free.begin(), free.end());
  std::string slots = "free_slots";
  for (float a : free) slots += "\t" + FormatFloat(a);
  lines.push_back(slots);
  lines.push_back("pool\t" + std::to_string(m._listBalloonPool.size()));
  // The state column takes the first flag that holds: a selected balloon reads "popping" even if
  // it is still floating, and "out" means that neither flag is set.
  for (const BalloonController* b : m.Balloons())
    lines.push_back(b->name() + "\t" + (b->isBomb ? "bomb" : "balloon") + "\t" + std::to_string(b->score) + "\t" +
                    (b->isSelected ? "popping" : b->isfloating ? "floating" : "out") + "\t" +
                    (b->isPlay ? "moving" : "still") + "\t" + Position(b->transform().position()));
}

void PartLines(const PartManager& m, std::vector<std::string>& lines) {
  lines.push_back("count\t" + std::to_string(m._count));
  lines.push_back("score\t" + std::to_string(m._score));
  lines.push_back(std::string("running\t") + (m._isGameStart ? "1" : "0"));
  std::string collected = "collected";
  // The kinds are joined on one line in the order they are stored; with nothing collected the line
  // is the bare word.
  for (PartController::Parts p : m.collectedParts) collected += "\t" + PartController::PartsName(static_cast<int>(p));
  lines.push_back(collected);
  for (const PartController* p : m.PartsInPlay()) {
    // The position is that of the model object when there is one, otherwise that of the part
    // itself.
    const SceneObject* model = p->_objT.Get();
    lines.push_back(p->name() + "\t" + (p->isSelected ? "collected" : "free") + "\t" + (p->isPlay ? "turning" : "still") +
                    "\t" + Position(model != nullptr ? model->transform().position() : p->transform().position()));
  }
}

Directive DumpGameDirective() {
  const std::string usage = "dump-game";
  return {"dump-game", "",
          "the tapping game's state, one value a line (tab-separated): the canvas animator's state, count, score, "
          "running (1/0), then for balloons the free slots, the pool and one line per balloon (name, kind, "
          "points, popping/floating/out, moving/still, x y z), for parts the kinds collected and one line per part (name, "
          "collected/free, turning/still, where its model is: x y z)",
          [usage](const Args& args) { return CheckCount(args, 0, 0, usage); },
          [](Scenario& s, const Args&) {
            // Lines are gathered inside Run and printed after it, once a game has been found. A
            // scene without either game therefore prints nothing, not even an animator line
            // already gathered.
            std::vector<std::string> lines;
            bool found = false;
            s.module().Run([&] {
              Engine& e = s.module().engine();
              if (auto* ui = e.FindObjectOfType<MiniGameUIManager>())
                if (Animator* a = ui->mAnimator.Get()) lines.push_back("animator\t" + a->currentStateName());
              // Balloons are looked for first, so a scene holding both managers would show just
              // the balloon game.
              if (auto* m = e.FindObjectOfType<BalloonManager>()) {
                found = true;
                BalloonLines(*m, lines);
              } else if (auto* p = e.FindObjectOfType<PartManager>()) {
                found = true;
                PartLines(*p, lines);
              }
            });
            if (!found) return StepResult::Fail("dump-game: the scene has no balloon or parts game");
            for (const std::string& l : lines) s.Print(l);
            return StepResult::Ok();
          }};
}

// The middle of the first active object of that name that takes taps (an enabled collider in it or
// below it); its position when it has no collider at all.
std::optional<Vector3> TapTarget(Engine& engine, const std::string& name) {
  // A depth-first walk with its own stack. Roots and children are pushed in reverse so that they
  // are popped in scene order: with roots A and B, and A1 and A2 below A, the visits run A, A1,
  // A2, B. "First" in the directive's help means this order.
  std::vector<SceneObject*> stack;
  for (SceneObject* root : engine.RootObjects()) stack.push_back(root);
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Leaving here also skips everything below the object, as its children have not been pushed
    // yet.
    if (!o->activeInHierarchy() || o->IsDestroying()) continue;
    if (o->name() == name) {
      const std::vector<Collider*> colliders = o->GetComponentsInChildren<Collider>();
      if (colliders.empty()) return o->transform().position();
      // When there are colliders but none is enabled, the loop falls through and the search goes
      // on with the children and with later objects of the same name.
      for (Collider* c : colliders)
        if (c->enabled()) return c->bounds().center;
    }
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return std::nullopt;
}

Directive LookAtDirective() {
  const std::string usage = "look-at NAME";
  return {"look-at", "NAME",
          "the visitor turns the phone (heading and pitch, no roll) to look at the first active scene object of "
          "that name that takes taps, then two frames; fails when there is none",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            bool found = false;
            s.module().Run([&] {
              const std::optional<Vector3> target = TapTarget(s.module().engine(), args[0].text);
              const Camera* camera = Camera::main();
              // Leaves found false, so the step fails and the phone is not turned.
              if (!target || camera == nullptr) return;
              found = true;
              const Vector3 d = *target - camera->transform().position();
              // With x first and z second the angle runs clockwise from +z: 0 is north and 90 is
              // east. A target one metre west and one north gives -45, which is passed on as 315.
              const float heading = std::atan2(d.x, d.z) * kRad2Deg;
              // Height against the level distance: a target one metre up and one metre away gives
              // 45 degrees.
              const float pitch = std::atan2(d.y, std::hypot(d.x, d.z)) * kRad2Deg;
              VirtualDevice::Current().Face(heading < 0 ? heading + 360 : heading);
              // Stops short of straight up and straight down, where a heading no longer has a
              // meaning.
              VirtualDevice::Current().Tilt(std::clamp(pitch, -89.0f, 89.0f), 0);
            });
            if (!found) return StepResult::Fail("look-at: no active scene object \"" + args[0].text + "\" that takes taps");
            s.Frame();
            s.Frame();
            return StepResult::Ok();
          }};
}

}  // namespace

void AddGamePanelLines(Engine& engine, std::vector<std::string>& lines) {
  auto* ui = engine.FindObjectOfType<MiniGameUIManager>();
  if (ui == nullptr) return;
  // Takes the description up to its first space; if it has none, find gives npos and the whole
  // text is kept.
  lines.push_back("# " + Engine::Describe(ui).substr(0, Engine::Describe(ui).find(' ')));
  const Text* texts[] = {ui->_textTimer1.Get(), ui->_textTimer2.Get(), ui->_textScore.Get()};
  // Paired by index with the texts above; the two arrays and the bound of 3 in the loop must stay
  // in step.
  const char* names[] = {"Text1", "Text2", "Score"};
  for (int i = 0; i < 3; ++i)
    lines.push_back(std::string(names[i]) + "\t" + Shown(texts[i] != nullptr ? &texts[i]->gameObject() : nullptr) +
                    "\t" + (texts[i] != nullptr ? texts[i]->text() : std::string()));
  // A panel that is not found gets no line, unlike a missing text, which is listed as "0" with
  // empty content. The closing tab leaves the third column empty, so both kinds of line have three
  // columns.
  for (const char* panel : kFramePanels)
    if (const SceneObject* o = ui->gameObject().FindChild(panel)) lines.push_back(std::string(panel) + "\t" + Shown(o) + "\t");
}

void AddGameDirectives(DirectiveTable& table) {
  table.Add(DumpGameDirective());
  table.Add(LookAtDirective());
}

}  // namespace lotus::host
