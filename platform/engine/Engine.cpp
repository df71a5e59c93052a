/*
 * Runs the object world of one engine: it owns scene objects and components, calls component hooks
 * in a fixed frame order, clones object trees, swaps scenes and drives coroutine sequences and
 * delayed calls. Objects and components are registered in slots whose generation changes on
 * release, which tells an old handle from one to the slot's next tenant. A component passes from
 * attach through awake to a queue sorted by attach order, and gets per-frame updates only after
 * its start. Destroying marks and queues; one later pass runs the hooks and frees memory, normally
 * as the last step of a frame.
 */
#include "platform/engine/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Log.h"

namespace lotus {

namespace {
// One pointer per thread, so engines on different threads do not disturb each other. EngineScope
// swaps it for the length of a block.
thread_local Engine* tCurrent = nullptr;

// Puts the slot in the upper half and the generation in the lower: slot 3, generation 2 gives
// 0x0000000300000002. CloneMap::Lookup splits the value the same way.
std::uint64_t Key(std::uint32_t slot, std::uint32_t generation) {
  return (static_cast<std::uint64_t>(slot) << 32) | generation;
}
}  // namespace

namespace detail {
std::size_t NextServiceIndex() {
  // One counter for the whole process, shared by all engines; atomic so that two threads cannot
  // draw the same index.
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}

EngineObject* Resolve(const Engine* engine, std::uint32_t slot, std::uint32_t generation) {
  return engine->Resolve(slot, generation);
}
}  // namespace detail

// Lives on the heap behind a unique_ptr, so a reference to it survives growth of sequences_ when a
// running sequence starts another.
struct Engine::SequenceRecord {
  SequenceId id = 0;
  // A handle rather than a pointer, so the record can find out that its owner is gone.
  Ref<Component> owner;
  Sequence root;
  detail::SequenceControl control;
  // The frame in which the current wait was asked for; SequenceReady uses it to keep a sequence
  // from resuming twice in one frame.
  std::uint64_t requestFrame = 0;
  double resumeAt = 0;
  // True while the coroutine body is on the stack. CompactSequences leaves such a record alone,
  // since a coroutine frame must not be destroyed while it executes.
  bool running = false;
  bool cancelled = false;
  bool finished = false;
};

struct Engine::InvokeRecord {
  Ref<Component> owner;
  std::function<void()> call;
  double nextTime = 0;
  // Zero means a single call; above zero it is the number of seconds between calls.
  float rate = 0;
  bool cancelled = false;
};

// Translates handles into a source tree to handles into its copy. Instantiate installs it in
// detail::tRefRemap while components are being cloned.
class Engine::CloneMap final : public detail::RefRemap {
 public:
  void Add(const EngineObject& from, std::uint32_t slot, std::uint32_t generation) {
    map_[Key(from.slot(), from.generation())] = Key(slot, generation);
  }
  bool Lookup(std::uint32_t slot, std::uint32_t generation, std::uint32_t& newSlot,
              std::uint32_t& newGeneration) const override {
    auto it = map_.find(Key(slot, generation));
    // A miss means the handle points outside the copied tree; the outputs are left untouched.
    if (it == map_.end()) return false;
    newSlot = static_cast<std::uint32_t>(it->second >> 32);
    newGeneration = static_cast<std::uint32_t>(it->second);
    return true;
  }

