// The decoration steps: sticker buttons in order, stickers sliding in, Place, Next and the fridge carried on.
#include "scenes/decoration.h"

#include <array>
#include <string>

#include "analytics/analytics.h"
#include "common/effects.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

namespace {

// One number bounds the buttons, the stickers and the placements that update() waits for, so the
// scene needs "btn1" to "btn6" and "S1" to "S6" without gaps.
constexpr int STICKERS = 6;
constexpr int FINAL_SCENE = 13, LOADING_SCENE = 2;
// Indexed in step with the `chosen` flags in Start, so the two must keep the same order.
constexpr std::array<const char*, 3> FRIDGE_FRAMES{"Fridge1", "Fridge2", "Fridge3"};
// The sticker in play stays within reach of the fridge while held; the fridge area itself is strict.
constexpr StickerArea FRIDGE_AREA{
    {-1.36f, 1.37f, -2.7f, 2.29f}, {-1.47f, 1.31f, -2.89f, 2.24f}, -0.01f, 1.96f};

// The number is appended without padding: numbered("btn", 3) gives "btn3", which must match the
// object's name exactly.
std::string numbered(const char* prefix, int n) {
  return prefix + std::to_string(n);
}

}  // namespace

s5_Drag2* attachStickerDrag(engine::World& w, engine::GameObject& sticker) {
  auto* drag = w.add<s5_Drag2>(sticker);
  if (drag)
    drag->keepTo(FRIDGE_AREA, [&w] {
      // The button is looked up when the sticker lands, not when the drag is attached, so no
      // pointer to it is kept in the callback and a missing button is simply passed over.
      if (GameObject* place = w.objects().find("PlaceButton")) place->setButton(true);
    });
  return drag;
}

std::span<const engine::StepEntry> Decoration::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&Decoration::Start>("Start"),
      engine::step<&Decoration::BtnTrue>("BtnTrue"),
      engine::step<&Decoration::clickSticker>("clickSticker"),
      engine::step<&Decoration::ItemsIn>("ItemsIn"),
      engine::step<&Decoration::AddDragItems>("AddDragItems"),
      engine::step<&Decoration::PlaceButton>("PlaceButton"),
      engine::step<&Decoration::clickNext>("clickNext"),
  };
  return table;
}

// Both counters go to zero before the grid starts to move, because BtnTrue, the step named for its
// arrival, counts on from counter2.
void Decoration::Start() {
  engine::World& w = world();
  counter = counter2 = 0;
  Analytics::LogGamePlay(w, w.scenes().name());
  check1 = false;
  const GameManager& gm = GameManager::Instance(w);
  const bool chosen[] = {gm.Fridge1, gm.Fridge2, gm.Fridge3};
  GameObject* fridge = named("Fridge");
  // A fridge frame is written only for a set flag; with none set the scene's own frame stays.
  for (size_t i = 0; i < FRIDGE_FRAMES.size(); ++i)
    if (chosen[i] && fridge && fridge->sprite) fridge->sprite->frame = FRIDGE_FRAMES[i];
  moveTo("Grid", 4.09f, -0.69f, "BtnTrue");
}

void Decoration::BtnTrue() {
  engine::World& w = world();
  // The count goes up before the test: the first call turns 0 into 1 and wakes "btn1", while the
  // call after the sixth placement reaches 7, which is past STICKERS, and wakes nothing.
  if (++counter2 > STICKERS) {
    w.log().line(" Grid Button are Clicked ... All ");
    return;
  }
  GameObject* b = named(numbered("btn", counter2));
  if (!b) return;
  b->setButton(true);
  if (auto* wobble = w.add<ButtonEffect>(*b)) wobble->setEnabled(true);
}

