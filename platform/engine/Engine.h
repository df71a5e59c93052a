#pragma once
// The engine: owns every scene object, runs the frame loop, loads scenes by name, schedules timed
// sequences and repeating calls, and holds the run-wide services.
//
// Frame order (one thread):
//   host calls queued since the last frame → a scene load asked for by them → device input →
//   fixed steps (0.02 s accumulator: FixedUpdate hooks, then FixedStep handlers) → second start-up phase
//   (Start) of components that have not had it → Update hooks → sequences waiting for a frame, seconds
//   or a condition → repeating calls → Animation handlers (controllers and their events) → Tweens →
//   LateUpdate hooks → Render handlers (cameras; they run OnPostRender) → sequences waiting for the end of
//   the frame → destruction of what was destroyed this frame.
//
// Lifetime: Destroy marks an object now and frees it at the end of the frame with its children,
// components, their sequences and their repeating calls; every Ref<> to it then reads as null.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sequence.h"

namespace lotus {

// Where the platform's services (device input, physics, animation, tweens, cameras) hook into the frame.
enum class Phase { HostCalls, Input, FixedStep, Animation, Tweens, Render, Count };

class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;
  static constexpr double kFixedDeltaTime = 0.02;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of the module that the calling thread is running: the first engine made on a thread
  // until it goes, or the one an EngineScope names. Every entry into a module sets its scope, so a
  // component always runs under its own engine.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // ---- scene objects
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Clones a live object tree (a template) with all its components; every Ref inside the tree that
  // points into the tree points at the copy. With a parent the local transform is kept; without, the
  // world transform. The copy's root is named after the original plus "(Clone)".
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                           SceneObject* parent = nullptr);
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(SceneObject* object);

  // First active object with that name (or root-based path "A/B"), in creation order of the roots.
  SceneObject* FindObject(std::string_view name) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Every attached component of type T, active or not, destroyed ones until they are freed; in no
  // particular order. Kept up to date on attach and free, for services that visit all of one type every
  // frame. Live: a step that may attach or free components must index it afresh, and nothing may keep
  // the pointers past the current frame.
  template <typename T>
  const std::vector<Component*>& ComponentsOfType();
  // Whether `a` comes before `b` in scene order: roots in creation order, an object's components before
  // its children's, children in sibling order (the order of FindObjectsOfType).
  static bool PrecedesInScene(const Component& a, const Component& b);
  std::vector<SceneObject*> RootObjects() const;

  // ---- scenes
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  // Takes effect at the start of the next frame, after that frame's host calls.
  void LoadScene(const std::string& name);
  // Replaces the current scene at once and runs the first start-up phases; for the module's start.
  void LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeSceneName_; }
  // A new one with each scene load.
  SceneId currentScene() const { return currentScene_; }

  // ---- frames and time
  // What one frame may advance at most: a phone back after an hour still catches up in one frame, an
  // infinite or absurd step does not run fixed steps for ever. A step that is not a number counts 0.
  static constexpr double kMaxFrameSeconds = 3600;
  // Runs one frame. A frame asked for from inside a frame (a host that drives frames from its event
  // callback) is refused with a log line and false: the outer frame is walking lists the inner one
  // would change.
  bool Frame(double deltaSeconds);
  void RunPendingStarts();
  double time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  Random& random() { return random_; }
  void SetApplicationFocus(bool hasFocus);

  int AddPhaseHandler(Phase phase, std::function<void()> handler);
  void RemovePhaseHandler(int id);

  // ---- run-wide services: one per type and engine, made on first use, gone with the engine
  template <typename T>
  T& Service();

  // Runs one step of a component (a hook, an operation, a callback); a throw is logged and ends only
  // that step. Returns false when it threw.
  template <typename F>
  static bool Guard(std::string_view what, const Component* component, F&& step);
  static std::string Describe(const Component* component);

  // ---- used by Component and SceneObject
  SequenceId StartSequence(Component& owner, Sequence sequence);
  void StopSequence(Component& owner, SequenceId id);
  void StopAllSequences(Component& owner);
  void AddInvoke(Component& owner, std::function<void()> call, float delay, float rate);
  void CancelInvokes(Component& owner);
  void OnAttached(Component& component);
  void OnEnabledChanged(Component& component);
  void OnActiveChanged(SceneObject& object);
  void OnParentChanged(SceneObject& object);

  EngineObject* Resolve(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.generation == generation ? s.object : nullptr;
  }

  // Scene building defers the first start-up phases (Awake, OnEnable) until the whole tree and the
  // fields that the builder sets are in place.
  class BuildScope {
   public:
    explicit BuildScope(Engine& engine) : engine_(engine) { ++engine_.building_; }
    ~BuildScope() { engine_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };

 private:
  struct Slot {
    EngineObject* object = nullptr;
    std::uint32_t generation = 1;
    std::unique_ptr<SceneObject> owned;  // scene objects are owned here; components by their object
  };
  struct SequenceRecord;
  struct InvokeRecord;
  class CloneMap;

  std::uint32_t AllocateSlot();
  void Bind(EngineObject& object, std::uint32_t slot);
  void FreeSlot(std::uint32_t slot);
  void EndBuild();
  void Awaken(Component& component);
  void PropagateActive(SceneObject& object, bool parentActive);
  void CallOnEnable(Component& c);
  void CallOnDisable(Component& c);
  void MarkDestroyed(SceneObject& object);
  void RunDestroyHooks(SceneObject& object);
  void FreeMarked();
  void DestroyNow(const std::vector<SceneObject*>& roots);
  void ApplySceneLoad();
  void QueueStart(Component& c);
  void UnqueueStart(Component& c);
  void RunHooks(std::vector<Component*>& list, void (Component::*hook)(), std::string_view what);
  void RunPhase(Phase phase);
  void ResumeSequences(bool endOfFrame);
  bool SequenceReady(const SequenceRecord& record, bool endOfFrame) const;
  void AfterResume(SequenceRecord& record);
  void CompactSequences();
  void RunInvokes();
  SceneObject* CloneTree(const SceneObject& source, SceneObject* parent, CloneMap& map,
                         std::vector<std::pair<const Component*, SceneObject*>>& pending);
  template <typename T>
  static void CollectOfType(const SceneObject& object, bool includeInactive, std::vector<T*>& out, bool firstOnly);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> updateList_, fixedList_, lateList_, postRenderList_, focusList_;
  // Components waiting for Start that may be ready, sorted by attach order; parked ones are in no
  // list. Components attached since are appended. One taken out leaves a hole (no component) that the
  // next start pass closes, so a scene of a thousand labels queues and unqueues tens of thousands
  // without moving or allocating entries.
  struct StartCandidate {
    std::uint64_t order;
    Component* component;
  };
  std::vector<StartCandidate> startCandidates_;
  std::vector<StartCandidate>::iterator FindStartCandidate(std::uint64_t order);
  std::uint64_t nextStartOrder_ = 1;
  struct TypeIndex {
    bool (*matches)(const Component&);
    std::vector<Component*> members;
  };
  std::vector<std::unique_ptr<TypeIndex>> typeIndexes_;  // by detail::ServiceIndex of the type
  TypeIndex& MakeTypeIndex(std::size_t index, bool (*matches)(const Component&));
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::unique_ptr<SequenceRecord>> sequences_;
  std::vector<std::unique_ptr<InvokeRecord>> invokes_;
  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::vector<std::pair<std::size_t, std::shared_ptr<void>>> services_;  // in creation order
  std::vector<void*> serviceByIndex_;
  struct Handler {
    int id;
    Phase phase;
    std::function<void()> run;
  };
  std::vector<Handler> handlers_;
  int nextHandlerId_ = 1;
  std::string activeSceneName_;
  std::string pendingScene_;
  SceneId currentScene_ = 1;
  int building_ = 0;
  double time_ = 0;
  double fixedAccumulator_ = 0;
  float deltaTime_ = 0;
  std::uint64_t frameCount_ = 0;
  bool inFrame_ = false;
  SequenceId nextSequenceId_ = 1;
  Random random_;
  bool tearingDown_ = false;
};