 private:
  std::unordered_map<std::uint64_t, std::uint64_t> map_;
};

// ---------------------------------------------------------------- life of the engine

Engine::Engine() {
  // Slot 0 is never handed out, so that a zero handle can mean null on the C side.
  slots_.emplace_back();
  // A lone engine (a test's) is current from the start; with several, EngineScope chooses.
  if (tCurrent == nullptr) tCurrent = this;
}

Engine::~Engine() {
  {
    // Hooks and service destructors run below and may ask for Engine::Current, so this engine must
    // be the current one.
    EngineScope scope(*this);
    // Keeps PropagateActive from running enable and disable hooks during teardown.
    tearingDown_ = true;
    pendingAwake_.clear();
    // A copy, because FreeMarked removes the dying objects from roots_ itself.
    std::vector<SceneObject*> all = roots_;
    DestroyNow(all);
    // Cleared after the objects, so whatever their OnDestroy hooks still added goes as well.
    sequences_.clear();
    invokes_.clear();
    // Last made, first gone: a service may use the ones made before it.
    while (!services_.empty()) {
      // Unlisted before it goes: a later service's destructor must not reach a freed one.
      auto last = std::move(services_.back());
      services_.pop_back();
      serviceByIndex_[last.first] = nullptr;
      last.second.reset();
    }
  }
  // Must follow the inner block: the scope's destructor puts back the previous pointer, which may
  // be this engine, and would undo an earlier reset.
  if (tCurrent == this) tCurrent = nullptr;
}

// Aborts when the thread has no engine; callers that can do without one use CurrentOrNull.
Engine& Engine::Current() {
  if (tCurrent == nullptr) {
    Log::Error("no engine is running on this thread");
    std::abort();
  }
  return *tCurrent;
}

Engine* Engine::CurrentOrNull() { return tCurrent; }

// Scopes nest because each remembers the pointer it displaced, so they must end in the reverse
// order of their creation.
EngineScope::EngineScope(Engine& engine) : previous_(tCurrent) { tCurrent = &engine; }
EngineScope::~EngineScope() { tCurrent = previous_; }

// Builds a name for log lines from the dynamic type: a lotus::Label on an object named Title reads
// Label on "Title". Template types keep their full name, since the last "::" may lie inside the
// arguments.
std::string Engine::Describe(const Component* component) {
  if (component == nullptr) return "the engine";
  const char* mangled = typeid(*component).name();
  int status = 0;
  // With a null buffer the demangler allocates the result with malloc, hence the free below;
  // freeing null after a failure does nothing.
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string type = status == 0 && readable ? readable : mangled;
  std::free(readable);
  // Namespaces only clutter a log line; the type's own name is what a reader looks for.
  if (type.find('<') == std::string::npos)
    if (std::size_t cut = type.rfind("::"); cut != std::string::npos) type.erase(0, cut + 2);
  return Cat(type, " on \"", component->name(), "\"");
}

// ---------------------------------------------------------------- registry

std::uint32_t Engine::AllocateSlot() {
  // The most recently released slot is reused before the table grows. The slot has no object until
  // Bind is called.
  if (!freeSlots_.empty()) {
    std::uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  slots_.emplace_back();
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

// Makes the object and its table entry agree on slot and generation, so it must run before a
// handle to the object is taken.
void Engine::Bind(EngineObject& object, std::uint32_t slot) {
  object.engine_ = this;
  object.slot_ = slot;
  object.generation_ = slots_[slot].generation;
  slots_[slot].object = &object;
}

// Changes the generation so that handles from the previous tenant no longer match. It does not
// release the owned object; FreeMarked moves that out first.
void Engine::FreeSlot(std::uint32_t slot) {
  Slot& s = slots_[slot];
  s.object = nullptr;
  // Generation zero would collide with a default handle's; skip it when the counter wraps.
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(slot);
}

// ---------------------------------------------------------------- scene objects

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  std::uint32_t slot = AllocateSlot();
  slots_[slot].owned = std::make_unique<SceneObject>(std::move(name));
  SceneObject* object = slots_[slot].owned.get();
  Bind(*object, slot);
  // The number of the scene being built decides whether the next scene load removes this object.
  object->scene_ = currentScene_;
  // Every object begins as a root, as its parent is still null here.
  roots_.push_back(object);
  if (parent != nullptr) object->SetParent(parent, false);
  return object;
}

// Takes ownership of the component; the returned pointer is valid until the component is freed.
// The object and the hook mask are set first because OnAttached reads both.
Component* SceneObject::Attach(std::unique_ptr<Component> component, std::uint32_t hooks) {
  Engine& e = engine();
  Component* raw = component.get();
  raw->object_ = this;
  raw->hooks_ = hooks;
  components_.push_back(std::move(component));
  e.OnAttached(*raw);
  return raw;
}

void Engine::OnAttached(Component& c) {
  // Copies made by Instantiate arrive already bound to reserved slots, which other copies' handles
  // refer to, so they must keep them.
  if (c.engine_ == nullptr) Bind(c, AllocateSlot());
  // These lists hold plain pointers in attach order; FreeMarked purges them before the memory
  // goes.
  if (c.hooks_ & kHookUpdate) updateList_.push_back(&c);
  if (c.hooks_ & kHookFixedUpdate) fixedList_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) lateList_.push_back(&c);
  if (c.hooks_ & kHookOnPostRender) postRenderList_.push_back(&c);
  if (c.hooks_ & kHookOnApplicationFocus) focusList_.push_back(&c);
  for (auto& index : typeIndexes_)
    if (index != nullptr && index->matches(c)) index->members.push_back(&c);
  // Must be assigned before QueueStart, which sorts by it.
  c.startOrder_ = nextStartOrder_++;
  QueueStart(c);
  // During a build Awake waits for EndBuild, so that it sees the finished tree rather than half of
  // it.
  if (building_ > 0) {
    pendingAwake_.emplace_back(&c);
    return;
  }
  // On an inactive object Awake is put off until PropagateActive turns the object on.
  if (c.gameObject().activeInHierarchy()) Awaken(c);
}

void Engine::Awaken(Component& c) {
  if (c.awoken_ || c.IsDestroying()) return;
  // Set before the hook, so that toggling the object inside Awake cannot awaken the component
  // again.
  c.awoken_ = true;
  // A pass over the start queue may have parked the component while it was not awake; this brings
  // it back, and does nothing if it is still queued.
  QueueStart(c);
  if (c.hooks_ & kHookAwake) Guard("Awake", &c, [&] { c.Awake(); });
  // Checked again after Awake, which may have disabled or destroyed the component or switched its
  // object off.
  if (c.enabled_ && c.gameObject().activeInHierarchy() && !c.IsDestroying()) CallOnEnable(c);
}

void Engine::CallOnEnable(Component& c) {
  if (c.hooks_ & kHookOnEnable) Guard("OnEnable", &c, [&] { c.OnEnable(); });
}

void Engine::CallOnDisable(Component& c) {
  if (c.hooks_ & kHookOnDisable) Guard("OnDisable", &c, [&] { c.OnDisable(); });
}

// Builds nest, and only the end of the outermost one awakens components.
void Engine::EndBuild() {
  if (--building_ > 0) return;
  // Awake may build more (templates instantiated in Awake): take the list as it stands each round.
  while (!pendingAwake_.empty()) {
    // Handles, since an Awake earlier in the batch can lead to a later component being freed.
    // Components on inactive objects drop out here and are awakened on activation.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingAwake_);
    for (const Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      if (c != nullptr && c->gameObject().activeInHierarchy()) Awaken(*c);
    }
  }
}

void Engine::OnEnabledChanged(Component& c) {
  // Enabling may be the last condition a parked component lacked for its start.
  if (c.enabled_) QueueStart(c);
  // Without awake or an active object no hook is due; Awaken and PropagateActive read the enabled
  // flag when that changes.
  if (!c.awoken_ || !c.gameObject().activeInHierarchy()) return;
  if (c.enabled_) CallOnEnable(c);
  else CallOnDisable(c);
}

void Engine::OnActiveChanged(SceneObject& object) {
  // A root counts as having an active parent, so its own switch alone decides.
  bool parentActive = object.parent_ == nullptr || object.parent_->activeInHierarchy_;
  PropagateActive(object, parentActive);
}

void Engine::PropagateActive(SceneObject& object, bool parentActive) {
  bool now = parentActive && object.activeSelf_;
  // An unchanged result ends the walk: the children depend only on this value and their own
  // switches, so nothing below can differ either.
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  // Before any hook runs, and also while building, when no hooks run: a parked component may be ready.
  if (now)
    for (auto& c : object.components_) QueueStart(*c);
  if (building_ == 0 && !tearingDown_) {
    // Snapshot by handle: a hook may add or destroy components of this object. Most objects have a
    // few components, so the snapshot lives on the stack; lists and labels toggle many objects a cycle.
    constexpr std::size_t kInline = 16;
    std::array<Ref<Component>, kInline> inlineRefs;
    std::vector<Ref<Component>> heapRefs;
    const std::size_t count = object.components_.size();
    Ref<Component>* refs = inlineRefs.data();
    if (count > kInline) {
      heapRefs.resize(count);
      refs = heapRefs.data();
    }
    for (std::size_t i = 0; i < count; ++i) refs[i] = Ref<Component>(object.components_[i].get());
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = refs[i].Get();
      if (c == nullptr || c->IsDestroying()) continue;
      if (now) {
        // Awaken calls OnEnable itself, so a component activated for the first time must not also
        // take the branch below.
        if (!c->awoken_) Awaken(*c);
        else if (c->enabled_) CallOnEnable(*c);
      } else {
        if (c->awoken_ && c->enabled_) CallOnDisable(*c);
        // Deactivation cancels sequences for good, whether or not the component is enabled;
        // reactivating the object does not resume them.
        StopAllSequences(*c);
      }
    }
  } else if (!now) {
    // No hooks run while building or tearing down, but the sequences must still end.
    for (auto& c : object.components_) StopAllSequences(*c);
  }
  // Children by index: a hook that reparents or adds children cannot invalidate the walk.
  for (std::size_t i = 0; i < object.children_.size(); ++i) PropagateActive(*object.children_[i], now);
}

