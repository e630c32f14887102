#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/particles.h"
#include "engine/physics.h"

namespace engine {

World::World(WorldConfig config, const Registry& registry, std::unique_ptr<PersistentStore> store, TraceSink* trace)
    : config_(std::move(config)),
      registry_(registry),
      store_(store ? std::move(store) : std::make_unique<PersistentStore>()),
      trace_(trace),
      physics_(std::make_unique<Physics>()),
      rng_(config_.seed) {
  objects_.reserve(4096);
  pendingStart_.reserve(256);
  startsNow_.reserve(256);
  invokes_.reserve(256);
  seqs_.reserve(64);
  posted_.reserve(16);
  running_.reserve(16);
}

World::~World() {
  for (auto& s : seqs_)
    if (s.h) s.h.destroy();
}

// ---- content ----

bool World::loadSceneTable() {
  std::string file = config_.contentDir + "/scenes/scenes.json";
  std::ifstream in(file);
  if (!in) {
    error("content error: " + file + ": cannot be read");
    return false;
  }
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error("content error: " + file + ": expected {\"scenes\": [{\"index\", \"name\", \"file\"}, ...]}");
    return false;
  }
  scenes_.clear();
  const auto& arr = doc["scenes"];
  for (size_t i = 0; i < arr.size(); ++i) {
    const auto& e = arr[i];
    if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() || !e.contains("name") ||
        !e["name"].is_string()) {
      error("content error: " + file + ": /scenes/" + std::to_string(i) + ": expected {\"index\": int, \"name\": text}");
      return false;
    }
    SceneEntry s{e["index"].get<int>(), e["name"].get<std::string>(), e.value("file", std::string())};
    scenes_.push_back(std::move(s));
  }
  return true;
}

void World::loadScene(int index) {
  loadRequest_ = index;
  loadPending_ = true;
}

void World::loadScene(std::string_view name) {
  for (const auto& s : scenes_) {
    if (s.name == name) {
      loadScene(s.index);
      return;
    }
  }
  error("content error: no scene named \"" + std::string(name) + "\" in the scene table");
}

bool World::loadSceneNow(int index) {
  loadRequest_ = index;
  loadPending_ = true;
  int before = sceneIndex_;
  doLoad();
  return sceneIndex_ == index && before != index;
}

// Builds a parsed scene into the world: all objects first, so references resolve, then fields, then awake.
class SceneBuilder {
 public:
  SceneBuilder(World& w, const SceneDef& def, const std::string& file) : w_(w), def_(def), file_(file) {}

