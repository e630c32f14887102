/*
 * Builds the simulated networks' views out of world objects and keeps them fixed to the screen.
 * Each view is a persistent root with children placed relative to it, so moving and scaling the
 * root carries the whole view. Buttons name a step on the root's behaviour, which calls back into
 * AdScreen; that clears its own state first and then runs the caller's callback. At the end of a
 * frame the rewarded countdown advances, the back key is read and the views are pinned to the
 * camera again. References from make are used only until the next object is made; after that,
 * objects are reached by id.
 */
#include "ads/ad_screen.h"

#include <array>
#include <cmath>

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ObjectId;
using engine::Vec2;

constexpr float HALF_W = 16.0f / 3.0f, HALF_H = 3.0f;  // the screen at the camera's standard view
constexpr Color INK{0x2B / 255.0f, 0x2D / 255.0f, 0x42 / 255.0f, 1};
constexpr Color CORAL{1.0f, 0x7F / 255.0f, 0x6E / 255.0f, 1};
// A view uses a few levels above its base: banners up to +1, the consent form up to +5, a
// full-screen ad up to +4. Keep the gaps wide enough that an ad's parts never interleave with a
// lower view's.
constexpr int BANNER_SORTING = 1500, CONSENT_SORTING = 2500, FULL_SORTING = 3000;
constexpr Vec2 BANNER_SIZE{4.0f, 0.625f}, MREC_SIZE{3.0f, 2.5f};
// A banner held beside the view shrinks it by this much, and the consent form with it.
constexpr float BANNERED_VIEW = 1 - BANNER_SIZE.y / (2 * HALF_H);
// Sized so the consent form's note still draws 24 px with a banner beside the view.
const float CONSENT_NOTE_SIZE = std::ceil(24 / BANNERED_VIEW);

// One view object, a child of `parent` when given; UI layer throughout, so it draws above the game's sprites.
GameObject& make(engine::World& w, const std::string& name, ObjectId parent, Vec2 pos, std::string_view image,
                 Vec2 size, int sorting) {
  GameObject& o = w.create(name, parent);
  o.localPos = {pos.x, pos.y, 0};
  engine::UiImage img;
  img.image = std::string(image);
  img.size = size;
  img.sorting = sorting;
  o.uiImage = img;
  return o;
}

void label(GameObject& o, std::string_view text, float size, Color color, bool bold, int sorting,
           float wrap = 0) {
  engine::Text t;
  t.text = std::string(text);
  t.size = size;
  t.color = color;
  t.bold = bold;
  t.sorting = sorting;
  t.wrap = wrap;
  o.text = t;
}

// The step text must match a name in the steps table of a behaviour on the target object; the
// views here put that behaviour on their root.
void button(GameObject& o, ObjectId target, std::string_view step, Vec2 size) {
  engine::UiButton b;
  b.target = target;
  b.step = std::string(step);
  b.size = size;
  o.uiButton = b;
}

// The switch names each format it has a title for; the empty string after it covers any other
// value.
std::string formatTitle(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded video";
    case AdFormat::RewardedInterstitial:
      return "Rewarded interstitial";
    case AdFormat::AppOpen:
      return "App open";
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::MediumRectangle:
      return "Medium rectangle";
  }
  return "";
}

// The secondary network has no tiers to show, so its tier value only selects the wording. The
// escaped bytes are a UTF-8 middle dot, and the space after them ends the escape, which a hex
// digit there would extend.
std::string whereFrom(AdTier t) {
  if (t == AdTier::Secondary) return "secondary network";
  return "primary network \xC2\xB7 " + std::string(tierName(t)) + " tier";
}

}  // namespace

AdScreen::AdScreen(engine::World& w) : w_(w) {
  banners_.reserve(8);
  w_.addFrameListener(this);
}

AdScreen::~AdScreen() {
  w_.removeFrameListener(this);
}