// Keeps roots_ equal to the set of parentless objects, so parent_ must already hold the new value.
// An object that loses its parent goes to the end of the list, which also places it last in scene
// order.
void Engine::OnParentChanged(SceneObject& object) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  if (object.parent_ == nullptr) {
    if (it == roots_.end()) roots_.push_back(&object);
  } else if (it != roots_.end()) {
    roots_.erase(it);
  }
  OnActiveChanged(object);
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (object == nullptr) return;
  // Marks the root because LoadSceneNow looks only at the scene of roots; the whole tree is
  // therefore kept.
  object->root()->scene_ = kPersistentScene;
}

SceneObject* Engine::FindObject(std::string_view name) const {
  // With "Menu/Panel/Title" the head is "Menu" and FindChild receives "Panel/Title". Roots may
  // share a name, so the search goes on until one yields an active object.
  if (name.find('/') != std::string_view::npos) {
    std::string_view head = name.substr(0, name.find('/'));
    for (SceneObject* root : roots_)
      if (root->activeInHierarchy() && !root->IsDestroying() && root->name() == head) {
        SceneObject* found = root->FindChild(name.substr(head.size() + 1));
        if (found != nullptr && found->activeInHierarchy()) return found;
      }
    return nullptr;
  }
  std::vector<const SceneObject*> stack;
  // Pushed in reverse so that the first root is popped first. The same is done with children,
  // giving a depth-first search in scene order.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    // Skips the whole subtree, as nothing below an inactive or dying object can be a result.
    if (!o->activeInHierarchy() || o->IsDestroying()) continue;
    if (o->name() == name) return const_cast<SceneObject*>(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

std::vector<SceneObject*> Engine::RootObjects() const {
  std::vector<SceneObject*> out;
  for (SceneObject* r : roots_)
    if (!r->IsDestroying()) out.push_back(r);
  return out;
}

namespace {
// Sibling indices from the root down to `object`, the root's own index first.
std::vector<std::size_t> ScenePath(const SceneObject& object, const std::vector<SceneObject*>& roots) {
  std::vector<std::size_t> path;
  const SceneObject* o = &object;
  // Climbs from the object to its root, collecting indices bottom up; the reverse below turns them
  // into a path that compares from the top.
  for (; o->parent() != nullptr; o = o->parent()) path.push_back(static_cast<std::size_t>(o->GetSiblingIndex()));
  path.push_back(static_cast<std::size_t>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

std::size_t ComponentIndex(const Component& c) {
  const auto& cs = c.gameObject().components();
  return static_cast<std::size_t>(std::find_if(cs.begin(), cs.end(), [&](const auto& p) { return p.get() == &c; }) -
                                  cs.begin());
}
}  // namespace

Engine::TypeIndex& Engine::MakeTypeIndex(std::size_t index, bool (*matches)(const Component&)) {
  // Growing may leave null entries for types not indexed yet, which is why other loops over
  // typeIndexes_ test for null.
  if (index >= typeIndexes_.size()) typeIndexes_.resize(index + 1);
  auto made = std::make_unique<TypeIndex>();
  made->matches = matches;
  // Components attached from now on join on attach; those already there are found once.
  for (const auto& slot : slots_)
    if (slot.owned != nullptr) {
      const SceneObject& o = *slot.owned;
      // Members found here come in slot order, which need not be scene order.
      for (const auto& c : o.components())
        if (matches(*c)) made->members.push_back(c.get());
    }
  typeIndexes_[index] = std::move(made);
  return *typeIndexes_[index];
}

// A strict ordering, false for a component against itself, as sorting requires. Both components
// must belong to the same engine, because the roots of the first serve for both paths.
bool Engine::PrecedesInScene(const Component& a, const Component& b) {
  if (&a == &b) return false;
  const SceneObject& oa = a.gameObject();
  const SceneObject& ob = b.gameObject();
  if (&oa == &ob) return ComponentIndex(a) < ComponentIndex(b);
  const auto& roots = oa.engine().roots_;
  const std::vector<std::size_t> pa = ScenePath(oa, roots), pb = ScenePath(ob, roots);
  const std::size_t common = std::min(pa.size(), pb.size());
  for (std::size_t i = 0; i < common; ++i)
    if (pa[i] != pb[i]) return pa[i] < pb[i];
  // One is the other's ancestor: an object's components come before its children's.
  return pa.size() < pb.size();
}

// ---------------------------------------------------------------- templates

SceneObject* Engine::CloneTree(const SceneObject& source, SceneObject* parent, CloneMap& map,
                               std::vector<std::pair<const Component*, SceneObject*>>& pending) {
  SceneObject* copy = CreateObject(source.name());
  copy->layer_ = source.layer_;
  copy->tag_ = source.tag_;
  copy->activeSelf_ = source.activeSelf_;
  copy->transform_.SetLocalPosition(source.transform_.localPosition());
  copy->transform_.SetLocalRotation(source.transform_.localRotation());
  copy->transform_.SetLocalScale(source.transform_.localScale());
  if (parent != nullptr) {
    // CreateObject listed the copy as a root. It is linked by hand instead of through SetParent,
    // so no activity change spreads through a half-copied tree.
    roots_.erase(std::find(roots_.begin(), roots_.end(), copy));
    copy->parent_ = parent;
    parent->children_.push_back(copy);
  }
  map.Add(source, copy->slot(), copy->generation());
  // Components are only noted here; cloning them must wait until the map knows every object and
  // component of the tree.
  for (const auto& c : source.components_)
    if (!c->IsDestroying()) pending.emplace_back(c.get(), copy);
  for (const SceneObject* child : source.children_)
    if (!child->IsDestroying()) CloneTree(*child, copy, map, pending);
  return copy;
}

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  // Holds back Awake until the copy has its components, parent and placement.
  BuildScope build(*this);
  CloneMap map;
  std::vector<std::pair<const Component*, SceneObject*>> pending;
  SceneObject* root = CloneTree(original, nullptr, map, pending);
  root->SetName(original.name() + "(Clone)");
  // Reserve the copies' slots first so that every handle into the tree can be redirected while the
  // components are copied.
  std::vector<std::uint32_t> reserved;
  for (auto& [source, target] : pending) {
    std::uint32_t slot = AllocateSlot();
    reserved.push_back(slot);
    // The slot's generation is the one Bind will later give the copy, so redirected handles match
    // it.
    map.Add(*source, slot, slots_[slot].generation);
  }
  // Saved rather than assumed null, so that a nested Instantiate puts back the outer map.
  const detail::RefRemap* previous = detail::tRefRemap;
  detail::tRefRemap = &map;
  std::vector<std::unique_ptr<Component>> copies;
  try {
    for (auto& [source, target] : pending) copies.push_back(source->Clone());
  } catch (...) {
    // The map dies with this call, so the thread-wide pointer must not outlive it on the failure
    // path either.
    detail::tRefRemap = previous;
    throw;
  }
  detail::tRefRemap = previous;
  // copies, reserved and pending run in parallel: entry i of each concerns the same component.
  // Bind comes before Attach, otherwise OnAttached would allocate a different slot.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    Bind(*copies[i], reserved[i]);
    pending[i].second->Attach(std::move(copies[i]), pending[i].first->hooks());
  }
  if (parent != nullptr) {
    root->SetParent(parent, false);
  } else {
    // The local values were copied, but the original's parent is missing here. An original at
    // local x 1 under a plain parent at x 5 stands at 6, and so must the copy.
    root->transform().SetPosition(original.transform().position());
    root->transform().SetRotation(original.transform().rotation());
  }
  // PropagateActive returns at once when the flag already has the right value; flipping it makes
  // the walk reach the children.
  root->activeInHierarchy_ = !root->activeInHierarchy_;  // force a fresh propagation below
  OnActiveChanged(*root);
  return root;
}

SceneObject* Engine::Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                                 SceneObject* parent) {
  SceneObject* copy = nullptr;
  {
    // This outer scope outlasts the one inside the inner call, so Awake sees the requested
    // position and rotation.
    BuildScope build(*this);
    copy = Instantiate(original, parent);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
  }
  return copy;
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(SceneObject* object) {
  // The subtree is marked at once but stays in memory until FreeMarked, so pointers held during
  // the frame remain usable. Null and repeated calls do nothing.
  if (object == nullptr || object->IsDestroying()) return;
  MarkDestroyed(*object);
  destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (component == nullptr || component->IsDestroying()) return;
  component->destroying_ = true;
  componentDestroyQueue_.push_back(component);
}

void Engine::MarkDestroyed(SceneObject& object) {
  object.destroying_ = true;
  // Components are flagged too, so the hook loops skip them for the rest of the frame.
  for (auto& c : object.components_) c->destroying_ = true;
  for (SceneObject* child : object.children_) MarkDestroyed(*child);
}

void Engine::RunDestroyHooks(SceneObject& object) {
  // Walks by index because a hook may attach further components to this object.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    // A component that was not awakened gets neither OnDisable nor OnDestroy.
    if (!c->awoken_) continue;
    if (object.activeInHierarchy_ && c->enabled_) CallOnDisable(*c);
    if (c->hooks_ & kHookOnDestroy) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
  }
  // A copy, since a hook may change the list of children. Parents hear of the destruction before
  // their children.
  std::vector<SceneObject*> children = object.children_;
  for (SceneObject* child : children) RunDestroyHooks(*child);
}

// Frees everything queued so far, not just the given roots.
void Engine::DestroyNow(const std::vector<SceneObject*>& roots) {
  for (SceneObject* r : roots) Destroy(r);
  FreeMarked();
}

namespace {
void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (SceneObject* child : object->children()) CollectSubtree(child, out);
}
}  // namespace

