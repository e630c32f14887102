// A behaviour attached to a scene object, with its table of named steps.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "engine/object.h"
#include "engine/sequence.h"

namespace engine {

class World;
class FieldReader;
class Behaviour;

// A named step: a parameterless operation, or one taking a UI button's int argument.
struct StepEntry {
  std::string_view name;
  void (*call)(Behaviour&, int arg);
};

namespace detail {
template <typename>
struct MemberOf;
template <typename C, typename R, typename... A>
struct MemberOf<R (C::*)(A...)> {
  using type = C;
};
}  // namespace detail

template <auto Method>
void callStep(Behaviour& b, int arg) {
  using C = typename detail::MemberOf<decltype(Method)>::type;
  if constexpr (std::is_invocable_v<decltype(Method), C&, int>)
    (static_cast<C&>(b).*Method)(arg);
  else
    (static_cast<C&>(b).*Method)();
}

// engine::step<&Indoor::clickFridge>("clickFridge") in a class's step table.
template <auto Method>
constexpr StepEntry step(std::string_view name) {
  return {name, &callStep<Method>};
}

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual std::string_view typeName() const = 0;
  virtual std::span<const StepEntry> steps() const { return {}; }
  // Scene-set fields; read once when the scene is built, defaults at the point of reading.
  virtual void load(FieldReader&) {}

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}
  virtual void onTriggerEnter(GameObject& /*other*/) {}
  virtual void onTriggerExit(GameObject& /*other*/) {}
  virtual void onPause(bool /*paused*/) {}
  virtual void onDestroy() {}

  World& world() const { return *world_; }
  GameObject& object() const;
  // The active object by name, or an error line naming this script.
  GameObject* named(std::string_view name);
  ObjectId objectId() const { return owner_; }
  uint64_t serial() const { return serial_; }
  bool removed() const { return removed_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool hasStep(std::string_view name) const;
  bool runStep(std::string_view name, int arg = 0);

  // Calls one of this behaviour's steps after `seconds` of game time.
  void invoke(std::string_view step, float seconds);
  // Runs a timed sequence owned by this behaviour; it runs at once up to its first wait.
  void startSequence(Sequence seq);

 private:
  friend class World;
  friend class SceneBuilder;
  friend class Registry;
  World* world_ = nullptr;
  ObjectId owner_;
  uint64_t serial_ = 0;
  bool removed_ = false;
  bool enabled_ = true;
  bool started_ = false;
  bool updates_ = true;  // false for a type that keeps the empty update(): the frame's update pass skips it
};

template <typename T>
T* GameObject::get() const {
  for (const auto& b : behaviours)
    if (auto* t = dynamic_cast<T*>(b.get()); t && !b->removed()) return t;
  return nullptr;
}

}  // namespace engine

// Names a behaviour class for the registry and for scene files: BEHAVIOUR_TYPE(Indoor2).
#define BEHAVIOUR_TYPE(Name)                      \
  static constexpr std::string_view TYPE = #Name; \
  std::string_view typeName() const override {    \
    return TYPE;                                  \
  }