  void build() {
    std::unordered_map<std::string, ObjectId> ids;
    std::vector<ObjectId> made;
    made.reserve(def_.objects.size());
    for (const auto& d : def_.objects) {
      ObjectId parent;
      if (!d.parent.empty()) {
        auto it = ids.find(d.parent);
        if (it == ids.end())
          w_.error("content error: " + file_ + ": " + d.path + "/parent: expected the id of an earlier object, not \"" +
                   d.parent + "\"");
        else
          parent = it->second;
      }
      GameObject& o = w_.create(d.name, parent);
      o.tag = d.tag;
      o.localPos = d.pos;
      o.localRot = d.rot;
      o.localScale = d.scale;
      o.activeSelf = d.active;
      o.persistent = d.persistent;
      o.sprite = d.sprite;
      o.collider = d.collider;
      o.button = d.button;
      o.uiImage = d.uiImage;
      o.uiButton = d.uiButton;
      o.text = d.text;
      o.sound = d.sound;
      o.camera = d.camera;
      if (d.particles) {
        auto& p = o.particles.emplace();
        p.def = *d.particles;
        p.pool.resize(static_cast<size_t>(std::max(1, p.def.maxParticles)));
      }
      if (!ids.emplace(d.id, o.id).second)
        w_.error("content error: " + file_ + ": " + d.path + "/id: expected a unique id, \"" + d.id + "\" is taken");
      made.push_back(o.id);
    }
    std::function<ObjectId(const std::string&)> resolve = [&](const std::string& id) {
      auto it = ids.find(id);
      return it == ids.end() ? ObjectId{} : it->second;
    };
    std::vector<Behaviour*> fresh;
    for (size_t i = 0; i < def_.objects.size(); ++i) {
      const auto& d = def_.objects[i];
      GameObject& o = *w_.get(made[i]);
      if (o.button) o.button->target = target(d.buttonTarget, d.path + "/button/target", resolve);
      if (o.uiButton) o.uiButton->target = target(d.uiButtonTarget, d.path + "/uiButton/target", resolve);
      if (o.camera && !w_.mainCamera_.valid()) w_.mainCamera_ = o.id;
      if (o.sound) w_.soundObjects_.push_back(o.id);
      if (o.particles) w_.particleObjects_.push_back(o.id);
      if (o.collider) w_.physics_->addCollider(w_, o);
      for (const auto& s : d.scripts) {
        auto b = w_.registry_.make(s.type);
        if (!b) {
          w_.error("content error: " + file_ + ": " + s.path + "/type: expected a known script type, not \"" + s.type +
                   "\"");
          continue;
        }
        b->world_ = &w_;
        b->owner_ = o.id;
        b->serial_ = ++w_.serial_;
        b->enabled_ = s.enabled;
        FieldReader fr(s.fields, s.path, resolve);
        b->load(fr);
        for (const auto& e : fr.errors()) w_.error("content error: " + file_ + ": " + e);
        fresh.push_back(b.get());
        w_.get(made[i])->behaviours.push_back(std::move(b));
      }
    }
    for (Behaviour* b : fresh) {
      if (b->removed_) continue;
      b->awake();
      if (!b->removed_ && b->enabled_ && w_.activeInHierarchy(b->object())) b->onEnable();
      w_.pendingStart_.push_back(b);
    }
    for (ObjectId id : made) {
      GameObject* o = w_.get(id);
      if (o && o->sound && o->sound->playOnAwake && w_.activeInHierarchy(*o)) w_.playSound(o->name);
    }
  }

 private:
  ObjectId target(const std::string& id, const std::string& path,
                  const std::function<ObjectId(const std::string&)>& resolve) {
    if (id.empty()) {
      w_.error("content error: " + file_ + ": " + path + ": expected the id of the object whose step it calls");
      return {};
    }
    ObjectId t = resolve(id);
    if (!t.valid()) w_.error("content error: " + file_ + ": " + path + ": no object with id \"" + id + "\"");
    return t;
  }
  World& w_;
  const SceneDef& def_;
  const std::string& file_;
};

void World::doLoad() {
  loadPending_ = false;
  int index = loadRequest_;
  const SceneEntry* entry = nullptr;
  for (const auto& s : scenes_)
    if (s.index == index) entry = &s;
  if (!entry) {
    error("content error: scene index " + std::to_string(index) + " is not in the scene table");
    return;
  }
  std::string file = config_.contentDir + "/scenes/" + entry->file;
  if (entry->file.empty() || !std::filesystem::exists(file)) {
    error("content error: scene " + std::to_string(index) + " (" + entry->name + ") has no scene file" +
          (entry->file.empty() ? std::string() : " " + file));
    return;
  }
  std::string err;
  auto def = readSceneFile(file, err);
  if (!def) {
    error("content error: " + err);
    return;
  }
  replaceScene(index, entry->name, *def, file);
}

bool World::loadSceneJson(const std::string& text, std::string& err) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    err = "<inline>: not valid JSON";
    return false;
  }
  auto def = parseScene(doc, "<inline>", err);
  if (!def) return false;
  replaceScene(sceneIndex_, def->name, *def, "<inline>");
  return true;
}

void World::replaceScene(int index, const std::string& name, const SceneDef& def, const std::string& file) {
  // Everything not made persistent goes, children with their roots.
  for (auto& o : objects_)
    if (o.id.valid() && !o.destroyed && !o.parent.valid() && !o.persistent) destroy(o.id);
  for (ObjectId id : pendingDestroy_)
    if (GameObject* o = get(id)) destroyNow(*o);
  pendingDestroy_.clear();
  std::erase_if(soundObjects_, [&](ObjectId id) { return !get(id); });
  std::erase_if(particleObjects_, [&](ObjectId id) { return !get(id); });
  if (!get(mainCamera_)) mainCamera_ = {};
  pressedObject_ = {};
  sceneIndex_ = index;
  sceneName_ = name;
  trace_.line("scene").integer("index", index).str("name", sceneName_);
  SceneBuilder(*this, def, file).build();
}

