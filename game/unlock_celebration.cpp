/*
 * Builds a burst of temporary UI pictures over a card, animates them and removes them again.
 * `play` reads where the lock picture stood, creates the pieces as its siblings and queues their
 * tweens at once with delays, so no per-frame update is needed. It then schedules two steps:
 * `cheer` plays the sound as the motion begins, and `tidy` destroys the pieces. `pieces_` carries
 * the ids from `play` to `tidy`, so a new picture has to be pushed there to be cleaned up. The
 * step names passed to `invoke` must match the table in `steps`.
 */
#include "game/unlock_celebration.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/field_reader.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ObjectId;
using engine::TweenDef;
using engine::TweenKind;
using engine::Vec2;

constexpr int SORTING = 30;         // over the cards and their reward buttons, under the notice
constexpr Vec2 LOCK_AT{0, 0.706f};  // the padlock's centre within its card-sized picture
// Held until the game runs again: the reward is earned while the ad still covers the game.
constexpr float START = 0.2f;
// In seconds after `play`, the lock pops from 0.2 to 0.32 and flies until 1.02, while the latest
// burst piece starts at 0.24 and turns until 1.19. LIFE puts the clean-up at 0.2 + 1.3 = 1.5,
// after the last tween; a longer motion needs a longer LIFE or it is cut off.
constexpr float SHADE_TIME = 0.35f, LOCK_POP = 0.12f, LOCK_FLY = 0.7f, BURST = 0.65f, LIFE = 1.3f;

struct Piece {
  const char* image;
  Color tint;
  float angle;  // degrees, where it flies
  float reach;  // how far, in world units
  Vec2 size;
  float spin;  // degrees turned on the way
};

constexpr Color SUN{1, 0xC8 / 255.0f, 0x57 / 255.0f, 1}, CORAL{1, 0x7F / 255.0f, 0x6E / 255.0f, 1},
    MINT{0x8F / 255.0f, 0xD3 / 255.0f, 0xC1 / 255.0f, 1}, SKY{0xBD / 255.0f, 0xE0 / 255.0f, 1, 1},
    LEAF{0x6C / 255.0f, 0xBF / 255.0f, 0x5B / 255.0f, 1}, WHITE{1, 1, 1, 1};

// A fixed burst, the same every time, so nothing draws from the run's random numbers.
constexpr std::array BURST_PIECES = {
    Piece{"sel_spark", WHITE, 90, 1.45f, {0.42f, 0.42f}, 90},
    Piece{"sel_confetti", CORAL, 58, 1.3f, {0.26f, 0.16f}, 300},
    Piece{"sel_spark", WHITE, 25, 1.2f, {0.32f, 0.32f}, -90},
    Piece{"sel_confetti", MINT, -5, 1.25f, {0.26f, 0.16f}, -260},
    Piece{"sel_confetti", SKY, -38, 1.1f, {0.26f, 0.16f}, 240},
    Piece{"sel_spark", WHITE, -70, 0.95f, {0.3f, 0.3f}, 90},
    Piece{"sel_confetti", SUN, -110, 1.0f, {0.26f, 0.16f}, -300},
    Piece{"sel_spark", WHITE, -145, 1.1f, {0.32f, 0.32f}, -90},
    Piece{"sel_confetti", LEAF, 178, 1.25f, {0.26f, 0.16f}, 280},
    Piece{"sel_confetti", CORAL, 150, 1.3f, {0.26f, 0.16f}, -240},
    Piece{"sel_spark", WHITE, 122, 1.35f, {0.36f, 0.36f}, 90},
    Piece{"sel_confetti", MINT, 105, 1.5f, {0.26f, 0.16f}, 320},
};

GameObject& image(engine::World& w, const char* name, ObjectId parent, Vec2 pos, const char* img, Vec2 size,
                  Color tint) {
  GameObject& o = w.create(name, parent);
  o.localPos = {pos.x, pos.y, 0};
  engine::UiImage ui;
  ui.image = img;
  ui.size = size;
  ui.color = tint;
  ui.sorting = SORTING;
  o.uiImage = ui;
  return o;
}

// The piece's alpha runs down to nothing; the tween dies with the piece if the scene goes first.
void fade(engine::World& w, ObjectId id, float from, float delay, float time) {
  TweenDef d;
  d.kind = TweenKind::Value;
  d.from = from;
  d.to = {0, 0, 0};
  d.time = time;
  d.delay = delay;
  engine::World* wp = &w;
  // The piece is looked up by id on each call instead of being captured by pointer, so a value
  // arriving after the piece is destroyed changes nothing.
  d.onValue = [wp, id](float a) {
    if (GameObject* o = wp->objects().get(id); o && o->uiImage) o->uiImage->color.a = a;
  };
  w.tweens().add(id, std::move(d));
}