// Gives the centre of a view whose edge touches the screen's edge, in standard-view units. A 4 by
// 0.625 banner at Bottom gets {0, -(3 - 0.3125)} = {0, -2.6875}; a centred axis has alignment 0
// and stays at 0.
Vec2 AdScreen::anchorOf(saveADPos p, Vec2 size) {
  const auto [ax, ay] = positionAlign(p);
  return {ax * (HALF_W - size.x / 2), ay * (HALF_H - size.y / 2)};
}

// A banner on screen holds its rect of it, so the game's view is laid out beside it; the medium rectangle
// floats over the view, and the screens it shows over keep their own things out of its way.
void AdScreen::hold(const Banner& b, bool shown) {
  engine::ScreenLayout& layout = w_.viewport().layout();
  if (!shown) {
    // The root id is the key of the held rect, so release must be given the same id that hold was.
    layout.release(b.root);
    return;
  }
  const auto [ax, ay] = positionAlign(b.position);
  // The last field is true only for the small banner, the kind that pushes the view aside.
  layout.hold({b.root, b.size, {ax, ay}, !b.mrec});
}

// Laid out for the standard view; a zoomed or stretched camera scales the view with it, so it keeps its
// screen place.
void AdScreen::pin(ObjectId root, Vec2 anchor) {
  Vec2 centre, half;
  w_.viewport().view(centre, half);
  pin(root, anchor, centre, half);
}

void AdScreen::pin(ObjectId root, Vec2 anchor, Vec2 centre, Vec2 half) {
  GameObject* o = w_.objects().get(root);
  if (!o) return;
  float sx = half.x / HALF_W, sy = half.y / HALF_H;
  o->localPos = {centre.x + anchor.x * sx, centre.y + anchor.y * sy, 0};
  o->localScale = {sx, sy, 1};
}

void AdScreen::showFullScreen(const FullScreenContent& content, std::function<void()> onClick,
                              std::function<void(bool)> onClose) {
  const int s = FULL_SORTING;
  GameObject& root = make(w_, std::string(OVERLAY), {}, {0, 0}, "ad_backdrop", {2 * HALF_W, 2 * HALF_H}, s);
  ObjectId rootId = root.id;
  w_.makePersistent(root);
  // The root is itself a screen-sized button, so a tap anywhere but on the close counts as a click
  // on the ad.
  button(root, rootId, "Click", {2 * HALF_W, 2 * HALF_H});
  make(w_, "AdCard", rootId, {0, -0.1f}, "ad_card", {6.5f, 3.667f}, s + 1);
  label(make(w_, "AdBadge", rootId, {-2.55f, 1.6f}, "ad_badge", {2.083f, 0.633f}, s + 2), "TEST AD", 30,
        engine::WHITE, true, s + 3);
  label(make(w_, "AdHeadline", rootId, {1.2f, 1.0f}, "", {}, s + 2), "This is a test ad", 38, INK, true,
        s + 2);
  label(make(w_, "AdFormat", rootId, {1.2f, 0.35f}, "", {}, s + 2), formatTitle(content.format), 32, CORAL,
        true, s + 2);
  label(make(w_, "AdNetwork", rootId, {1.2f, -0.1f}, "", {}, s + 2), whereFrom(content.tier), 22, INK, false,
        s + 2);
  label(make(w_, "AdUnit", rootId, {1.2f, -0.5f}, "", {}, s + 2), "unit " + content.unit, 20, INK, false,
        s + 2);
  label(make(w_, "AdNote", rootId, {1.2f, -1.2f}, "", {}, s + 2),
        "Made up by the game's own test network. Nothing to buy, nothing to install.", 20, INK, false, s + 2,
        3.3f);
  GameObject& close = make(w_, std::string(CLOSE), rootId, {4.55f, 2.3f}, "ad_close", {0.8f, 0.8f}, s + 4);
  button(close, rootId, "Close", {0.9f, 0.9f});
  // Starting from a fresh record resets earned and the last shown second, so nothing carries over
  // from the previous ad.
  full_ = FullScreen{};
  full_.root = rootId;
  full_.close = close.id;
  full_.onClick = std::move(onClick);
  full_.onClose = std::move(onClose);
  full_.rewarded = content.rewardAfter > 0;
  if (full_.rewarded) {
    // The deadline is in real time because the game is covered while the ad is up.
    full_.closeAt = w_.clock().realTime + content.rewardAfter;
    GameObject& cd =
        make(w_, std::string(COUNTDOWN), rootId, {0, -2.45f}, "ad_pill", {2.667f, 0.583f}, s + 2);
    label(cd, "", 26, INK, true, s + 3);
    full_.countdown = cd.id;
    GameObject& c = *w_.objects().get(full_.close);
    // Until the reward is earned the close is dimmed and takes no taps; closeFullScreen makes the
    // same test itself, so a direct call cannot skip the wait either.
    c.uiButton->interactable = false;
    c.uiImage->color.a = 0.35f;
    updateCountdown();
  }
  if (auto* view = w_.add<TestAdView>(*w_.objects().get(rootId))) view->screen = this;
  pin(rootId, {0, 0});
  w_.setCovered(true);
}