// ---- frame ----

void World::frame(float realDt) {
  ++frame_;
  realDt_ = realDt;
  gameDt_ = realDt * timeScale;
  realTime_ += realDt;
  gameTime_ += gameDt_;
  trace_.setClock(frame_, realTime_);

  {
    std::lock_guard lock(postMutex_);
    running_.swap(posted_);
  }
  for (auto& fn : running_) fn();
  running_.clear();

  runStarts();
  runContacts();
  runPointer();
  runUpdates();
  runTimers();
  updateSounds();
  updateParticles(gameDt_);
  endOfFrame();
  input_.endFrame();
}

void World::runStarts() {
  startsNow_.swap(pendingStart_);
  pendingStart_.clear();
  for (Behaviour* b : startsNow_) {
    if (b->removed_ || b->started_) continue;
    GameObject* o = get(b->owner_);
    if (!o) continue;
    if (!b->enabled_ || !activeInHierarchy(*o)) {
      pendingStart_.push_back(b);
      continue;
    }
    b->started_ = true;
    b->start();
  }
  startsNow_.clear();
}

void World::runContacts() {
  const auto& events = physics_->step(*this, gameDt_);
  for (const auto& e : events) {
    for (int side = 0; side < 2; ++side) {
      GameObject* self = get(side == 0 ? e.a : e.b);
      GameObject* other = get(side == 0 ? e.b : e.a);
      if (!self || !other || !activeInHierarchy(*self)) continue;
      ObjectId otherId = other->id;
      for (size_t j = 0; j < self->behaviours.size(); ++j) {
        Behaviour* b = self->behaviours[j].get();
        other = get(otherId);
        if (!other || b->removed_ || !b->enabled_) continue;
        if (e.begin)
          b->onTriggerEnter(*other);
        else
          b->onTriggerExit(*other);
        self = get(side == 0 ? e.a : e.b);
        if (!self) break;
      }
    }
  }
}

void World::deliverPointer(GameObject& o, void (Behaviour::*fn)()) {
  ObjectId id = o.id;
  for (size_t j = 0;; ++j) {
    GameObject* obj = get(id);
    if (!obj || j >= obj->behaviours.size() || !activeInHierarchy(*obj)) return;
    Behaviour* b = obj->behaviours[j].get();
    if (!b->removed_ && b->enabled_) (b->*fn)();
  }
}

void World::runPointer() {
  if (input_.pressed) {
    GameObject* hit = hitTest(input_.pointer);
    pressedObject_ = hit ? hit->id : ObjectId{};
    if (hit) deliverPointer(*hit, &Behaviour::onPointerDown);
  } else if (input_.pointerDown && pressedObject_.valid()) {
    if (GameObject* o = get(pressedObject_)) deliverPointer(*o, &Behaviour::onPointerDrag);
  }
  if (input_.released && pressedObject_.valid()) {
    ObjectId id = pressedObject_;
    pressedObject_ = {};
    GameObject* o = get(id);
    if (!o) return;
    deliverPointer(*o, &Behaviour::onPointerUp);
    GameObject* over = hitTest(input_.pointer);
    if (!over || over->id != id) return;
    if (over->button && over->button->enabled)
      sendStep(over->button->target, over->button->step, over->button->arg.value_or(0));
    over = get(id);
    if (over && over->uiButton && over->uiButton->interactable)
      sendStep(over->uiButton->target, over->uiButton->step, over->uiButton->arg.value_or(0));
  }
}

void World::runUpdates() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i].id.valid() || objects_[i].destroyed || !activeInHierarchy(objects_[i])) continue;
    for (size_t j = 0; j < objects_[i].behaviours.size(); ++j) {
      Behaviour* b = objects_[i].behaviours[j].get();
      if (!b->removed_ && b->enabled_ && b->started_ && activeInHierarchy(objects_[i])) b->update();
    }
  }
}