void tween(engine::World& w, ObjectId id, TweenKind kind, engine::Vec3 to, float time, float delay,
           engine::Ease ease) {
  TweenDef d;
  d.kind = kind;
  d.to = to;
  d.time = time;
  d.delay = delay;
  d.ease = ease;
  w.tweens().add(id, std::move(d));
}

}  // namespace

std::span<const engine::StepEntry> UnlockCelebration::steps() const {
  static const std::array table = {engine::step<&UnlockCelebration::cheer>("cheer"),
                                   engine::step<&UnlockCelebration::tidy>("tidy")};
  return table;
}

void UnlockCelebration::load(engine::FieldReader& f) {
  sound = f.ref("sound");
}

// Does nothing when the picture's id no longer resolves. Otherwise the picture must carry a UI
// image, whose size and sorting the shade copies.
void UnlockCelebration::play(ObjectId lockPicture) {
  engine::World& w = world();
  GameObject* picture = w.objects().get(lockPicture);
  if (!picture) return;
  // Sharing the picture's parent lets its local position be used for the pieces unchanged.
  ObjectId card = picture->parent;
  Vec2 at{picture->localPos.x, picture->localPos.y};
  Vec2 lockAt{at.x + LOCK_AT.x, at.y + LOCK_AT.y};

  GameObject& shade = image(w, "UnlockShade", card, at, "sel_lock_shade", picture->uiImage->size, WHITE);
  // The shade takes over the picture's own layer instead of SORTING, so it stays below the burst
  // only while that layer is under 30.
  shade.uiImage->sorting = picture->uiImage->sorting;
  pieces_.push_back(shade.id);
  fade(w, shade.id, 1, START, SHADE_TIME);

  for (size_t i = 0; i < BURST_PIECES.size(); ++i) {
    const Piece& p = BURST_PIECES[i];
    GameObject& o = image(w, "UnlockBurst", card, lockAt, p.image, p.size, p.tint);
    o.localScale = {0.4f, 0.4f, 1};
    pieces_.push_back(o.id);
    float rad = p.angle * std::numbers::pi_v<float> / 180;
    // Neighbouring pieces start 0.02 s apart in groups of three, at 0.20, 0.22 and 0.24 s, so the
    // burst doesn't leave in one block.
    float delay = START + 0.02f * float(i % 3);
    // The angle runs from the positive x axis towards positive y. The first piece, at 90 degrees
    // with a reach of 1.45, ends 1.45 units along y from the lock's centre.
    tween(w, o.id, TweenKind::MoveLocal,
          {lockAt.x + std::cos(rad) * p.reach, lockAt.y + std::sin(rad) * p.reach, 0}, BURST, delay,
          engine::Ease::EaseOutCubic);
    tween(w, o.id, TweenKind::Scale, {1, 1, 1}, BURST * 0.4f, delay, engine::Ease::EaseOutBack);
    tween(w, o.id, TweenKind::Rotate, {0, 0, p.spin}, BURST + 0.3f, delay, engine::Ease::EaseOutQuad);
    // Fading starts about 0.36 s into the piece's flight and ends about 0.81 s in, so the piece
    // has already stopped at 0.65 s when it disappears.
    fade(w, o.id, 1, delay + BURST * 0.55f, BURST * 0.7f);
  }

  const Vec2 lockSize{1.605f, 2.087f};  // the open padlock's art at the scale of the lock picture
  GameObject& lock = image(w, "UnlockLock", card, lockAt, "sel_lock_open", lockSize, WHITE);
  // One layer above the burst, so the pieces come out from behind the padlock.
  lock.uiImage->sorting = SORTING + 1;
  pieces_.push_back(lock.id);
  tween(w, lock.id, TweenKind::Scale, {1.18f, 1.18f, 1}, LOCK_POP, START, engine::Ease::EaseOutQuad);
  tween(w, lock.id, TweenKind::MoveLocal, {lockAt.x + 0.35f, lockAt.y + 1.3f, 0}, LOCK_FLY, START + LOCK_POP,
        engine::Ease::EaseInQuad);
  tween(w, lock.id, TweenKind::Rotate, {0, 0, -24}, LOCK_FLY, START + LOCK_POP, engine::Ease::EaseInQuad);
  // The fade covers the last 70% of the flight, from 0.53 to 1.02 s, and ends together with it.
  fade(w, lock.id, 1, START + LOCK_POP + LOCK_FLY * 0.3f, LOCK_FLY * 0.7f);

  invoke("cheer", START);
  invoke("tidy", START + LIFE);
}

void UnlockCelebration::cheer() {
  if (GameObject* s = world().objects().get(sound)) world().media().playSound(s->name);
}

void UnlockCelebration::tidy() {
  for (ObjectId id : pieces_) world().destroy(id);
  pieces_.clear();
}

}  // namespace game