// Rounds the remaining time up, so 2.7 s left reads 3. The small tolerance stops a remainder a
// hair over 5 from reading 6. The text is rewritten only when the whole second changes, and not at
// all once the reward is earned, so the final message stays.
void AdScreen::updateCountdown() {
  GameObject* cd = w_.objects().get(full_.countdown);
  if (!cd || full_.earned) return;
  int left = std::max(0, static_cast<int>(std::ceil(full_.closeAt - w_.clock().realTime - 1e-6)));
  if (left == full_.shownSecond) return;
  full_.shownSecond = left;
  cd->text->text = "Reward in " + std::to_string(left) + " s";
}

// Marks the reward as earned and unlocks the close. The ad stays up until it is closed, and
// onClose reports the reward only then.
void AdScreen::openClose() {
  full_.earned = true;
  if (GameObject* c = w_.objects().get(full_.close)) {
    c->uiButton->interactable = true;
    c->uiImage->color.a = 1;
  }
  if (GameObject* cd = w_.objects().get(full_.countdown)) cd->text->text = "Reward earned!";
}

void AdScreen::clickFullScreen() {
  if (full_.root.valid() && full_.onClick) full_.onClick();
}

// Does nothing when no ad is up or a rewarded one is still counting down. An ad without a wait
// never sets earned, so its onClose receives false.
void AdScreen::closeFullScreen() {
  if (!full_.root.valid()) return;
  if (full_.rewarded && !full_.earned) return;
  // The state is moved out and cleared before onClose runs, so the callback sees no ad up and can
  // show another at once without this call wiping it.
  FullScreen done = std::move(full_);
  full_ = FullScreen{};
  if (GameObject* root = w_.objects().get(done.root)) {
    // Deactivating first takes the view off the screen without depending on when the destroy takes
    // effect.
    w_.setActive(*root, false);
    w_.destroy(done.root);
  }
  w_.setCovered(false);
  if (done.onClose) done.onClose(done.earned);
}