// Runs the destruction hooks of everything marked, then frees it. Hooks may destroy more; those go
// in the same pass. Lists are purged before any memory goes.
void Engine::FreeMarked() {
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  std::vector<SceneObject*> objects;
  std::vector<Component*> loose;
  // Both positions survive the outer loop, which repeats until neither queue has unread entries: a
  // hook run for one queue may add to the other.
  for (std::size_t done = 0, doneC = 0; done < destroyQueue_.size() || doneC < componentDestroyQueue_.size();) {
    for (; done < destroyQueue_.size(); ++done) {
      SceneObject* o = destroyQueue_[done];
      // A queued object inside a queued subtree is handled with that subtree.
      if (o->parent_ != nullptr && o->parent_->IsDestroying()) continue;
      RunDestroyHooks(*o);
      CollectSubtree(o, objects);
    }
    for (; doneC < componentDestroyQueue_.size(); ++doneC) {
      Component* c = componentDestroyQueue_[doneC];
      // The component goes with its dying object, whose own hook pass covers it.
      if (c->gameObject().IsDestroying()) continue;
      if (c->awoken_) {
        if (c->gameObject().activeInHierarchy() && c->enabled_) CallOnDisable(*c);
        if (c->hooks_ & kHookOnDestroy) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
      }
      loose.push_back(c);
    }
  }

  auto dead = [](const Component* c) { return c->IsDestroying(); };
  for (auto* list : {&updateList_, &fixedList_, &lateList_, &postRenderList_, &focusList_})
    std::erase_if(*list, dead);
  for (auto& index : typeIndexes_)
    if (index != nullptr) std::erase_if(index->members, dead);
  for (auto& s : sequences_)
    if (Component* owner = s->owner.Get(); owner == nullptr || owner->IsDestroying()) s->cancelled = true;
  for (auto& inv : invokes_)
    if (Component* owner = inv->owner.Get(); owner == nullptr || owner->IsDestroying()) inv->cancelled = true;
  // Done while owners are still registered, because it lowers their sequence counts and destroys
  // coroutine frames.
  CompactSequences();

  for (Component* c : loose) {
    UnqueueStart(*c);
    auto& cs = c->gameObject().components_;
    auto it = std::find_if(cs.begin(), cs.end(), [c](const auto& p) { return p.get() == c; });
    // Reads the component, so it must precede the erase, which deletes it.
    FreeSlot(c->slot_);
    cs.erase(it);
  }
  std::erase_if(roots_, [](const SceneObject* o) { return o->IsDestroying(); });
  // Only the top of a dead subtree has a living parent to be unhooked from; the links inside
  // vanish with the objects.
  for (SceneObject* o : objects)
    if (o->parent_ != nullptr && !o->parent_->IsDestroying()) std::erase(o->parent_->children_, o);
  for (SceneObject* o : objects) {
    for (auto& c : o->components_) {
      UnqueueStart(*c);
      FreeSlot(c->slot_);
    }
    std::uint32_t slot = o->slot_;
    // Keeps the object alive to the end of this iteration, past the release of its slot.
    auto owned = std::move(slots_[slot].owned);
    FreeSlot(slot);
  }
  componentDestroyQueue_.clear();
  destroyQueue_.clear();
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

// Only notes the name; the switch happens in ApplySceneLoad during a frame. A later request before
// that replaces this one.
void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error(Cat("scene \"", name, "\" does not exist; the current scene stays"));
    return;
  }
  pendingScene_ = name;
}

