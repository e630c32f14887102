// What the game may put over any scene (a consent form, a full-screen ad, banners), shown all at once in a
// world of its own, so that a front end can prepare its art before a frame asks for it.
#pragma once

#include <memory>

#include "engine/world.h"

namespace engine {

class OverlayPreview {
 public:
  virtual ~OverlayPreview() = default;
  // A quiet world (its log says nothing) showing every overlay, built from `config`; null when it cannot be
  // made. Called from the thread that prepares art.
  virtual std::unique_ptr<World> showEveryOverlay(const WorldConfig& config) const = 0;
};

}  // namespace engine
