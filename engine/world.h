// The runtime: runs one frame over the scene's objects and owns the parts each step of the frame uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.h"
#include "engine/device.h"
#include "engine/frame_clock.h"
#include "engine/hierarchy.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/media.h"
#include "engine/object_store.h"
#include "engine/physics.h"
#include "engine/pointer.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/reveal_mask.h"
#include "engine/scene_loader.h"
#include "engine/scheduler.h"
#include "engine/trace.h"
#include "engine/tween.h"
#include "engine/viewport.h"
#include "engine/visual_transition.h"

namespace engine {

struct WorldConfig {
  std::string contentDir = "content";
  float screenW = 1280, screenH = 720;
  uint32_t seed = 1;
  std::shared_ptr<SceneFiles> sceneFiles;  // shared with the process's other worlds; null: a cache of its own
  // A scene's objects only, its scripts left out: what a front end preparing the scene's art needs of it, as
  // it looks before any script has started.
  bool objectsOnly = false;
};

// Changes made inside callbacks (steps, update, pointer, contacts, tween completions, posted work):
// - create(): the object exists and is found by name at once; its behaviours attached with addBehaviour()
//   get awake() (and onEnable() if active) at once and start() at the next frame's start pass.
// - destroy(): the object goes at the end of the frame; until then it is still found and its behaviours
//   still get this frame's callbacks. Its delayed calls, sequences and tweens die with it.
// - removeBehaviour(): no further callback of any kind, in this frame or later; its delayed calls and
//   sequences are cancelled at once; it is freed at the end of the frame.
// - setActive(): onEnable()/onDisable() run at once, down the hierarchy; going inactive stops sequences.
// - invoke() from inside the timer pass runs at the earliest in the next frame's pass; tweens added by a
//   tween's completion step start moving in the next frame.
// - scenes().load(): at the end of the frame, after removals and destructions.
// - post(): from any thread; runs at the start of the next frame, in posting order.
class World {
 public:
  World(WorldConfig config, const Registry& registry, std::unique_ptr<PersistentStore> store,
        TraceSink* trace);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One frame of `realDt` seconds, in the order of its steps.
  void frame(float realDt);
  const FrameClock& clock() const { return clock_; }
  void setTimeScale(float s) { clock_.timeScale = s; }
  InputState& input() { return input_; }
  // The app to the background and back: while paused no frame runs (frame() only lets real time pass), and
  // real-time waits keep counting. Pause callbacks are delivered at once.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // A full-screen view of an outside service (an ad) covers the game: the game stands still under it (no game
  // time, starts, updates, timers or contacts) while the frame boundary, posted work and pointer routing go
  // on for the view. Pause callbacks go out when either state changes what the game sees.
  void setCovered(bool covered);
  bool covered() const { return covered_; }
  // Real time passing with no frame, as in the background.
  void passRealTime(float realDt);
  // Outside services beside the game act at the frame boundary and at the end of each frame.
  void addFrameListener(FrameListener* l) { listeners_.push_back(l); }
  void removeFrameListener(FrameListener* l) { std::erase(listeners_, l); }

  // Object and behaviour lifecycle.
  GameObject& create(std::string_view name, ObjectId parent = {});
  void destroy(ObjectId id);
  void setActive(GameObject& o, bool active);
  void makePersistent(GameObject& o) { o.persistent = true; }
  // Gives a collider made after its object was built a body in the contact world.
  void addCollider(GameObject& o);
  Behaviour* addBehaviour(GameObject& o, std::string_view type);
  template <typename T>
  T* add(GameObject& o) {
    return static_cast<T*>(addBehaviour(o, T::TYPE));
  }
  void removeBehaviour(Behaviour& b);
  template <typename T>
  void remove(GameObject& o) {
    if (auto* b = o.get<T>()) removeBehaviour(*b);
  }
  // Calls the step on every behaviour of the object that has it; logs an error when none has.
  void sendStep(ObjectId target, std::string_view step, int arg = 0);
  // The active object by name, or an error line naming who asked.
  GameObject* named(std::string_view name, std::string_view who);

  // Scene changes that replace the objects at once: start-up, and scene-file JSON from tests and tools.
  bool loadSceneNow(int index);
  bool loadSceneJson(const std::string& text, std::string& error);
  // The scene was loaded at the end of the frame just run, so its start() comes next frame: drawn now, it
  // would show its objects as built, before their scripts set them up.
  bool sceneAwaitsStart() const { return sceneLoadedAt_ == clock_.frame; }

  // Work posted from other threads; runs at the next frame, in posting order.
  void post(std::function<void()> fn) { scheduler_.post(std::move(fn)); }

  // Game-wide singletons (game state, ad clients) live here so a new World starts clean.
  template <typename T>
  T& service() {
    auto& slot = services_[&typeid(T)];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

  // The parts.
  ObjectStore& objects() { return objects_; }
  const ObjectStore& objects() const { return objects_; }
  Hierarchy& hierarchy() { return hierarchy_; }
  const Hierarchy& hierarchy() const { return hierarchy_; }
  SceneLoader& scenes() { return scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  PointerRouter& pointer() { return pointer_; }
  Viewport& viewport() { return viewport_; }
  const VisualTransitions& transitions() const { return transitions_; }
  Media& media() { return media_; }
  RevealMasks& reveals() { return reveals_; }
  Physics& physics() { return physics_; }
  Device& device() { return device_; }
  Log& log() { return log_; }
  Trace& trace() { return trace_; }
  Random& random() { return random_; }
  // The run's seed, for a stream of its own that must not move the run's shared draws.
  uint32_t seed() const { return seed_; }

 private:
  friend class SceneBuilder;

  void runStarts();
  void runContacts();
  void runUpdates();
  void endOfFrame();
  void replaceScene(int index, const std::string& name, const SceneDef& def, const std::string& file);
  void bind(Behaviour& b, ObjectId owner);
  void destroyNow(GameObject& o);
  void activeChanged(GameObject& o, bool nowActive);
  void deliverPause();

  const Registry& registry_;
  const bool objectsOnly_;
  const uint32_t seed_;
  Trace trace_;
  Log log_;
  FrameClock clock_;
  Random random_;
  Device device_;
  // Declared before the objects, so behaviours never outlive the singletons they use.
  std::unordered_map<const std::type_info*, std::shared_ptr<void>> services_;
  ObjectStore objects_;
  Hierarchy hierarchy_;
  SceneLoader scenes_;
  Scheduler scheduler_;
  Tweens tweens_;
  Physics physics_;
  PointerRouter pointer_;
  Viewport viewport_;
  VisualTransitions transitions_;
  int framesSinceScene_ = 0;  // frames the scene's scripts ran in since it was built
  Media media_;
  RevealMasks reveals_;
  InputState input_;

  std::vector<Behaviour*> pendingStart_, startsNow_;
  // Slots that may hold a started behaviour, the only ones an update pass visits; sorted before each pass.
  std::vector<uint32_t> updateSlots_;
  bool updateSlotsAdded_ = false;
  std::vector<ObjectId> pendingDestroy_;
  std::vector<BodyPose> poses_;
  std::vector<std::unique_ptr<Behaviour>> graveyard_;
  bool behavioursRemoved_ = false;
  bool paused_ = false;
  bool covered_ = false;
  uint64_t sceneLoadedAt_ = 0;  // the frame at whose end the scene came in
  bool gameStopped_ = false;    // what the pause callbacks last said
  std::vector<FrameListener*> listeners_;
  uint64_t serial_ = 0;
};

}  // namespace engine
