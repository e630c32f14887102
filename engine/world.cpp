/*
 * Drives the game frame by frame and owns the life of objects and behaviours. A frame runs starts,
 * contacts, pointer input, updates, timed work, tweens and media in that order, then does the
 * removals, scene change and save that were put off while scripts ran. Scripts may change the
 * world from inside any callback, so loops look objects up again by id and removed behaviours stay
 * allocated until the frame's end. Pausing stops the whole frame, while covering stops only the
 * game's part of it.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/scene_builder.h"

namespace engine {

World::World(WorldConfig config, const Registry& registry, std::unique_ptr<PersistentStore> store,
             TraceSink* trace)
    : registry_(registry),
      objectsOnly_(config.objectsOnly),
      seed_(config.seed),
      trace_(trace),
      log_(trace_),
      random_(config.seed),
      device_(std::move(store), trace_),
      hierarchy_(objects_),
      scenes_(config.contentDir, log_, std::move(config.sceneFiles)),
      scheduler_(objects_, clock_, log_),
      viewport_(objects_, hierarchy_, config.screenW, config.screenH),
      media_(objects_, hierarchy_, clock_, trace_, log_, random_) {
  // The two start lists swap places every frame, so both get the same room.
  pendingStart_.reserve(256);
  startsNow_.reserve(256);
  poses_.reserve(64);
}

World::~World() {
  // The last writes go while every part is still whole; the store's own last try would come too late.
  if (!device_.saveAtClose()) log_.error("the saved game could not be written before the game closed");
}

// While paused only real time moves: the frame number stays, and no listener, script or save runs.
void World::frame(float realDt) {
  if (paused_) {
    passRealTime(realDt);
    return;
  }
  // Decided once: a view that opens or closes mid-frame changes the next frame, not this one.
  const bool covered = covered_;
  clock_.advance(realDt, covered);
  trace_.setClock(clock_.frame, clock_.realTime);
  // Walked by index, so a listener added during the call does not upset the loop.
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->frameBegin(*this);
  scheduler_.runPosted();
  if (!covered) {
    runStarts();
    runContacts();
    // A scene load sets this to 0 at the end of a frame and the next uncovered frame makes it 1,
    // so the transitions settle in both.
    ++framesSinceScene_;
  }
  // Routed even while covered, and before the updates, so scripts act on this frame's input.
  pointer_.route(*this);
  if (!covered) {
    runUpdates();
    scheduler_.runInvokes();
    scheduler_.runSequences();
    tweens_.update(*this, clock_.gameDt);
    media_.update();
    // Where the tools ended up this frame, after every drag, script and tween moved them.
    reveals_.update(*this);
  }
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->frameEnd(*this);
  // Objects and behaviours go only here, when none of the loops above still holds a pointer to
  // one.
  endOfFrame();
  // After the scene load, so a new scene's objects are first seen as they are built.
  // A new scene's first look is what its scripts set as they start: none of it comes in by a ramp.
  transitions_.update(objects_, hierarchy_, clock_.realTime, framesSinceScene_ <= 1);
  input_.endFrame();
}

void World::passRealTime(float realDt) {
  clock_.realTime += realDt;
  trace_.setClock(clock_.frame, clock_.realTime);
}

void World::runStarts() {
  // A start() that adds behaviours fills the other list, so those start next frame and this loop's
  // list does not change under it.
  startsNow_.swap(pendingStart_);
  pendingStart_.clear();
  for (Behaviour* b : startsNow_) {
    if (b->removed_ || b->started_) continue;
    GameObject* o = objects_.get(b->owner_);
    if (!o) continue;
    // A disabled or inactive behaviour starts when it is first enabled and active.
    if (!b->enabled_ || !objects_.activeInHierarchy(*o)) {
      // Queued again each frame until it can start.
      pendingStart_.push_back(b);
      continue;
    }
    // Set before the call. Updates run later in the same frame, so the first update follows
    // start() at once.
    b->started_ = true;
    if (b->updates_) {
      // Two updating behaviours on one object add its slot twice; runUpdates drops the repeat.
      updateSlots_.push_back(b->owner_.index);
      updateSlotsAdded_ = true;
    }
    b->start();
  }
  startsNow_.clear();
}

// Gives physics a fresh pose for every body, then tells both objects of each contact that began or
// ended.
void World::runContacts() {
  poses_.clear();
  for (size_t i = 0; i < physics_.bodyCount(); ++i) {
    const GameObject* o = objects_.get(physics_.bodyObject(i));
    if (!o || !o->collider) {
      // Poses match bodies by index, so a body without a usable object still needs an entry.
      poses_.push_back({});
      continue;
    }
    BodyPose& p = poses_.emplace_back();
    p.collider = &*o->collider;
    p.enabled = o->collider->enabled && objects_.activeInHierarchy(*o);
    // A disabled body stays where it is, so it needs no pose.
    if (p.enabled)
      p.position = hierarchy_.position(*o), p.rotation = hierarchy_.rotation(*o),
      p.scale = hierarchy_.lossyScale(*o);
  }
  const auto& events = physics_.step(poses_, clock_.gameDt);
  for (const auto& e : events) {
    // The first side tells a about b, the second tells b about a.
    for (int side = 0; side < 2; ++side) {
      GameObject* self = objects_.get(side == 0 ? e.a : e.b);
      GameObject* other = objects_.get(side == 0 ? e.b : e.a);
      if (!self || !other || !objects_.activeInHierarchy(*self)) continue;
      ObjectId otherId = other->id;
      for (size_t j = 0; j < self->behaviours.size(); ++j) {
        Behaviour* b = self->behaviours[j].get();
        // The handler just called may have changed the objects, so both are looked up again before
        // the next one.
        other = objects_.get(otherId);
        if (!other || b->removed_ || !b->enabled_) continue;
        if (e.begin)
          b->onTriggerEnter(*other);
        else
          b->onTriggerExit(*other);
        self = objects_.get(side == 0 ? e.a : e.b);
        if (!self) break;
      }
    }
  }
}

void World::runUpdates() {
  // Slot order, as a scan of every slot would go; most slots hold art that never has an update.
  if (updateSlotsAdded_) {
    // Slots 7, 3, 7 become 3, 7.
    std::sort(updateSlots_.begin(), updateSlots_.end());
    updateSlots_.erase(std::unique(updateSlots_.begin(), updateSlots_.end()), updateSlots_.end());
    updateSlotsAdded_ = false;
  }
  // The list is packed in place as it is walked: of slots 3, 5, 9 with 5 empty, 3 and 9 are kept
  // and the size becomes 2.
  size_t kept = 0;
  for (size_t k = 0; k < updateSlots_.size(); ++k) {
    const uint32_t i = updateSlots_[k];
    GameObject* o = objects_.slot(i);
    // A slot whose behaviours are gone comes back once one placed there starts.
    if (!o || o->behaviours.empty()) continue;
    // Kept before the active test, so an inactive object resumes its updates when it is active
    // again.
    updateSlots_[kept++] = i;
    if (!objects_.activeInHierarchy(*o)) continue;
    for (size_t j = 0; j < o->behaviours.size(); ++j) {
      Behaviour* b = o->behaviours[j].get();
      if (b->updates_ && !b->removed_ && b->enabled_ && b->started_ && objects_.activeInHierarchy(*o))
        b->update();
    }
  }
  updateSlots_.resize(kept);
}

// The order matters: removed behaviours are freed, then queued objects destroyed, then a requested
// scene replaces what is left, and the save comes last.
void World::endOfFrame() {
  if (behavioursRemoved_) {
    behavioursRemoved_ = false;
    objects_.forEach([&](GameObject& o) {
      for (auto& b : o.behaviours)
        if (b->removed_) graveyard_.push_back(std::move(b));
      std::erase_if(o.behaviours, [](const std::unique_ptr<Behaviour>& b) { return !b; });
    });
    // Must come before the graveyard is cleared, as the test reads behaviours that only the
    // graveyard keeps alive.
    std::erase_if(pendingStart_, [](Behaviour* b) { return b->removed_; });
    graveyard_.clear();
  }
  if (!pendingDestroy_.empty()) {
    // By index, since an onDestroy may queue more, which go in this same pass. An id queued twice,
    // or already gone with its parent, finds nothing and is skipped.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i)
      if (GameObject* o = objects_.get(pendingDestroy_[i])) destroyNow(*o);
    pendingDestroy_.clear();
    media_.forgetDestroyed();
  }
  if (scenes_.pending())
    if (auto next = scenes_.takeRequest()) replaceScene(next->index, next->name, *next->def, next->file);
  // Said once when the saves start failing, not every frame they go on failing.
  if (!device_.save() && device_.failuresInARow() == 1)
    log_.error("the saved game could not be written; it will be retried");
}

void World::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  deliverPause();
}

void World::setCovered(bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  // A finger that was on the game when the view opened no longer drags what lies under it.
  if (covered) pointer_.clear();
  deliverPause();
}

// Paused and covered count as one stop. Pausing a covered game tells nobody, and the scripts hear
// onPause(false) only once both have ended.
void World::deliverPause() {
  bool stopped = paused_ || covered_;
  if (stopped == gameStopped_) return;
  gameStopped_ = stopped;
  if (AudioDevice* audio = media_.audio()) audio->pauseAll(stopped);
  for (size_t i = 0; i < objects_.slotCount(); ++i) {
    GameObject* o = objects_.slot(i);
    if (!o || !objects_.activeInHierarchy(*o)) continue;
    for (size_t j = 0; j < o->behaviours.size(); ++j) {
      Behaviour* b = o->behaviours[j].get();
      // Disabled behaviours are told too. The object is tested again because an earlier onPause
      // may have switched it off.
      if (!b->removed_ && objects_.activeInHierarchy(*o)) b->onPause(stopped);
    }
  }
}

// Swaps at once instead of at the frame's end, so it must not be called from a behaviour, which
// could be destroyed while running. True means the current index changed to the one asked for;
// asking for the current scene gives false.
bool World::loadSceneNow(int index) {
  int before = scenes_.index();
  scenes_.load(index);
  if (auto next = scenes_.takeRequest()) replaceScene(next->index, next->name, *next->def, next->file);
  return scenes_.index() == index && before != index;
}

// The scene index stays as it was. If the text does not parse, the world is left untouched.
bool World::loadSceneJson(const std::string& text, std::string& err) {
  auto def = parseSceneText(text, "<inline>", err);
  if (!def) return false;
  replaceScene(scenes_.index(), def->name, *def, "<inline>");
  return true;
}

void World::replaceScene(int index, const std::string& name, const SceneDef& def, const std::string& file) {
  framesSinceScene_ = 0;
  // Everything not made persistent goes, children with their roots.
  objects_.forEach([&](GameObject& o) {
    // Only roots are tested, so a child shares its root's fate whatever its own flag says.
    // destroy() just queues, which leaves the store unchanged during the walk.
    if (!o.parent.valid() && !o.persistent) destroy(o.id);
  });
  for (ObjectId id : pendingDestroy_)
    if (GameObject* o = objects_.get(id)) destroyNow(*o);
  pendingDestroy_.clear();
  media_.forgetDestroyed();
  // Before the build, so that a new camera can become the main one; a persistent camera that was
  // main stays so.
  viewport_.forgetDestroyed();
  pointer_.clear();
  // The temporary goes out at the end of this statement, ahead of anything the build traces.
  trace_.line("scene").integer("index", index).str("name", name);
  scenes_.setCurrent(index, name);
  sceneLoadedAt_ = clock_.frame;
  SceneBuilder(*this, def, file).build();
}

GameObject& World::create(std::string_view name, ObjectId parent) {
  return objects_.create(name, parent);
}

// The object lives on until the frame's end. Ids of objects already gone are ignored.
void World::destroy(ObjectId id) {
  if (objects_.get(id)) pendingDestroy_.push_back(id);
}

// Children go first, then the object's own onDestroy calls, then every part lets go of it, and the
// release comes last.
void World::destroyNow(GameObject& o) {
  ObjectId id = o.id;
  // Each child takes itself out of this list as it goes, so walk a copy.
  const std::vector<ObjectId> children = o.children;
  for (ObjectId c : children)
    if (GameObject* child = objects_.get(c)) destroyNow(*child);
  for (size_t j = 0;; ++j) {
    GameObject* self = objects_.get(id);
    if (!self || j >= self->behaviours.size()) break;
    Behaviour* b = self->behaviours[j].get();
    if (!b->removed_) b->onDestroy();
  }
  GameObject& me = *objects_.get(id);
  // Only after the loop above, which skips removed behaviours and would miss their onDestroy.
  for (auto& b : me.behaviours) b->removed_ = true;
  scheduler_.forgetObject(id);
  tweens_.stopAll(id);
  physics_.removeCollider(me);
  // This list holds plain pointers, so they must go before the release.
  std::erase_if(pendingStart_, [&](Behaviour* b) { return b->owner_ == id; });
  pointer_.forget(id);
  objects_.release(me);
}

// Tells the object's enabled behaviours, then goes down the children. A child switched off itself
// is skipped with all below it, since it was inactive before and still is.
void World::activeChanged(GameObject& o, bool nowActive) {
  ObjectId id = o.id;
  if (!nowActive) scheduler_.stopSequencesOf(id);
  for (size_t j = 0;; ++j) {
    GameObject* obj = objects_.get(id);
    if (!obj || j >= obj->behaviours.size()) break;
    Behaviour* b = obj->behaviours[j].get();
    if (b->removed_ || !b->enabled_) continue;
    if (nowActive)
      b->onEnable();
    else
      b->onDisable();
  }
  for (size_t i = 0;; ++i) {
    GameObject* obj = objects_.get(id);
    if (!obj || i >= obj->children.size()) return;
    GameObject* c = objects_.get(obj->children[i]);
    if (c && c->activeSelf) activeChanged(*c, nowActive);
  }
}

// Under an inactive parent only the flag changes and no callback runs; the callbacks come when the
// parent is activated.
void World::setActive(GameObject& o, bool active) {
  if (o.activeSelf == active) return;
  bool was = objects_.activeInHierarchy(o);
  o.activeSelf = active;
  bool now = objects_.activeInHierarchy(o);
  if (was != now) activeChanged(o, now);
}

void World::addCollider(GameObject& o) {
  if (!o.collider) return;
  physics_.addCollider(o, {&*o.collider, o.collider->enabled && objects_.activeInHierarchy(o),
                           hierarchy_.position(o), hierarchy_.rotation(o), hierarchy_.lossyScale(o)});
}

void World::bind(Behaviour& b, ObjectId owner) {
  b.world_ = this;
  b.owner_ = owner;
  b.serial_ = ++serial_;
}

Behaviour* World::addBehaviour(GameObject& o, std::string_view type) {
  auto made = registry_.make(type);
  if (!made) {
    log_.contentError("no behaviour type named \"" + std::string(type) + "\"");
    return nullptr;
  }
  ObjectId id = o.id;
  Behaviour* b = made.get();
  bind(*b, id);
  // Attached before awake(), so the behaviour can already be found on its object. Moving the
  // pointer does not move the behaviour, so b stays good.
  o.behaviours.push_back(std::move(made));
  b->awake();
  if (!b->removed_ && b->enabled_ && objects_.activeInHierarchy(*objects_.get(id))) b->onEnable();
  // Queued even if awake() removed it: runStarts skips it and endOfFrame drops it.
  pendingStart_.push_back(b);
  return b;
}

// Only marks it, so a behaviour can remove itself while it runs. Neither onDisable nor onDestroy
// is called for it.
void World::removeBehaviour(Behaviour& b) {
  if (b.removed_) return;
  b.removed_ = true;
  behavioursRemoved_ = true;
  scheduler_.forget(b);
}

// Runs the step on every behaviour that has it, including those disabled or not yet started.
void World::sendStep(ObjectId target, std::string_view step, int arg) {
  GameObject* o = objects_.get(target);
  if (!o) {
    log_.contentError("step \"" + std::string(step) + "\" has no target object");
    return;
  }
  bool any = false;
  for (size_t j = 0;; ++j) {
    GameObject* obj = objects_.get(target);
    if (!obj || j >= obj->behaviours.size()) break;
    Behaviour* b = obj->behaviours[j].get();
    if (b->removed_ || !b->hasStep(step)) continue;
    any = true;
    b->runStep(step, arg);
  }
  if (!any) {
    std::string scripts;
    if (GameObject* obj = objects_.get(target))
      for (auto& b : obj->behaviours)
        if (!b->removed_) scripts += (scripts.empty() ? "" : ", ") + std::string(b->typeName());
    log_.contentError("no step named \"" + std::string(step) + "\" on \"" + o->name + "\" (" +
                      (scripts.empty() ? std::string("no scripts") : scripts) + ")");
  }
}

// Returns null after logging when nothing is found, so callers must check.
GameObject* World::named(std::string_view name, std::string_view who) {
  GameObject* o = objects_.find(name);
  if (!o)
    log_.error(std::string(who) + ": the scene has no active object named \"" + std::string(name) + "\"");
  return o;
}

}  // namespace engine
