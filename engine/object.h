// A scene object and its parts: plain data owned by the World, addressed by ObjectId handles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/reveal.h"

class b2Body;

namespace engine {

class Behaviour;

// Slot index plus generation, so a handle to a destroyed object never reaches its successor.
struct ObjectId {
  uint32_t index = UINT32_MAX;
  uint32_t gen = 0;
  bool valid() const { return index != UINT32_MAX; }
  constexpr bool operator==(const ObjectId&) const = default;
};

// How a sprite and its children come in and go out: drawn only, never seen by the scripts.
struct SpriteTransition {
  enum class Style { None, Turn, Fade };
  Style style = Style::None;
  float seconds = 0.5f;
};

struct Sprite {
  std::vector<std::string> frames;  // image names this sprite may show
  std::string frame;                // the one shown now
  Color tint = WHITE;               // alpha stored unclamped; drawn clamped
  int sorting = 0;
  Vec2 size;           // world size at scale 1; zero means the image's own size
  Vec2 textureOffset;  // the picture scrolled within its rect, wrapping, in image widths and heights
  SpriteTransition transition;
  bool fillsBars = false;  // a background: its picture, blurred, fills the bars beside the view
  // Drawn dimmed and grey while its sprite button is off; its tint stays as the scripts set it.
  bool dimWhenOff = false;
  // Wiped away where a tool passed.
  std::optional<Reveal> reveal;
};

enum class ShapeType { Box, Circle };
enum class BodyType { Static, Dynamic };

struct Collider {
  ShapeType shape = ShapeType::Box;
  Vec2 size{1, 1};  // box width and height at scale 1
  float radius = 0.5f;
  Vec2 offset;
  bool enabled = true;
  bool trigger = false;  // triggers take part in contacts
  BodyType body = BodyType::Static;
  b2Body* physics = nullptr;  // owned by Physics
};

struct SpriteButton {
  bool enabled = true;
  ObjectId target;
  std::string step;
  std::optional<int> arg;  // handed to a step that takes an int
};

struct UiImage {
  std::string image;
  Color color = WHITE;
  Vec2 size{1, 1};
  float fill = 1;  // horizontal fill amount, 0..1
  int sorting = 0;
  bool enabled = true;
};

struct UiButton {
  bool interactable = true;
  ObjectId target;
  std::string step;
  std::optional<int> arg;
  Vec2 size{1, 1};  // its rect, in world units, centred on the object
};

struct Text {
  std::string text;
  float size = 28;  // pixels at 1280x720
  Color color = WHITE;
  bool bold = true;
  int sorting = 0;
  float wrap = 0;  // wrap width in world units; 0 = one line
};

struct Sound {
  std::string clip;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;
  bool playing = false;
  double stopAt = 0;  // real time at which a one-shot ends
};

struct EmitterDef {
  std::string image = "p_star";
  float rate = 0;  // particles per second while playing
  int burst = 12;  // particles at play
  float lifetime = 0.8f;
  float speed = 2.0f;
  float spread = 360;    // degrees around `direction`
  float direction = 90;  // degrees, 90 = up
  float gravity = -3;
  float size = 0.25f;
  Color color = WHITE;
  float duration = 1;  // seconds of emission; loop repeats it
  bool loop = false;
  int maxParticles = 64;
  int sorting = 300;
};

struct Particle {
  Vec2 pos, vel;
  float age = 0, life = 0, size = 0, spin = 0;
};

struct Particles {
  EmitterDef def;
  bool playing = false;
  float emitted = 0;  // fractional emission carry
  float elapsed = 0;
  std::vector<Particle> pool;  // sized once at build
  int alive = 0;
};

struct Camera {
  float halfHeight = 3;
  float aspect = 0;  // zero follows the screen
  float zoom = 1;    // larger shows less
};

struct GameObject {
  ObjectId id;
  uint64_t order = 0;  // scene order: earlier built is smaller
  std::string name;
  std::string tag;
  bool activeSelf = true;
  bool persistent = false;
  bool destroyed = false;
  ObjectId parent;
  std::vector<ObjectId> children;
  Vec3 localPos;
  float localRot = 0;  // degrees about z
  Vec3 localScale{1, 1, 1};

  std::optional<Sprite> sprite;
  std::optional<Collider> collider;
  std::optional<SpriteButton> button;
  std::optional<UiImage> uiImage;
  std::optional<UiButton> uiButton;
  std::optional<Text> text;
  std::optional<Sound> sound;
  std::optional<Particles> particles;
  std::optional<Camera> camera;

  std::vector<std::unique_ptr<Behaviour>> behaviours;

  // Shows or hides through the tint, as the game's scripts do.
  void setAlpha(float a) {
    if (sprite) sprite->tint = {1, 1, 1, a};
  }
  float alpha() const { return sprite ? sprite->tint.a : 0.0f; }
  void setButton(bool on) {
    if (button) button->enabled = on;
    if (uiButton) uiButton->interactable = on;
  }
  void setCollider(bool on) {
    if (collider) collider->enabled = on;
  }
  template <typename T>
  T* get() const;  // first behaviour of type T, not counting removed ones
  Behaviour* behaviour(std::string_view type) const;
};

}  // namespace engine