// Switches at once and frees the old objects, so it must not be called from a component hook:
// RunHooks counts on nothing being freed during its pass.
void Engine::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error(Cat("scene \"", name, "\" does not exist; the current scene stays"));
    return;
  }
  pendingScene_.clear();
  std::vector<SceneObject*> old;
  for (SceneObject* r : roots_)
    if (r->scene_ != kPersistentScene && !r->IsDestroying()) old.push_back(r);
  DestroyNow(old);
  // Raised between removing the old objects and building the new ones, which take this number in
  // CreateObject.
  ++currentScene_;
  activeSceneName_ = name;
  // Delays every Awake until the builder has returned. If the builder throws a standard exception,
  // the objects made up to then stay and are awakened.
  BuildScope build(*this);
  try {
    scenes_.at(name)(*this);
  } catch (const std::exception& e) {
    Log::Error(Cat("building scene \"", name, "\" failed: ", e.what()));
  }
}

void Engine::ApplySceneLoad() {
  if (pendingScene_.empty()) return;
  // Moved into a local because LoadSceneNow clears pendingScene_. A request made while the scene
  // is being built therefore survives until the next frame.
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  LoadSceneNow(name);
}

// ---------------------------------------------------------------- frame

int Engine::AddPhaseHandler(Phase phase, std::function<void()> handler) {
  handlers_.push_back({nextHandlerId_, phase, std::move(handler)});
  return nextHandlerId_++;
}

