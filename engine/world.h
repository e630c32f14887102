// The runtime: owns the scene's objects and runs one frame of behaviours, timers, tweens, input and contacts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <typeinfo>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/persistent_store.h"
#include "engine/registry.h"
#include "engine/scene_def.h"
#include "engine/services.h"
#include "engine/trace.h"
#include "engine/tween.h"

namespace engine {

class Physics;

struct SceneEntry {
  int index = 0;
  std::string name;
  std::string file;  // relative to the content's scenes/ folder
};

struct WorldConfig {
  std::string contentDir = "content";
  float screenW = 1280, screenH = 720;
  uint32_t seed = 1;
};

// Recorded platform flags that the game sets and tests read back.
struct PlatformFlags {
  std::string orientation = "LandscapeLeft";
  bool fullScreen = false;
  int sleepTimeout = 0;
  bool cursorVisible = true;
  Reachability reachability = Reachability::Wifi;
  bool quitRequested = false;
};

class World {
 public:
  World(WorldConfig config, const Registry& registry, std::unique_ptr<PersistentStore> store, TraceSink* trace);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Content.
  bool loadSceneTable();  // content/scenes/scenes.json
  const std::vector<SceneEntry>& sceneTable() const { return scenes_; }
  void loadScene(int index);  // at the end of this frame
  void loadScene(std::string_view name);
  bool loadSceneNow(int index);  // start-up only
  // Replaces the scene at once with one given as scene-file JSON (tests and tools).
  bool loadSceneJson(const std::string& text, std::string& error);
  int sceneIndex() const { return sceneIndex_; }
  const std::string& sceneName() const { return sceneName_; }

  // One frame of `realDt` seconds.
  void frame(float realDt);
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  uint64_t frameCount() const { return frame_; }
  double realTime() const { return realTime_; }
  double gameTime() const { return gameTime_; }
  float deltaTime() const { return gameDt_; }
  float realDeltaTime() const { return realDt_; }
  float timeScale = 1;
  // The app to the background and back: while paused no frame runs (frame() only lets real time pass), and
  // real-time waits keep counting.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // A full-screen view of an outside service (an ad) covers the game: the game stands still under it (no game
  // time, starts, updates, timers or contacts) while the frame boundary, posted work and pointer routing go on
  // for the view. Pause callbacks go out when either state changes what the game sees.
  void setCovered(bool covered);
  bool covered() const { return covered_; }
  // Real time passing with no frame, as in the background.
  void passRealTime(float realDt);
  void addFrameListener(FrameListener* l) { listeners_.push_back(l); }
  void removeFrameListener(FrameListener* l) { std::erase(listeners_, l); }

  // Objects.
  GameObject* find(std::string_view name);  // active objects only, first in scene order
  GameObject* findAny(std::string_view name);  // active first, else the first inactive
  GameObject* get(ObjectId id);
  const GameObject* get(ObjectId id) const;
  GameObject& create(std::string_view name, ObjectId parent = {});
  void destroy(ObjectId id);
  void setActive(GameObject& o, bool active);
  bool activeInHierarchy(const GameObject& o) const;
  void setParent(GameObject& child, ObjectId parent, bool keepWorld = true);
  void makePersistent(GameObject& o) { o.persistent = true; }
  template <typename F>
  void forEachObject(F&& f) {
    for (auto& o : objects_)
      if (!o.destroyed && o.id.valid()) f(o);
  }

  // Transforms.
  Vec3 position(const GameObject& o) const;
  void setPosition(GameObject& o, Vec3 world);
  float rotation(const GameObject& o) const;
  void setRotation(GameObject& o, float worldDeg);
  Vec3 lossyScale(const GameObject& o) const;

  // Behaviours.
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

  // Timers.
  void invoke(Behaviour& b, std::string_view step, float seconds);
  void cancelInvokes(const Behaviour& b);
  void startSequence(Behaviour& b, Sequence seq);

  // Tweens.
  Tweens& tweens() { return tweens_; }
  void tween(GameObject& o, TweenDef def) { tweens_.add(o.id, std::move(def)); }
  void stopTweens(GameObject& o) { tweens_.stopAll(o.id); }
  void pauseTweens(GameObject& o) { tweens_.pauseAll(o.id, true); }
  void resumeTweens(GameObject& o) { tweens_.pauseAll(o.id, false); }

  // Sounds and particles, by object name.
  void playSound(std::string_view name);
  void stopSound(std::string_view name);
  bool isPlaying(std::string_view name);
  void playParticles(std::string_view name);
  void stopParticles(std::string_view name);

  // Camera.
  GameObject* mainCamera();
  Vec3 screenToWorld(Vec2 screen);
  Vec2 worldToScreen(Vec3 world);
  float screenW() const { return config_.screenW; }
  float screenH() const { return config_.screenH; }
  void setScreenSize(float w, float h) { config_.screenW = w, config_.screenH = h; }
  // World rect the camera shows: centre and half extents.
  void cameraView(Vec2& centre, Vec2& half);

