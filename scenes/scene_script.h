// The base of the task scenes' scripts: the small steps their chains are made of, each done to an active
// object found by name, with an error line naming the script when the scene has no such object.
#pragma once

#include <string_view>

#include "engine/behaviour.h"
#include "engine/tween.h"

namespace game {

class SceneScript : public engine::Behaviour {
 public:
  // The hint arrow, bobbing over (pX, pY).
  void downArrow(float pX, float pY);

 protected:
  SceneScript() = default;
  // The lookups' error lines name `who` in place of the script's type: the interior cleanings answer to the
  // name of their scene's object.
  explicit SceneScript(std::string_view who) : who_(who) {}

  engine::GameObject* named(std::string_view name);
  void setAlpha(std::string_view name, float a);
  // The objects prefix1 to prefix<count>, in that order.
  void setAlphas(std::string_view prefix, int count, float a);
  void setButton(std::string_view name, bool on);
  void setFrame(std::string_view name, std::string_view frame);
  // An empty `completeStep` is none; else the tween's end calls it on this script's object.
  void tween(std::string_view name, engine::TweenDef d, std::string_view completeStep = {});
  void moveTo(std::string_view name, float x, float y, std::string_view completeStep = {});
  // "Next" slides to (x, y), tappable and wobbling.
  void nextComes(float x, float y);

 private:
  std::string_view who_;
};

}  // namespace game