void World::runTimers() {
  // Delayed calls that are due, in the order they fall due.
  uint64_t seqLimit = invokeSeq_;
  for (;;) {
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < invokes_.size(); ++i) {
      const auto& inv = invokes_[i];
      if (inv.dead || inv.seq > seqLimit || gameTime_ + 1e-6 < inv.due) continue;
      if (best == SIZE_MAX || inv.due < invokes_[best].due) best = i;
    }
    if (best == SIZE_MAX) break;
    Invoke& inv = invokes_[best];
    inv.dead = true;
    std::string step = std::move(inv.step);
    Behaviour* b = findBehaviour(inv.owner, inv.serial);
    if (b && !b->removed_ && !b->runStep(step))
      error(std::string(b->typeName()) + ": no step named \"" + step + "\"");
  }
  std::erase_if(invokes_, [](const Invoke& i) { return i.dead; });

  size_t n = seqs_.size();
  for (size_t i = 0; i < n; ++i) {
    if (seqs_[i].dead) continue;
    double now = seqs_[i].clock == Clock::Real ? realTime_ : gameTime_;
    if (now + 1e-9 < seqs_[i].due) continue;
    Sequence::Handle h = seqs_[i].h;
    h.promise().waiting = false;
    h.resume();
    SeqSlot& s = seqs_[i];
    if (h.done()) {
      s.dead = true;
    } else if (h.promise().waiting) {
      s.clock = h.promise().clock;
      s.due = (s.clock == Clock::Real ? realTime_ : gameTime_) + h.promise().seconds;
    }
  }
  for (auto& s : seqs_)
    if (s.dead && s.h) s.h.destroy(), s.h = {};
  std::erase_if(seqs_, [](const SeqSlot& s) { return s.dead; });

  tweens_.update(*this, gameDt_);
}

void World::endOfFrame() {
  if (behavioursRemoved_) {
    behavioursRemoved_ = false;
    for (auto& o : objects_) {
      for (auto& b : o.behaviours)
        if (b->removed_) graveyard_.push_back(std::move(b));
      std::erase_if(o.behaviours, [](const std::unique_ptr<Behaviour>& b) { return !b; });
    }
    std::erase_if(pendingStart_, [](Behaviour* b) { return b->removed_; });
    graveyard_.clear();
  }
  if (!pendingDestroy_.empty()) {
    for (size_t i = 0; i < pendingDestroy_.size(); ++i)
      if (GameObject* o = get(pendingDestroy_[i])) destroyNow(*o);
    pendingDestroy_.clear();
    std::erase_if(soundObjects_, [&](ObjectId id) { return !get(id); });
    std::erase_if(particleObjects_, [&](ObjectId id) { return !get(id); });
  }
  if (loadPending_) doLoad();
  if (store_->dirty() && !store_->flush()) error("the saved game could not be written; it will be retried");
}

void World::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Delivered at once: a backgrounded app runs no frames until it returns.
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i].id.valid() || objects_[i].destroyed || !activeInHierarchy(objects_[i])) continue;
    for (size_t j = 0; j < objects_[i].behaviours.size(); ++j) {
      Behaviour* b = objects_[i].behaviours[j].get();
      if (!b->removed_ && activeInHierarchy(objects_[i])) b->onPause(paused);
    }
  }
}

void World::post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

// ---- objects ----

GameObject* World::get(ObjectId id) {
  if (id.index >= objects_.size()) return nullptr;
  GameObject& o = objects_[id.index];
  return (o.id == id && !o.destroyed) ? &o : nullptr;
}

const GameObject* World::get(ObjectId id) const {
  if (id.index >= objects_.size()) return nullptr;
  const GameObject& o = objects_[id.index];
  return (o.id == id && !o.destroyed) ? &o : nullptr;
}

GameObject* World::find(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) return nullptr;
  for (uint32_t idx : it->second)
    if (activeInHierarchy(objects_[idx])) return &objects_[idx];
  return nullptr;
}