// Makes an engine current for the calling thread for the scope's lifetime.
class EngineScope {
 public:
  explicit EngineScope(Engine& engine);
  ~EngineScope();
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;

 private:
  Engine* previous_;
};

// The engine's clock, for components.
struct Time {
  static double time() { return Engine::Current().time(); }
  static float deltaTime() { return Engine::Current().deltaTime(); }
  static std::uint64_t frameCount() { return Engine::Current().frameCount(); }
};

// The run's random numbers: integer ranges exclude the maximum, float ranges include it.
inline int RandomRange(int minInclusive, int maxExclusive) {
  return Engine::Current().random().Range(minInclusive, maxExclusive);
}
inline float RandomRange(float minInclusive, float maxInclusive) {
  return Engine::Current().random().Range(minInclusive, maxInclusive);
}

// ---- templates

template <typename T>
void Engine::CollectOfType(const SceneObject& object, bool includeInactive, std::vector<T*>& out, bool firstOnly) {
  if (object.IsDestroying() || (!includeInactive && !object.activeInHierarchy())) return;
  for (const auto& c : object.components()) {
    if (c->IsDestroying()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (SceneObject* child : object.children()) {
    CollectOfType(*child, includeInactive, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  std::vector<T*> found;
  for (SceneObject* root : roots_) {
    CollectOfType(*root, includeInactive, found, true);
    if (!found.empty()) return found.front();
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  for (SceneObject* root : roots_) CollectOfType(*root, includeInactive, found, false);
  return found;
}

namespace detail {
std::size_t NextServiceIndex();
// One small index per type for the whole process, so a look-up is an array access: services and
// component indexes are asked for on hot paths (the device, the main camera, the physics world).
template <typename T>
std::size_t ServiceIndex() {
  static const std::size_t index = NextServiceIndex();
  return index;
}
}  // namespace detail

template <typename T>
const std::vector<Component*>& Engine::ComponentsOfType() {
  const std::size_t index = detail::ServiceIndex<T>();
  if (index < typeIndexes_.size() && typeIndexes_[index] != nullptr) return typeIndexes_[index]->members;
  return MakeTypeIndex(index, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }).members;
}

template <typename T>
T& Engine::Service() {
  const std::size_t index = detail::ServiceIndex<T>();
  if (index < serviceByIndex_.size() && serviceByIndex_[index] != nullptr) return *static_cast<T*>(serviceByIndex_[index]);
  auto made = std::make_shared<T>();
  T& ref = *made;
  if (index >= serviceByIndex_.size()) serviceByIndex_.resize(index + 1, nullptr);
  serviceByIndex_[index] = made.get();
  services_.emplace_back(index, std::move(made));
  return ref;
}

template <typename F>
bool Engine::Guard(std::string_view what, const Component* component, F&& step) {
  // By handle: the step may have destroyed the component before it threw.
  const Ref<Component> owner(const_cast<Component*>(component));
  auto describe = [&] { return component == nullptr ? Describe(nullptr) : owner ? Describe(owner.Get()) : std::string("a component destroyed during the step"); };
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    Log::Error(Cat(what, " of ", describe(), " failed: ", e.what()));
  } catch (...) {
    Log::Error(Cat(what, " of ", describe(), " failed with an unknown error"));
  }
  return false;
}

}  // namespace lotus
