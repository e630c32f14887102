/*
 * Finds a behaviour's steps by name and runs them, hands its delayed calls and sequences to the
 * world's scheduler, and looks its owner up by id at each use, so the owner must still exist.
 */
#include "engine/behaviour.h"

#include "engine/world.h"

namespace engine {

GameObject& Behaviour::object() const {
  return *world_->objects().get(owner_);
}

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag has changed even when no callback follows, as under an inactive parent. removed_ is
  // tested first, which spares a removed behaviour the owner lookup.
  if (removed_ || !world_->objects().activeInHierarchy(object())) return;
  if (on)
    onEnable();
  else
    onDisable();
}

bool Behaviour::hasStep(std::string_view name) const {
  for (const auto& s : steps())
    if (s.name == name) return true;
  return false;
}

bool Behaviour::runStep(std::string_view name, int arg) {
  for (const auto& s : steps()) {
    if (s.name == name) {
      s.call(*this, arg);
      return true;
    }
  }
  return false;
}

void Behaviour::invoke(std::string_view step, float seconds) {
  world_->scheduler().invoke(*this, step, seconds);
}
void Behaviour::startSequence(Sequence seq) {
  world_->scheduler().startSequence(*this, std::move(seq));
}

GameObject* Behaviour::named(std::string_view name) {
  return world_->named(name, typeName());
}

Behaviour* GameObject::behaviour(std::string_view type) const {
  for (const auto& b : behaviours)
    if (!b->removed() && b->typeName() == type) return b.get();
  return nullptr;
}

}  // namespace engine