// Creates the view hidden and holding no screen space; setBanner is what shows it. The returned id
// counts up from 1 and is not reused after a removal, so an old id cannot reach a newer banner.
int AdScreen::addBanner(const std::string& unit, AdFormat format, AdTier tier, saveADPos position) {
  const bool mrec = format == AdFormat::MediumRectangle;
  const Vec2 size = mrec ? MREC_SIZE : BANNER_SIZE;
  const int s = BANNER_SORTING;
  const std::string name = "Banner:" + unit;
  GameObject& root = make(w_, name, {}, {0, 0}, mrec ? "ad_mrec" : "ad_banner", size, s);
  ObjectId rootId = root.id;
  root.activeSelf = false;
  w_.makePersistent(root);
  const std::string tierText = std::string(tierName(tier)) + " tier";
  if (mrec) {
    label(make(w_, name + "/tag", rootId, {0, 0.99f}, "", {}, s + 1), "TEST AD", 26, engine::WHITE, true,
          s + 1);
    label(make(w_, name + "/title", rootId, {0, -0.62f}, "", {}, s + 1), "Medium rectangle", 24, INK, true,
          s + 1);
    label(make(w_, name + "/tier", rootId, {0, -0.97f}, "", {}, s + 1), tierText, 20, INK, false, s + 1);
  } else {
    label(make(w_, name + "/tag", rootId, {-1.63f, 0}, "", {}, s + 1), "AD", 24, engine::WHITE, true, s + 1);
    label(make(w_, name + "/title", rootId, {0.1f, 0.1f}, "", {}, s + 1), "Test banner", 22, INK, true,
          s + 1);
    label(make(w_, name + "/tier", rootId, {0.1f, -0.16f}, "", {}, s + 1), tierText + " \xC2\xB7 " + unit, 18,
          INK, false, s + 1);
  }
  banners_.push_back({++nextBanner_, rootId, size, position, mrec});
  pin(rootId, anchorOf(position, size));
  return nextBanner_;
}

// Needs both visible and filled to show, so a banner asked for before its ad arrives stays hidden
// and holds no space. An unknown id changes nothing.
void AdScreen::setBanner(int id, bool visible, bool filled, saveADPos position) {
  for (auto& b : banners_) {
    if (b.id != id) continue;
    // Stored before hold, which reads the position from the banner, and kept for the pinning at
    // frame end.
    b.position = position;
    if (GameObject* root = w_.objects().get(b.root)) w_.setActive(*root, visible && filled);
    hold(b, visible && filled);
    pin(b.root, anchorOf(position, b.size));
  }
}

void AdScreen::removeBanner(int id) {
  for (auto it = banners_.begin(); it != banners_.end(); ++it) {
    if (it->id != id) continue;
    // The held rect is released before the record goes, or the layout would keep room for a banner
    // that no longer exists.
    hold(*it, false);
    if (w_.objects().get(it->root)) w_.destroy(it->root);
    banners_.erase(it);
    return;
  }
}

void AdScreen::showConsent(std::function<void(bool)> onChoice) {
  const int s = CONSENT_SORTING;
  GameObject& root = make(w_, std::string(CONSENT_FORM), {}, {0, 0}, "ad_dim", {2 * HALF_W, 2 * HALF_H}, s);
  ObjectId rootId = root.id;
  root.uiImage->color.a = 0.8f;  // the game under the form recedes, so none of its text reads as the form's
  w_.makePersistent(root);
  // The Ignore step does nothing; the button is there to catch taps that miss both choices.
  button(root, rootId, "Ignore", {2 * HALF_W, 2 * HALF_H});
  // Tall enough to hide the splash's subtitle under it, so no text of the game reads as the form's.
  make(w_, "ConsentPanel", rootId, {0, -0.05f}, "consent_panel", {6.667f, 4.6f}, s + 1);
  label(make(w_, "ConsentTitle", rootId, {0.3f, 1.85f}, "", {}, s + 2), "Your privacy choices", 34, INK, true,
        s + 2);
  label(make(w_, "ConsentBody", rootId, {0, 0.8f}, "", {}, s + 2),
        "Coolfix is free because of ads. Our ad partners ask whether they may use data from this device to "
        "choose "
        "ads that suit you. Either way, every fridge can be played.",
        22, INK, false, s + 2, 5.8f);
  label(make(w_, "ConsentNote", rootId, {0, -0.3f}, "", {}, s + 2),
        "A test form from the simulated ad network", CONSENT_NOTE_SIZE, CORAL, true, s + 2);
  struct Choice {
    std::string_view name;
    const char* image;
    float x;
    const char* step;
    const char* text;
  };
  // Both choices are built alike, and the step names must match those in ConsentFormView::steps.
  for (const Choice& c : {Choice{CONSENT_AGREE, "consent_yes", -1.5f, "Consent", "Consent"},
                          Choice{CONSENT_REFUSE, "consent_no", 1.5f, "DoNotConsent", "Do not consent"}}) {
    GameObject& b = make(w_, std::string(c.name), rootId, {c.x, -1.5f}, c.image, {2.5f, 0.75f}, s + 3);
    ObjectId bid = b.id;
    button(b, rootId, c.step, {2.4f, 0.7f});
    // The dark copy sits 0.02 right of and below the white label and one level under it, which
    // gives the text a shadow.
    label(make(w_, std::string(c.name) + "LabelShadow", bid, {0.02f, -0.02f}, "", {}, s + 4), c.text, 26, INK,
          true, s + 4);
    label(make(w_, std::string(c.name) + "Label", bid, {0, 0}, "", {}, s + 5), c.text, 26, engine::WHITE,
          true, s + 5);
  }
  consent_ = Consent{rootId, std::move(onChoice)};
  if (auto* view = w_.add<ConsentFormView>(*w_.objects().get(rootId))) view->screen = this;
  pin(rootId, {0, 0});
}