  // Services.
  PersistentStore& prefs() { return *store_; }
  int getInt(std::string_view key) { return store_->getInt(key); }
  std::string getString(std::string_view key) { return store_->getString(key); }
  void setInt(std::string_view key, int v);
  void setString(std::string_view key, std::string_view v);
  PlatformFlags& flags() { return flags_; }
  void openUrl(std::string_view url);
  void quit();
  void log(std::string_view text, std::string_view level = "info");
  void error(std::string_view text) { log(text, "error"); }
  Trace& trace() { return trace_; }
  std::mt19937& rng() { return rng_; }
  float random(float lo, float hi);
  void setAudio(AudioDevice* a) { audio_ = a; }
  AudioDevice* audio() { return audio_; }
  void setAnalytics(AnalyticsClient* a) { analytics_ = a; }
  AnalyticsClient* analytics() { return analytics_; }
  const std::string& contentDir() const { return config_.contentDir; }
  // Game-wide singletons (game state, ad clients) live here so a new World starts clean.
  template <typename T>
  T& service() {
    auto& slot = services_[&typeid(T)];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }
  // Work posted from other threads; runs at the next frame, in posting order.
  void post(std::function<void()> fn);
  // Front-end hooks: where log lines and opened addresses go besides the trace.
  void setLogHook(std::function<void(std::string_view level, std::string_view text)> f) { logHook_ = std::move(f); }
  void setUrlHook(std::function<void(std::string_view)> f) { urlHook_ = std::move(f); }
  const std::string& lastUrl() const { return lastUrl_; }

  Physics& physics() { return *physics_; }
  uint64_t nextOrder() { return ++order_; }

 private:
  friend class SceneBuilder;
  struct Invoke {
    uint64_t seq;
    uint64_t serial;
    ObjectId owner;
    std::string step;
    double due;
    bool dead = false;
  };
  struct SeqSlot {
    Sequence::Handle h;
    uint64_t serial;
    ObjectId owner;
    double due;
    Clock clock;
    bool dead = false;
  };

  void runStarts();
  void runContacts();
  void runPointer();
  void runUpdates();
  void runTimers();
  void endOfFrame();
  void doLoad();
  void replaceScene(int index, const std::string& name, const SceneDef& def, const std::string& file);
  void indexName(GameObject& o);
  void unindexName(GameObject& o);
  GameObject* hitTest(Vec2 screen);
  void deliverPointer(GameObject& o, void (Behaviour::*fn)());
  void stopSequencesOf(ObjectId obj);
  void destroyNow(GameObject& o);
  void deliverPause();
  void activeChanged(GameObject& o, bool nowActive);
  void updateParticles(float dt);
  void updateSounds();
  Behaviour* findBehaviour(ObjectId owner, uint64_t serial);

  WorldConfig config_;
  const Registry& registry_;
  std::unique_ptr<PersistentStore> store_;
  Trace trace_;
  std::unique_ptr<Physics> physics_;
  AudioDevice* audio_ = nullptr;
  AnalyticsClient* analytics_ = nullptr;
  std::mt19937 rng_;
  std::unordered_map<const std::type_info*, std::shared_ptr<void>> services_;

  std::vector<GameObject> objects_;
  std::vector<uint32_t> free_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<uint32_t>, NameHash, std::equal_to<>> names_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<ObjectId> pendingDestroy_;
  std::vector<std::unique_ptr<Behaviour>> graveyard_;
  bool behavioursRemoved_ = false;
  std::vector<Invoke> invokes_;
  std::vector<SeqSlot> seqs_;
  Tweens tweens_;
  std::vector<std::function<void()>> posted_, running_;
  std::mutex postMutex_;
  std::vector<Behaviour*> startsNow_;
  std::vector<ObjectId> soundObjects_, particleObjects_;
  ObjectId mainCamera_;
  uint64_t invokeSeq_ = 0;
  std::function<void(std::string_view, std::string_view)> logHook_;
  std::function<void(std::string_view)> urlHook_;

  std::vector<SceneEntry> scenes_;
  int sceneIndex_ = -1;
  std::string sceneName_;
  int loadRequest_ = -1;
  bool loadPending_ = false;

  InputState input_;
  ObjectId pressedObject_;
  bool pressFrame_ = false;
  PlatformFlags flags_;
  std::string lastUrl_;
  bool paused_ = false;
  bool covered_ = false;
  bool gameStopped_ = false;  // what the pause callbacks last said
  std::vector<FrameListener*> listeners_;

  uint64_t frame_ = 0;
  uint64_t order_ = 0;
  uint64_t serial_ = 0;
  double realTime_ = 0, gameTime_ = 0;
  float realDt_ = 0, gameDt_ = 0;
};

}  // namespace engine
