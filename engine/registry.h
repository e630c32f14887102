// Script and behaviour types by name, so scene files and scripts can attach them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/behaviour.h"

namespace engine {

class Behaviour;

class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;
  void add(std::string_view type, Factory f) { types_[std::string(type)] = std::move(f); }
  template <typename T>
  void add() {
    add(T::TYPE, []() -> std::unique_ptr<Behaviour> {
      auto b = std::make_unique<T>();
      // &T::update names Behaviour's own unless T or a base between declares one.
      b->updates_ = !std::is_same_v<decltype(&T::update), void (Behaviour::*)()>;
      return b;
    });
  }
  std::unique_ptr<Behaviour> make(std::string_view type) const {
    auto it = types_.find(std::string(type));
    return it == types_.end() ? nullptr : it->second();
  }
  bool has(std::string_view type) const { return types_.count(std::string(type)) != 0; }

 private:
  std::unordered_map<std::string, Factory> types_;
};

}  // namespace engine