GameObject* World::findAny(std::string_view name) {
  if (GameObject* o = find(name)) return o;
  auto it = names_.find(name);
  if (it == names_.end() || it->second.empty()) return nullptr;
  return &objects_[it->second.front()];
}

void World::indexName(GameObject& o) {
  auto& list = names_[o.name];
  auto pos = std::upper_bound(list.begin(), list.end(), o.order,
                              [&](uint64_t ord, uint32_t idx) { return ord < objects_[idx].order; });
  list.insert(pos, o.id.index);
}

void World::unindexName(GameObject& o) {
  auto it = names_.find(o.name);
  if (it == names_.end()) return;
  std::erase(it->second, o.id.index);
  if (it->second.empty()) names_.erase(it);
}

GameObject& World::create(std::string_view name, ObjectId parent) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
    objects_.back().id.gen = 0;
  }
  GameObject& o = objects_[index];
  uint32_t gen = o.id.gen + 1;
  o = GameObject{};
  o.id = {index, gen};
  o.name = std::string(name);
  o.order = nextOrder();
  indexName(o);
  if (GameObject* p = get(parent)) {
    o.parent = parent;
    p->children.push_back(o.id);
  }
  return o;
}

void World::destroy(ObjectId id) {
  GameObject* o = get(id);
  if (!o) return;
  pendingDestroy_.push_back(id);
}

void World::destroyNow(GameObject& o) {
  ObjectId id = o.id;
  // Each child takes itself out of this list as it goes, so walk a copy.
  const std::vector<ObjectId> children = o.children;
  for (ObjectId c : children)
    if (GameObject* child = get(c)) destroyNow(*child);
  GameObject& self = objects_[id.index];
  for (size_t j = 0; j < self.behaviours.size(); ++j) {
    Behaviour* b = objects_[id.index].behaviours[j].get();
    if (!b->removed_) b->onDestroy();
  }
  GameObject& me = objects_[id.index];
  for (auto& b : me.behaviours) b->removed_ = true;
  for (auto& inv : invokes_)
    if (inv.owner == id) inv.dead = true;
  stopSequencesOf(id);
  tweens_.stopAll(id);
  physics_->removeCollider(me);
  if (GameObject* p = get(me.parent)) std::erase(p->children, id);
  std::erase_if(pendingStart_, [&](Behaviour* b) { return b->owner_ == id; });
  if (pressedObject_ == id) pressedObject_ = {};
  unindexName(me);
  me.destroyed = true;
  me.behaviours.clear();
  me.children.clear();
  me.sprite.reset();
  me.particles.reset();
  me.id.index = UINT32_MAX;
  me.id.gen = id.gen;
  me.id.index = id.index;
  me.destroyed = true;
  free_.push_back(id.index);
}

bool World::activeInHierarchy(const GameObject& o) const {
  const GameObject* cur = &o;
  while (cur) {
    if (!cur->activeSelf || cur->destroyed) return false;
    cur = cur->parent.valid() ? get(cur->parent) : nullptr;
  }
  return true;
}

void World::activeChanged(GameObject& o, bool nowActive) {
  ObjectId id = o.id;
  if (!nowActive) stopSequencesOf(id);
  for (size_t j = 0;; ++j) {
    GameObject* obj = get(id);
    if (!obj || j >= obj->behaviours.size()) break;
    Behaviour* b = obj->behaviours[j].get();
    if (b->removed_ || !b->enabled_) continue;
    if (nowActive)
      b->onEnable();
    else
      b->onDisable();
  }
  GameObject* obj = get(id);
  if (!obj) return;
  for (size_t i = 0; i < obj->children.size(); ++i) {
    GameObject* c = get(get(id)->children[i]);
    if (c && c->activeSelf) activeChanged(*c, nowActive);
  }
}

void World::setActive(GameObject& o, bool active) {
  if (o.activeSelf == active) return;
  bool was = activeInHierarchy(o);
  o.activeSelf = active;
  bool now = activeInHierarchy(o);
  if (was != now) activeChanged(o, now);
}