void Engine::RemovePhaseHandler(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Engine::RunPhase(Phase phase) {
  // The size is read each round, so a handler added during the pass for the same phase still runs
  // in it.
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].phase != phase) continue;
    auto run = handlers_[i].run;  // a handler may remove itself
    Guard("phase handler", nullptr, run);
  }
}

// Binary search for the first entry at or after the given order. The list is kept sorted, and
// emptied entries keep their order so that the search still works.
std::vector<Engine::StartCandidate>::iterator Engine::FindStartCandidate(std::uint64_t order) {
  return std::lower_bound(startCandidates_.begin(), startCandidates_.end(), order,
                          [](const StartCandidate& e, std::uint64_t o) { return e.order < o; });
}

void Engine::QueueStart(Component& c) {
  if (c.started_ || c.startQueue_ == Component::StartQueue::Candidate) return;
  c.startQueue_ = Component::StartQueue::Candidate;
  // A fresh component has the highest order so far and is simply appended; only a returning one
  // needs the search.
  if (startCandidates_.empty() || startCandidates_.back().order < c.startOrder_) {
    startCandidates_.push_back({c.startOrder_, &c});
    return;
  }
  auto it = FindStartCandidate(c.startOrder_);
  // An entry emptied during the current pass may still be present, so it is filled again instead
  // of doubled.
  if (it != startCandidates_.end() && it->order == c.startOrder_) it->component = &c;
  else startCandidates_.insert(it, {c.startOrder_, &c});
}

// Must run before a queued component is freed. The entry is emptied rather than erased;
// RunPendingStarts sweeps it out later.
void Engine::UnqueueStart(Component& c) {
  if (c.startQueue_ == Component::StartQueue::Candidate) {
    auto it = FindStartCandidate(c.startOrder_);
    if (it != startCandidates_.end() && it->order == c.startOrder_) it->component = nullptr;
  }
  c.startQueue_ = Component::StartQueue::None;
}