// The tapped number only decides which button goes still. The sticker that comes in is chosen by
// ItemsIn from its own counter; the two agree because buttons wake one at a time and in order.
void Decoration::clickSticker(int num) {
  engine::World& w = world();
  GameManager::Instance(w).Counter = num;
  if (GameObject* b = named(numbered("btn", num))) {
    b->setButton(false);
    if (auto* wobble = b->get<ButtonEffect>()) wobble->setEnabled(false);
    // It keeps whatever angle its wobble had reached.
    w.tweens().stopAll(b->id);
  }
  invoke("ItemsIn", 1.5f);
}

void Decoration::ItemsIn() {
  engine::World& w = world();
  if (++counter > STICKERS) return;
  // PlaceButton finds the sticker to fix through this shared value, so it replaces the tapped
  // number before the sticker can be dragged.
  GameManager::Instance(w).Counter = counter;
  moveTo(numbered("S", counter), -0.86f, 0.144f, "AddDragItems");
}

void Decoration::AddDragItems() {
  engine::World& w = world();
  if (GameObject* s = named(numbered("S", counter))) attachStickerDrag(w, *s);
  setAlpha("Arrow1", 1);
}

// Confirms the sticker in play and opens the way to the following one. The button turns itself off
// first, so it takes another landing, through the callback of attachStickerDrag, to make it
// tappable again.
void Decoration::PlaceButton() {
  engine::World& w = world();
  GameManager& gm = GameManager::Instance(w);
  setButton("PlaceButton", false);
  // At every placement: from the second on, Next is already there and gains one more wobble.
  if (GameObject* next = named("Next"); next && next->button) {
    w.tweens().add(*next, engine::moveXY(3.01f, -2.45f));
    next->setButton(true);
    if (auto* wobble = w.add<ButtonEffect>(*next)) wobble->setEnabled(true);
  }
  setAlpha("Arrow1", 0);
  w.media().playSound("task");
  w.media().playParticles("Particle1");
  w.media().playParticles("Particle2");
  w.media().playSound("task4");
  // With its drag removed, the placed sticker can no longer be pulled off the fridge.
  if (GameObject* s = named(numbered("S", gm.Counter)))
    if (engine::Behaviour* drag = s->behaviour("s5_Drag2")) w.removeBehaviour(*drag);
  // This count of confirmed stickers is what update() watches; the sixth placement brings it from
  // 5 to 6.
  ++gm.No;
  w.log().line(" GameManager No Value =  " + std::to_string(gm.No));
  BtnTrue();
}

void Decoration::update() {
  engine::World& w = world();
  w.device().flags().orientation = "LandscapeLeft";
  GameManager& gm = GameManager::Instance(w);
  // Runs in the frame that sees No at 6. Zeroing No leaves the shared count ready for another
  // round, and check1 keeps the button from being sent away twice.
  if (gm.No == STICKERS && !check1) {
    gm.No = 0;
    check1 = true;
    moveTo("PlaceButton", -6.13f, -2.48f);
  }
}

// Stickers never brought in go along too, wherever they wait.
void Decoration::clickNext() {
  engine::World& w = world();
  GameObject* dravik = named("Dravik");
  if (!dravik) return;
  // The id is kept through the reparenting and the object is fetched again by it afterwards,
  // instead of relying on the first pointer.
  engine::ObjectId holder = dravik->id;
  for (int i = 1; i <= STICKERS; ++i)
    if (GameObject* s = named(numbered("S", i))) w.hierarchy().setParent(*s, holder, true);
  if (GameObject* fridge = named("Fridge")) w.hierarchy().setParent(*fridge, holder, true);
  GameObject& d = *w.objects().get(holder);
  // "Dravik" is detached from any parent before it is made persistent, and both must happen before
  // the load, or the fridge and stickers would be left with the old scene.
  w.hierarchy().setParent(d, {}, true);
  w.makePersistent(d);
  // The scene loaded next is number 2; the final scene's number, 13, only travels along in
  // SelectionJ.
  GameManager::Instance(w).SelectionJ = FINAL_SCENE;
  w.scenes().load(LOADING_SCENE);
}

void registerDecoration(engine::Registry& r) {
  r.add<Decoration>();
}

}  // namespace game