void World::setParent(GameObject& child, ObjectId parent, bool keepWorld) {
  Vec3 wp = position(child);
  float wr = rotation(child);
  Vec3 ws = lossyScale(child);
  if (GameObject* old = get(child.parent)) std::erase(old->children, child.id);
  child.parent = {};
  if (GameObject* p = get(parent)) {
    child.parent = parent;
    p->children.push_back(child.id);
  }
  if (!keepWorld) return;
  setPosition(child, wp);
  setRotation(child, wr);
  Vec3 ps = child.parent.valid() ? lossyScale(*get(child.parent)) : Vec3{1, 1, 1};
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  child.localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
}

Vec3 World::position(const GameObject& o) const {
  const GameObject* p = o.parent.valid() ? get(o.parent) : nullptr;
  if (!p) return o.localPos;
  Vec3 pp = position(*p);
  float r = rotation(*p) * DEG2RAD;
  Vec3 s = lossyScale(*p);
  float x = o.localPos.x * s.x, y = o.localPos.y * s.y;
  float c = std::cos(r), sn = std::sin(r);
  return {pp.x + c * x - sn * y, pp.y + sn * x + c * y, pp.z + o.localPos.z * s.z};
}

void World::setPosition(GameObject& o, Vec3 w) {
  const GameObject* p = o.parent.valid() ? get(o.parent) : nullptr;
  if (!p) {
    o.localPos = w;
    return;
  }
  Vec3 d = w - position(*p);
  float r = -rotation(*p) * DEG2RAD;
  Vec3 s = lossyScale(*p);
  float c = std::cos(r), sn = std::sin(r);
  float x = c * d.x - sn * d.y, y = sn * d.x + c * d.y;
  o.localPos = {s.x != 0 ? x / s.x : x, s.y != 0 ? y / s.y : y, s.z != 0 ? d.z / s.z : d.z};
}

float World::rotation(const GameObject& o) const {
  const GameObject* p = o.parent.valid() ? get(o.parent) : nullptr;
  return o.localRot + (p ? rotation(*p) : 0.0f);
}

void World::setRotation(GameObject& o, float deg) {
  const GameObject* p = o.parent.valid() ? get(o.parent) : nullptr;
  o.localRot = deg - (p ? rotation(*p) : 0.0f);
}

Vec3 World::lossyScale(const GameObject& o) const {
  const GameObject* p = o.parent.valid() ? get(o.parent) : nullptr;
  if (!p) return o.localScale;
  Vec3 s = lossyScale(*p);
  return {s.x * o.localScale.x, s.y * o.localScale.y, s.z * o.localScale.z};
}

// ---- behaviours and steps ----

Behaviour* World::addBehaviour(GameObject& o, std::string_view type) {
  auto made = registry_.make(type);
  if (!made) {
    error("no behaviour type named \"" + std::string(type) + "\"");
    return nullptr;
  }
  ObjectId id = o.id;
  Behaviour* b = made.get();
  b->world_ = this;
  b->owner_ = id;
  b->serial_ = ++serial_;
  o.behaviours.push_back(std::move(made));
  b->awake();
  if (!b->removed_ && b->enabled_ && activeInHierarchy(*get(id))) b->onEnable();
  pendingStart_.push_back(b);
  return b;
}

void World::removeBehaviour(Behaviour& b) {
  if (b.removed_) return;
  b.removed_ = true;
  behavioursRemoved_ = true;
  cancelInvokes(b);
  for (auto& s : seqs_)
    if (s.serial == b.serial_) s.dead = true;
}

Behaviour* World::findBehaviour(ObjectId owner, uint64_t serial) {
  GameObject* o = get(owner);
  if (!o) return nullptr;
  for (auto& b : o->behaviours)
    if (b->serial_ == serial) return b.get();
  return nullptr;
}

void World::sendStep(ObjectId target, std::string_view step, int arg) {
  GameObject* o = get(target);
  if (!o) {
    error("step \"" + std::string(step) + "\" has no target object");
    return;
  }
  bool any = false;
  for (size_t j = 0;; ++j) {
    GameObject* obj = get(target);
    if (!obj || j >= obj->behaviours.size()) break;
    Behaviour* b = obj->behaviours[j].get();
    if (b->removed_ || !b->hasStep(step)) continue;
    any = true;
    b->runStep(step, arg);
  }
  if (!any) {
    std::string scripts;
    if (GameObject* obj = get(target))
      for (auto& b : obj->behaviours)
        if (!b->removed_) scripts += (scripts.empty() ? "" : ", ") + std::string(b->typeName());
    error("no step named \"" + std::string(step) + "\" on \"" + o->name + "\" (" +
          (scripts.empty() ? std::string("no scripts") : scripts) + ")");
  }
}