void Engine::RunPendingStarts() {
  // One pass in attach order. Components attached during the pass (by a Start) wait for the next one;
  // one that becomes ready behind the pass's position waits too, one ahead of it starts in this pass.
  // A Start may insert entries, so the next one is looked up by position, not kept as an iterator.
  const std::uint64_t attachedBefore = nextStartOrder_;
  // Say attachedBefore is 10 and the entry of order 4 is running, so position is 5. A parked
  // component of order 7 that becomes ready starts in this pass, one of order 3 waits, and a new
  // one gets order 10 and waits too.
  std::uint64_t position = 0;
  for (auto it = FindStartCandidate(position); it != startCandidates_.end() && it->order < attachedBefore;
       it = FindStartCandidate(position)) {
    Component* c = it->component;
    position = it->order + 1;
    if (c == nullptr) continue;
    it->component = nullptr;
    c->startQueue_ = Component::StartQueue::None;
    if (c->IsDestroying()) continue;
    if (!c->awoken_ || !c->enabled_ || !c->gameObject().activeInHierarchy()) {
      // Leaves the queue so that idle components cost nothing per pass. Awaken, OnEnabledChanged
      // and PropagateActive queue it again when a condition changes.
      c->startQueue_ = Component::StartQueue::Parked;
      continue;
    }
    // Set before the call, so that nothing done inside Start can queue the component a second
    // time.
    c->started_ = true;
    if (c->hooks_ & kHookStart) Guard("Start", c, [c] { c->Start(); });
  }
  std::erase_if(startCandidates_, [](const StartCandidate& e) { return e.component == nullptr; });
}

void Engine::RunHooks(std::vector<Component*>& list, void (Component::*hook)(), std::string_view what) {
  // Index loop: hooks may add components (appended; they start next frame) but nothing is freed
  // before the end of the frame, so every pointer stays valid.
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c->started_ || !c->enabled_ || c->IsDestroying() || !c->object_->activeInHierarchy_) continue;
    try {
      (c->*hook)();
    } catch (...) {
      // Rethrows the caught exception inside Guard, so that it is handled there like those of
      // other hooks.
      Guard(what, c, [] { throw; });
    }
  }
}

bool Engine::Frame(double deltaSeconds) {
  if (inFrame_) {
    Log::Error("a frame was asked for from inside a frame (an event callback?); it is refused: run frames "
               "from the host's frame loop only");
    return false;
  }
  inFrame_ = true;
  // Resets the flag on every way out, including an exception.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inFrame_};
  EngineScope scope(*this);
  // Written as a negation so that NaN becomes zero along with negative values.
  if (!(deltaSeconds >= 0)) deltaSeconds = 0;
  if (deltaSeconds > kMaxFrameSeconds) {
    Log::Warning(Cat("a frame of ", deltaSeconds, " s advances ", kMaxFrameSeconds, " s, the most one frame may"));
    deltaSeconds = kMaxFrameSeconds;
  }
  ++frameCount_;
  deltaTime_ = static_cast<float>(deltaSeconds);
  time_ += deltaSeconds;

  RunPhase(Phase::HostCalls);
  ApplySceneLoad();
  RunPhase(Phase::Input);
  fixedAccumulator_ += deltaSeconds;
  // Runs as many fixed steps as fit and carries the rest over. If a step were 0.02 s, a frame of
  // 0.05 s would run two and keep 0.01 s. The small tolerance stops rounding from delaying a step
  // that is due.
  while (fixedAccumulator_ >= kFixedDeltaTime - 1e-9) {
    fixedAccumulator_ -= kFixedDeltaTime;
    // Repeated before each step, so that components attached in the previous step can start before
    // this one.
    RunPendingStarts();
    RunHooks(fixedList_, &Component::FixedUpdate, "FixedUpdate");
    RunPhase(Phase::FixedStep);
  }
  RunPendingStarts();
  RunHooks(updateList_, &Component::Update, "Update");
  ResumeSequences(false);
  RunInvokes();
  RunPhase(Phase::Animation);
  RunPhase(Phase::Tweens);
  RunHooks(lateList_, &Component::LateUpdate, "LateUpdate");
  RunPhase(Phase::Render);
  // Sequences waiting for the end of the frame resume after rendering but before anything marked
  // is freed.
  ResumeSequences(true);
  FreeMarked();
  return true;
}

void Engine::SetApplicationFocus(bool hasFocus) {
  EngineScope scope(*this);
  for (std::size_t i = 0; i < focusList_.size(); ++i) {
    Component* c = focusList_[i];
    // Asks for awoken_ rather than started_, so this hook may reach a component before its Start.
    if (!c->awoken_ || !c->enabled_ || c->IsDestroying() || !c->object_->activeInHierarchy_) continue;
    Guard("OnApplicationFocus", c, [c, hasFocus] { c->OnApplicationFocus(hasFocus); });
  }
}

// ---------------------------------------------------------------- timed sequences

SequenceId Engine::StartSequence(Component& owner, Sequence sequence) {
  // Zero tells the caller that nothing was started.
  if (!sequence) return 0;
  if (owner.IsDestroying() || !owner.gameObject().activeInHierarchy()) {
    Log::Warning(Cat("a timed sequence cannot start on ", Describe(&owner),
                     ": its object is inactive or destroyed; start it once the object is active"));
    return 0;
  }
  auto record = std::make_unique<SequenceRecord>();
  record->id = nextSequenceId_++;
  record->owner = Ref<Component>(&owner);
  record->root = std::move(sequence);
  SequenceRecord& r = *record;
  sequences_.push_back(std::move(record));
  ++owner.sequenceCount_;
  // The body runs up to its first wait inside this call. The flag protects the record if that code
  // causes a compaction.
  r.running = true;
  r.root.Begin(r.control);
  r.running = false;
  AfterResume(r);
  return r.id;
}