// Closes the form the way closeFullScreen closes an ad: the record is cleared before the callback.
// A second tap on either choice finds no valid root and does nothing, so a form's callback runs at
// most once.
void AdScreen::chooseConsent(bool consented) {
  if (!consent_.root.valid()) return;
  Consent done = std::move(consent_);
  consent_ = Consent{};
  if (GameObject* root = w_.objects().get(done.root)) {
    w_.setActive(*root, false);
    w_.destroy(done.root);
  }
  if (done.onChoice) done.onChoice(consented);
}

void AdScreen::frameEnd(engine::World& w) {
  if (full_.root.valid()) {
    // Uses the same tolerance as the countdown, so the close opens on the frame the display would
    // reach 0. It runs before updateCountdown, which then leaves the earned message alone.
    if (full_.rewarded && !full_.earned && w.clock().realTime + 1e-6 >= full_.closeAt) openClose();
    updateCountdown();
    // The back key closes a full-screen ad once it may be closed, as on a phone.
    if (w.input().backReleased && (!full_.rewarded || full_.earned)) closeFullScreen();
  }
  // Tested again from the members, since closing the ad above runs a callback that may have put up
  // another view.
  if (!full_.root.valid() && !consent_.root.valid() && banners_.empty()) return;
  // One look at the camera for every view: pinning them moves none of it.
  Vec2 centre, half;
  w_.viewport().view(centre, half);
  if (full_.root.valid()) pin(full_.root, {0, 0}, centre, half);
  if (consent_.root.valid()) pin(consent_.root, {0, 0}, centre, half);
  // Hidden banners are pinned too, so one is already in place when it is shown.
  for (const auto& b : banners_) pin(b.root, anchorOf(b.position, b.size), centre, half);
}

std::span<const engine::StepEntry> TestAdView::steps() const {
  // The table is static because the returned span only points at it and has to outlive the call.
  static const std::array table = {engine::step<&TestAdView::Click>("Click"),
                                   engine::step<&TestAdView::Close>("Close")};
  return table;
}

void TestAdView::Click() {
  if (screen) screen->clickFullScreen();
}

void TestAdView::Close() {
  if (screen) screen->closeFullScreen();
}

std::span<const engine::StepEntry> ConsentFormView::steps() const {
  static const std::array table = {engine::step<&ConsentFormView::Consent>("Consent"),
                                   engine::step<&ConsentFormView::DoNotConsent>("DoNotConsent"),
                                   engine::step<&ConsentFormView::Ignore>("Ignore")};
  return table;
}

void ConsentFormView::Consent() {
  if (screen) screen->chooseConsent(true);
}

void ConsentFormView::DoNotConsent() {
  if (screen) screen->chooseConsent(false);
}

}  // namespace game