void World::invoke(Behaviour& b, std::string_view step, float seconds) {
  if (b.removed_) return;
  invokes_.push_back({++invokeSeq_, b.serial_, b.owner_, std::string(step), gameTime_ + seconds});
}

void World::cancelInvokes(const Behaviour& b) {
  for (auto& inv : invokes_)
    if (inv.serial == b.serial_) inv.dead = true;
}

void World::startSequence(Behaviour& b, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return;
  GameObject* o = get(b.owner_);
  if (b.removed_ || !o || !activeInHierarchy(*o)) {
    h.destroy();
    return;
  }
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  Clock c = h.promise().clock;
  double now = c == Clock::Real ? realTime_ : gameTime_;
  seqs_.push_back({h, b.serial_, b.owner_, now + h.promise().seconds, c});
}

void World::stopSequencesOf(ObjectId obj) {
  for (auto& s : seqs_)
    if (s.owner == obj) s.dead = true;
  // Children go inactive with their parent.
  if (GameObject* o = get(obj))
    for (size_t i = 0; i < o->children.size(); ++i) stopSequencesOf(get(obj)->children[i]);
}

// ---- sounds and particles ----

void World::playSound(std::string_view name) {
  GameObject* o = find(name);
  if (!o || !o->sound) {
    error("no sound named \"" + std::string(name) + "\"");
    return;
  }
  Sound& s = *o->sound;
  s.playing = true;
  float len = audio_ ? audio_->clipSeconds(s.clip) : 0.0f;
  s.stopAt = realTime_ + len;
  if (audio_) audio_->play(*o);
  trace_.line("sound").str("name", o->name).str("action", "play");
}

void World::stopSound(std::string_view name) {
  GameObject* o = find(name);
  if (!o || !o->sound) {
    error("no sound named \"" + std::string(name) + "\"");
    return;
  }
  o->sound->playing = false;
  if (audio_) audio_->stop(*o);
  trace_.line("sound").str("name", o->name).str("action", "stop");
}

bool World::isPlaying(std::string_view name) {
  GameObject* o = find(name);
  return o && o->sound && o->sound->playing;
}

void World::updateSounds() {
  for (ObjectId id : soundObjects_) {
    GameObject* o = get(id);
    if (!o || !o->sound->playing || o->sound->loop) continue;
    if (realTime_ + 1e-9 >= o->sound->stopAt) o->sound->playing = false;
  }
}

void World::playParticles(std::string_view name) {
  GameObject* o = find(name);
  if (!o || !o->particles) {
    error("no particle effect named \"" + std::string(name) + "\"");
    return;
  }
  startParticles(*o->particles, rng_);
  trace_.line("particles").str("name", o->name).str("action", "play");
}

void World::stopParticles(std::string_view name) {
  GameObject* o = find(name);
  if (!o || !o->particles) {
    error("no particle effect named \"" + std::string(name) + "\"");
    return;
  }
  o->particles->playing = false;
  trace_.line("particles").str("name", o->name).str("action", "stop");
}

void World::updateParticles(float dt) {
  for (ObjectId id : particleObjects_) {
    GameObject* o = get(id);
    if (!o || (!o->particles->playing && o->particles->alive == 0)) continue;
    Vec3 p = position(*o);
    stepParticles(*o->particles, {p.x, p.y}, dt, rng_);
  }
}

// ---- camera ----

GameObject* World::mainCamera() {
  if (GameObject* c = get(mainCamera_); c && c->camera && activeInHierarchy(*c)) return c;
  for (auto& o : objects_)
    if (o.id.valid() && !o.destroyed && o.camera && activeInHierarchy(o)) {
      mainCamera_ = o.id;
      return &o;
    }
  return nullptr;
}