void Engine::AfterResume(SequenceRecord& r) {
  r.requestFrame = frameCount_;
  if (r.control.done) {
    r.finished = true;
    if (r.control.error) {
      const Component* owner = r.owner.Get();
      Guard("timed sequence", owner, [&] { std::rethrow_exception(r.control.error); });
    }
    return;
  }
  // Counted from the current frame's time: half a second asked for at 2.0 ends in the first later
  // frame whose time reaches 2.5.
  if (r.control.wait.kind == WaitKind::Seconds) r.resumeAt = time_ + r.control.wait.seconds;
}

bool Engine::SequenceReady(const SequenceRecord& r, bool endOfFrame) const {
  const WaitKind kind = r.control.wait.kind;
  if (endOfFrame) return kind == WaitKind::EndOfFrame;
  // A wait asked for in this frame is not over before the next one, even one of zero seconds.
  // End-of-frame waits are answered above and may end in the same frame.
  if (r.requestFrame >= frameCount_) return false;
  switch (kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return time_ >= r.resumeAt - 1e-9;
    case WaitKind::Until: return true;  // the condition is asked by the caller
    default: return false;
  }
}

void Engine::ResumeSequences(bool endOfFrame) {
  // Fixed before the loop, so sequences started by a resumed one are not visited in this pass.
  const std::size_t n = sequences_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SequenceRecord& r = *sequences_[i];
    if (r.cancelled || r.finished) continue;
    Component* owner = r.owner.Get();
    // Disabling just the component does not end its sequences; only the object's activity counts.
    if (owner == nullptr || owner->IsDestroying() || !owner->gameObject().activeInHierarchy()) {
      r.cancelled = true;
      continue;
    }
    if (!SequenceReady(r, endOfFrame)) continue;
    if (r.control.wait.kind == WaitKind::Until) {
      bool ready = false;
      // A condition that fails cancels its sequence instead of being asked again each frame.
      if (!Guard("condition of a timed sequence", owner, [&] { ready = r.control.wait.condition(); })) {
        r.cancelled = true;
        continue;
      }
      if (!ready) continue;
    }
    r.running = true;
    Sequence::Resume(r.control);
    r.running = false;
    AfterResume(r);
  }
  CompactSequences();
}

void Engine::CompactSequences() {
  std::vector<std::unique_ptr<SequenceRecord>> dead;
  for (auto& r : sequences_)
    if ((r->cancelled || r->finished) && !r->running) {
      // The count covers records still in the list, cancelled ones included, so it falls only
      // here, when a record leaves.
      if (Component* owner = r->owner.Get()) --owner->sequenceCount_;
      dead.push_back(std::move(r));
    }
  if (dead.empty()) return;
  std::erase_if(sequences_, [](const std::unique_ptr<SequenceRecord>& r) { return r == nullptr; });
  // Coroutine frames are destroyed here, after the list is consistent again: a destructor inside a
  // frame may start or stop sequences.
  dead.clear();
}

// Only marks the record, so a sequence may stop itself while running; compaction removes it later.
// An id belonging to another owner is ignored.
void Engine::StopSequence(Component& owner, SequenceId id) {
  for (auto& r : sequences_)
    if (r->id == id && r->owner.Get() == &owner) r->cancelled = true;
}

void Engine::StopAllSequences(Component& owner) {
  // Spares the scan for components without sequences, which matters because every deactivation
  // comes through here.
  if (owner.sequenceCount_ == 0) return;
  for (auto& r : sequences_)
    if (r->owner.Get() == &owner) r->cancelled = true;
}

// ---------------------------------------------------------------- repeating calls

void Engine::AddInvoke(Component& owner, std::function<void()> call, float delay, float rate) {
  auto record = std::make_unique<InvokeRecord>();
  record->owner = Ref<Component>(&owner);
  record->call = std::move(call);
  // A negative delay counts as zero, so the call is due at the next RunInvokes.
  record->nextTime = time_ + std::max(0.0f, delay);
  record->rate = std::max(0.0f, rate);
  invokes_.push_back(std::move(record));
}

void Engine::CancelInvokes(Component& owner) {
  for (auto& r : invokes_)
    if (r->owner.Get() == &owner) r->cancelled = true;
}

void Engine::RunInvokes() {
  // Calls added by a running call wait for the next frame.
  const std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    InvokeRecord& r = *invokes_[i];
    if (r.cancelled) continue;
    Component* owner = r.owner.Get();
    // Unlike a sequence, a repeating call carries on while its owner's object is inactive.
    if (owner == nullptr || owner->IsDestroying()) {
      r.cancelled = true;
      continue;
    }
    if (time_ < r.nextTime - 1e-9) continue;
    auto call = r.call;
    // Advances from the due time, not from now, so lateness does not add up: due at 2.0 with rate
    // 0.5 and run at 2.1, it is next due at 2.5. At most one call is made per frame, so a backlog
    // is worked off over several.
    if (r.rate > 0) r.nextTime += r.rate;
    else r.cancelled = true;
    Guard("repeating call", owner, call);
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeRecord>& r) { return r->cancelled; });
}

}  // namespace lotus
