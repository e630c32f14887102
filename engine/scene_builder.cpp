/*
 * Makes live objects from a parsed scene in passes. The first creates every object and records its
 * id, the second resolves button targets and attaches scripts, the third wakes the scripts, and
 * the last starts sounds. A bad reference or an unknown script type is logged and the build goes
 * on without it.
 */
#include "engine/scene_builder.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "engine/field_reader.h"
#include "engine/world.h"

namespace engine {

void SceneBuilder::error(const std::string& text) {
  w_.log().contentError(file_ + ": " + text);
}

void SceneBuilder::build() {
  std::unordered_map<std::string, ObjectId> ids;
  std::vector<ObjectId> made;
  made.reserve(def_.objects.size());
  for (const auto& d : def_.objects) {
    // Only ids of objects already created are known here, so a parent must come earlier in the
    // list; otherwise the object is created with an empty parent id.
    ObjectId parent;
    if (!d.parent.empty()) {
      auto it = ids.find(d.parent);
      if (it == ids.end())
        error(d.path + "/parent: expected the id of an earlier object, not \"" + d.parent + "\"");
      else
        parent = it->second;
    }
    GameObject& o = w_.objects().create(d.name, parent);
    o.tag = d.tag;
    o.localPos = d.pos;
    o.localRot = d.rot;
    o.localScale = d.scale;
    o.activeSelf = d.active;
    o.persistent = d.persistent;
    o.sprite = d.sprite;
    // Must follow the sprite's assignment: it looks at the object's own copy and reserves the
    // reveal points there.
    w_.reveals().watch(o);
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
    // The first holder keeps a repeated id. The later object is still built, but references by
    // that id reach the first.
    if (!ids.emplace(d.id, o.id).second)
      error(d.path + "/id: expected a unique id, \"" + d.id + "\" is taken");
    made.push_back(o.id);
  }
  std::function<ObjectId(const std::string&)> resolve = [&](const std::string& id) {
    auto it = ids.find(id);
    return it == ids.end() ? ObjectId{} : it->second;
  };
  std::vector<Behaviour*> fresh;
  for (size_t i = 0; i < def_.objects.size(); ++i) {
    const auto& d = def_.objects[i];
    GameObject& o = *w_.objects().get(made[i]);
    if (o.button) o.button->target = target(d.buttonTarget, d.path + "/button/target", resolve);
    if (o.uiButton) o.uiButton->target = target(d.uiButtonTarget, d.path + "/uiButton/target", resolve);
    w_.viewport().track(o);
    w_.media().track(o);
    if (o.collider) w_.addCollider(o);
    // With objectsOnly_ the span is empty, so nothing is attached or woken.
    for (const auto& s :
         w_.objectsOnly_ ? std::span<const ScriptDef>() : std::span<const ScriptDef>(d.scripts)) {
      auto b = w_.registry_.make(s.type);
      if (!b) {
        error(s.path + "/type: expected a known script type, not \"" + s.type + "\"");
        continue;
      }
      w_.bind(*b, o.id);
      b->enabled_ = s.enabled;
      FieldReader fr(s.fields, s.path, resolve);
      b->load(fr);
      for (const auto& e : fr.errors()) w_.log().contentError(file_ + ": " + e);
      fresh.push_back(b.get());
      w_.objects().get(made[i])->behaviours.push_back(std::move(b));
    }
  }
  // Waits until every script is loaded, so an awake can rely on scripts of later objects. An
  // earlier awake may have removed this one, and its own may remove or disable it, hence the
  // checks on both sides.
  for (Behaviour* b : fresh) {
    if (b->removed_) continue;
    b->awake();
    if (!b->removed_ && b->enabled_ && w_.objects().activeInHierarchy(b->object())) b->onEnable();
    w_.pendingStart_.push_back(b);
  }
  for (ObjectId id : made) {
    // Looked up again, since an awake may have destroyed the object.
    GameObject* o = w_.objects().get(id);
    if (o && o->sound && o->sound->playOnAwake && w_.objects().activeInHierarchy(*o))
      w_.media().playSound(o->name);
  }
}

ObjectId SceneBuilder::target(const std::string& id, const std::string& path,
                              const std::function<ObjectId(const std::string&)>& resolve) {
  if (id.empty()) {
    error(path + ": expected the id of the object whose step it calls");
    return {};
  }
  ObjectId t = resolve(id);
  if (!t.valid()) error(path + ": no object with id \"" + id + "\"");
  return t;
}

}  // namespace engine
