/*
 * Joins the AdHandler contract to the objects that do the work: three banner slots, three
 * full-screen formats and a start-up helper. awake settles which manager is registered and which
 * ad unit ids apply; start then builds the secondary network's listener, begins the formats and
 * last the start-up; update watches for the network's return and ticks the formats. Results from
 * the secondary network come back by placement name and go to the format that serves it.
 */
#include "ads/ads_manager.h"

#include <vector>

#include "ads/ads_start_up.h"
#include "ads/banner_slot.h"
#include "ads/full_screen_format.h"
#include "ads/secondary_listener.h"
#include "common/game_state.h"

namespace game {

namespace {

// The engine's "never sleep" timeout.
constexpr int NEVER_SLEEP = -1;

}  // namespace

// The indices are fixed by use below: slots 0, 1 and 2 are the first, second and medium banner,
// and formats 0, 1 and 2 are interstitial, rewarded video and rewarded interstitial. Reordering
// them here would send calls to the wrong one.
AdsManager::AdsManager() : startUp_(std::make_unique<AdsStartUp>(*this)) {
  slots_[0] = std::make_unique<BannerSlot>(*this, BannerSlot::FIRST);
  slots_[1] = std::make_unique<BannerSlot>(*this, BannerSlot::SECOND);
  slots_[2] = std::make_unique<BannerSlot>(*this, BannerSlot::MEDIUM);
  formats_[0] = std::make_unique<FullScreenFormat>(*this, FullScreenFormat::INTERSTITIAL);
  formats_[1] = std::make_unique<FullScreenFormat>(*this, FullScreenFormat::REWARDED_VIDEO);
  formats_[2] = std::make_unique<FullScreenFormat>(*this, FullScreenFormat::REWARDED_INTERSTITIAL);
}

// Defined here, where the owned types are complete, because unique_ptr needs their full
// definitions to delete them.
AdsManager::~AdsManager() = default;

// Puts the contract's entries first and this class's own after them. The table is built on the
// first call and shared by every manager; the cast picks the parameterless overload of
// ShowRewardedInterstitial.
std::span<const engine::StepEntry> AdsManager::steps() const {
  static const std::vector<engine::StepEntry> table = [this] {
    std::span<const engine::StepEntry> contract = AdHandler::steps();
    std::vector<engine::StepEntry> t(contract.begin(), contract.end());
    for (const engine::StepEntry& e : {
             engine::step<&AdsManager::InitializeRemainingAds>("InitializeRemainingAds"),
             engine::step<&AdsManager::InitializeSDK>("InitializeSDK"),
             engine::step<&AdsManager::InitializeAds>("InitializeAds"),
             engine::step<&AdsManager::InitializeFirebase>("InitializeFirebase"),
             engine::step<&AdsManager::ShowBanner>("ShowBanner"),
             engine::step<&AdsManager::HideBothBanners>("HideBothBanners"),
             engine::step<&AdsManager::HideBanner1>("HideBanner1"),
             engine::step<&AdsManager::HideBanner2>("HideBanner2"),
             engine::step<static_cast<void (AdsManager::*)()>(&AdsManager::ShowRewardedInterstitial)>(
                 "ShowRewardedInterstitial"),
         })
      t.push_back(e);
    return t;
  }();
  return table;
}

void AdsManager::load(engine::FieldReader& f) {
  AdHandler::load(f);
  // A missing key reads as the default's own name and passes quietly. A wrong name is logged and
  // replaced: "bottom" for banner2 is no exact match, so banner2 becomes Top.
  auto position = [&](const char* key, saveADPos def) {
    std::string name = f.string(key, std::string(positionName(def)));
    if (auto p = positionFromName(name)) return *p;
    world().log().error("AdsManager: " + std::string(key) + " \"" + name + "\" is not a position; using " +
                        std::string(positionName(def)));
    return def;
  };
  banner1 = position("banner1", saveADPos::Bottom);
  banner2 = position("banner2", saveADPos::Top);
  doubleBanner = f.boolean("doubleBanner", false);
  AndroidAdmob_ID = ADMobID::read(f, "AndroidAdmob_ID");
  IosAndroid_ID = ADMobID::read(f, "IosAndroid_ID");
  TestAdmob_ID = ADMobID::read(f, "TestAdmob_ID");
}

// Carries a reference instead of a pointer and resolves it only when the posted work runs, so work
// for a manager that has since gone is dropped.
void AdsManager::hop(engine::World& w, engine::Ref<> manager, std::function<void(AdsManager&)> work) {
  engine::World* world = &w;
  w.post([world, manager, work = std::move(work)] {
    if (AdsManager* m = manager.as<AdsManager>(world->objects())) work(*m);
  });
}

bool AdsManager::adsOn() {
  return PlayerPrefManager::GetAdsStatus(world());
}

bool AdsManager::reachable() {
  return world().device().flags().reachability != engine::Reachability::None;
}

// Does nothing when no app-open manager is registered.
void AdsManager::markAdShowing() {
  if (AppOpenAdBase* appOpen = AdsRegistry::appOpenManager(world())) appOpen->AdShowing = true;
}

void AdsManager::awake() {
  engine::World& w = world();
  // The first manager to wake registers itself; a different one waking later is destroyed, so the
  // registered one stays in charge.
  AdsManagerBase* registered = AdsRegistry::registeredAdsManager(w);
  if (!registered)
    AdsRegistry::registerAdsManager(w, *this);
  else if (registered != this)
    w.destroy(objectId());
  w.device().flags().sleepTimeout = NEVER_SLEEP;
  w.log().setDiagnosticsOff(DisableDebugLogs);
  // Relies on load having filled the records and the test flag; changing the flag after this point
  // does not change the ids in use.
  ADMOB_ID = EnableTestModeAds ? TestAdmob_ID : AndroidAdmob_ID;
  w.device().setInt("showMediumBanner", 0);
  w.device().setInt("showBanner1", 0);
  // With a single banner the second flag is left at whatever value it had.
  if (doubleBanner) w.device().setInt("showBanner2", 0);
}

void AdsManager::start() {
  engine::World& w = world();
  w.setTimeScale(1);
  // A second manager is on its way out (its object goes at the end of this frame): it starts no network.
  if (AdsRegistry::registeredAdsManager(w) != this) return;
  std::vector<SecondaryListener::Placement> placements;
  // A format that offers no secondary placement is left out of the listener's list.
  for (auto& f : formats_)
    if (auto p = f->secondaryPlacement()) placements.push_back(std::move(*p));
  secondary_ = std::make_shared<SecondaryListener>(w, ref(), std::move(placements));
  for (auto& f : formats_) f->begin();
  // Stays false on a manager that returned early above, which keeps its update idle.
  started_ = true;
  // Seeded with the current state so the first update does not take an already present connection
  // for a returned one. Starting offline leaves it false, and the first frame online then counts
  // as a return.
  wasReachable_ = reachable();
  startUp_->begin();
}

// Acts on the change from offline to online, not on being online, so each return is handled once.
// The formats are ticked every frame, connected or not.
void AdsManager::update() {
  if (!started_) return;
  const bool online = reachable();
  const bool returned = online && !wasReachable_;
  wasReachable_ = online;
  if (returned) {
    // The start-up hears of the return first; waiting() is asked only afterwards, so its answer
    // reflects whatever the start-up did about it.
    startUp_->networkReturned();
    // While the delayed start-up still waits, it makes the first loads itself.
    if (!startUp_->waiting())
      for (auto& f : formats_) f->networkReturned();
  }
  const double now = world().clock().realTime;
  for (auto& f : formats_) f->tick(now);
}

engine::Sequence AdsManager::InitializeWithTimeDelay() {
  return startUp_->InitializeWithTimeDelay();
}
void AdsManager::InitializeSDK() {
  startUp_->InitializeSDK();
}
void AdsManager::InitializeRemainingAds() {
  startUp_->InitializeRemainingAds();
}
void AdsManager::InitializeAds() {
  startUp_->InitializeAds();
}
void AdsManager::InitializeFirebase() {
  startUp_->InitializeFirebase();
}
// The start-up's result handlers are static and work from the world, so they need no particular
// manager.
void AdsManager::OnInitializationComplete(engine::World& w) {
  AdsStartUp::OnInitializationComplete(w);
}
void AdsManager::OnInitializationFailed(engine::World& w, SecondaryError error, const std::string& message) {
  AdsStartUp::OnInitializationFailed(w, error, message);
}

bool AdsManager::IsInterstitialAdReady() {
  return format(0).ready();
}
void AdsManager::LoadInterstitialAd() {
  format(0).load();
}
void AdsManager::showWaitInterstitial() {
  format(0).showWait();
}
void AdsManager::ShowInterstitialAd() {
  format(0).show();
}

// Returns the first format that claims the placement, or null; the callbacks below then ignore a
// placement no format serves.
FullScreenFormat* AdsManager::servedAt(const std::string& placement) {
  for (auto& f : formats_)
    if (f->servedAt(placement)) return f.get();
  return nullptr;
}

void AdsManager::OnSecondaryAdLoaded(const std::string& placement) {
  if (FullScreenFormat* f = servedAt(placement)) f->secondaryLoaded();
}

// The error and its text go no further than here; the format learns only that the load failed.
void AdsManager::OnSecondaryAdFailedToLoad(const std::string& placement, SecondaryError, const std::string&) {
  if (FullScreenFormat* f = servedAt(placement)) f->secondaryLoadFailed();
}

void AdsManager::OnSecondaryShowFailure(const std::string& placement, SecondaryError, const std::string&) {
  if (FullScreenFormat* f = servedAt(placement)) f->secondaryShowFailed();
}

void AdsManager::OnSecondaryShowComplete(const std::string& placement, ShowCompletion state) {
  if (FullScreenFormat* f = servedAt(placement)) f->secondaryShowComplete(state);
}

bool AdsManager::IsSmallFirstBannerReady() {
  return slot(0).ready();
}
void AdsManager::Load_SmallBanner1() {
  slot(0).load();
}
void AdsManager::Show_SmallBanner1() {
  slot(0).show();
}
void AdsManager::Hide_SmallBanner1Event() {
  slot(0).hide();
}
bool AdsManager::IsSecondBannerReady() {
  return slot(1).ready();
}
void AdsManager::Load_SmallBanner2() {
  slot(1).load();
}
void AdsManager::Show_SmallBanner2() {
  slot(1).show();
}
void AdsManager::Hide_SmallBanner2Event() {
  slot(1).hide();
}
bool AdsManager::IsMediumBannerReady() {
  return slot(2).ready();
}
void AdsManager::LoadMediumBanner() {
  slot(2).load();
}
void AdsManager::ShowMediumBanner(saveADPos pos) {
  slot(2).showMedium(pos);
}
void AdsManager::ShowMediumBanner() {
  // Without a position the medium rectangle goes to the bottom left.
  slot(2).showMedium(saveADPos::BottomLeft);
}
void AdsManager::HideMediumBannerEvent() {
  slot(2).hideMedium();
}

// The second banner is touched only when doubleBanner is set, and HideBothBanners follows the same
// rule.
void AdsManager::ShowBanner() {
  Show_SmallBanner1();
  if (doubleBanner) Show_SmallBanner2();
}

void AdsManager::HideBothBanners() {
  Hide_SmallBanner1Event();
  if (doubleBanner) Hide_SmallBanner2Event();
}

void AdsManager::HideBanner1() {
  Hide_SmallBanner1Event();
}
void AdsManager::HideBanner2() {
  Hide_SmallBanner2Event();
}

bool AdsManager::IsRewardedAdReady() {
  return format(1).ready();
}
void AdsManager::LoadRewardedVideo() {
  format(1).load();
}
void AdsManager::ShowRewardedVideo(RewardUserDelegate d) {
  format(1).show(std::move(d));
}
// Unlike the delegate overload, this keeps its callbacks in members and shows with no delegate.
// They are stored before the show, so they are in place however soon the ad reports back.
void AdsManager::ShowRewardedVideo(std::function<void()> Success, std::function<void()> Fail) {
  successAction = std::move(Success);
  failAction = std::move(Fail);
  format(1).show();
}

bool AdsManager::IsRewardedInterstitialAdReady() {
  return format(2).ready();
}
void AdsManager::LoadRewardedInterstitial() {
  format(2).load();
}
void AdsManager::ShowRewardedInterstitialAd(RewardUserDelegate d) {
  format(2).show(std::move(d));
}
// Shares successAction and failAction with the rewarded video, so the latest call of either kind
// replaces both callbacks.
void AdsManager::ShowRewardedInterstitial(std::function<void()> Success, std::function<void()> Fail) {
  successAction = std::move(Success);
  failAction = std::move(Fail);
  format(2).show();
}
// Leaves the stored callbacks as they are, so ones set by an earlier call can still be in place.
void AdsManager::ShowRewardedInterstitial() {
  format(2).show();
}

// The reward's contents are not looked at; an empty successAction is skipped.
void AdsManager::userEarnedRewardCallback(const AdReward&) {
  if (successAction) successAction();
}

}  // namespace game