void World::cameraView(Vec2& centre, Vec2& half) {
  GameObject* cam = mainCamera();
  float aspect = config_.screenW / config_.screenH;
  float hh = 3;
  centre = {0, 0};
  if (cam) {
    hh = cam->camera->halfHeight / (cam->camera->zoom > 0 ? cam->camera->zoom : 1);
    if (cam->camera->aspect > 0) aspect = cam->camera->aspect;
    Vec3 p = position(*cam);
    centre = {p.x, p.y};
  }
  half = {hh * aspect, hh};
}

Vec3 World::screenToWorld(Vec2 s) {
  Vec2 c, h;
  cameraView(c, h);
  return {c.x + (s.x / config_.screenW * 2 - 1) * h.x, c.y + (1 - s.y / config_.screenH * 2) * h.y, 0};
}

Vec2 World::worldToScreen(Vec3 w) {
  Vec2 c, h;
  cameraView(c, h);
  return {((w.x - c.x) / h.x + 1) / 2 * config_.screenW, (1 - (w.y - c.y) / h.y) / 2 * config_.screenH};
}

GameObject* World::hitTest(Vec2 screen) {
  Vec3 wp = screenToWorld(screen);
  GameObject* best = nullptr;
  auto key = [&](const GameObject& o) {
    int sorting = o.sprite ? o.sprite->sorting : o.uiImage ? o.uiImage->sorting : o.text ? o.text->sorting : 0;
    return std::tuple<bool, int, float, uint64_t>(o.uiButton.has_value(), sorting, -position(o).z, o.order);
  };
  for (auto& o : objects_) {
    if (!o.id.valid() || o.destroyed) continue;
    bool hasCollider = o.collider && o.collider->enabled;
    if (!hasCollider && !o.uiButton) continue;
    if (!activeInHierarchy(o)) continue;
    Vec3 p = position(o);
    float r = -rotation(o) * DEG2RAD;
    Vec3 s = lossyScale(o);
    // Shrunk to nothing (a pop-up scaled to zero), it covers no point.
    if (s.x == 0 || s.y == 0) continue;
    float dx = wp.x - p.x, dy = wp.y - p.y;
    float c = std::cos(r), sn = std::sin(r);
    float lx = c * dx - sn * dy, ly = sn * dx + c * dy;
    lx /= s.x;
    ly /= s.y;
    bool inside = false;
    if (o.uiButton) {
      inside = std::fabs(lx) <= o.uiButton->size.x / 2 && std::fabs(ly) <= o.uiButton->size.y / 2;
    } else if (o.collider->shape == ShapeType::Circle) {
      float ox = lx - o.collider->offset.x, oy = ly - o.collider->offset.y;
      inside = ox * ox + oy * oy <= o.collider->radius * o.collider->radius;
    } else {
      inside = std::fabs(lx - o.collider->offset.x) <= o.collider->size.x / 2 &&
               std::fabs(ly - o.collider->offset.y) <= o.collider->size.y / 2;
    }
    if (inside && (!best || key(o) > key(*best))) best = &o;
  }
  return best;
}

// ---- services ----

void World::setInt(std::string_view key, int v) {
  store_->setInt(key, v);
  trace_.line("pref").str("key", key).integer("value", v);
}

void World::setString(std::string_view key, std::string_view v) {
  store_->setString(key, v);
  trace_.line("pref").str("key", key).str("value", v);
}

void World::openUrl(std::string_view url) {
  lastUrl_ = std::string(url);
  trace_.line("url").str("url", url);
  if (urlHook_) urlHook_(url);
}

void World::quit() {
  flags_.quitRequested = true;
  trace_.line("quit");
}

void World::log(std::string_view text, std::string_view level) {
  trace_.line("log").str("level", level).str("text", text);
  if (logHook_) logHook_(level, text);
}

float World::random(float lo, float hi) {
  // Our own mapping keeps traces identical across standard libraries.
  uint32_t v = rng_();
  return lo + (hi - lo) * static_cast<float>(v >> 8) / static_cast<float>(1u << 24);
}

}  // namespace engine
