/*
 * Runs the three banner placements with one set of methods, each slot driven by a constant table
 * of member pointers, texts and events. A load creates a view for the active tier, and the view's
 * callbacks hop to the main thread and call loaded, failed, opened or closed with the tier they
 * were bound for. When the medium tier fails, the flags switch to low and the fallback event is
 * raised to load again. The views live in the manager's fields and the flags in the statics, so a
 * slot holds neither.
 */
#include "ads/banner_slot.h"

#include <exception>
#include <optional>

#include "ads/ads_manager.h"
#include "ads/log_helper.h"
#include "analytics/analytics.h"

namespace game {

using S = AdsManagerStatics;
using M = AdsManager;

// Everything in which the three placements differ. Two-element arrays are indexed by tier, 0 for
// medium and 1 for low, and the pointers are applied to the manager, its statics, the statuses or
// the ad IDs.
struct BannerSlot::Table {
  // The position in the manager's slots_; callbacks use it to find the slot again.
  int index;
  std::shared_ptr<BannerView> M::*views[2];  // medium, low
  bool S::*tier[2];                          // the slot's tier flags: medium, low
  bool S::*loadedFlag;
  AdsLoadingStatus AdStatuses::*status;
  FallbackEvent S::*fallback;
  FallbackEvent::Operation loadOperation;
  std::string ADMobID::*unit[2];
  BannerSize size;
  saveADPos M::*position;  // none: bottom-left
  const char* key;
  const char* loadText[2];
  std::optional<Events> loadEvent[2];
  const char* loadedText[2];
  std::optional<Events> loadedEvent[2];
  // When set, a loaded low view also takes the load operation off the fallback event; a loaded
  // medium view does so in each slot.
  bool lowLoadedUnsubscribes;
  bool mediumFailAtErrorLevel;  // the failure's first line goes to the debug log at error level
  AdsLoadingStatus failStatus;
  const char* failText[2];
  std::optional<Events> failEvent[2];
  // When set, a low failure counts only while low is the active tier; otherwise it is handled
  // whatever the flags say.
  bool lowFailOnlyWhileLow;
  bool moreEvents;  // paid, impression, clicked, opened and closed are bound as well
  // The point at which show writes its line: before the view is hidden, between hiding and showing
  // it, or after the store key is written.
  enum TextAt { BeforeHide, AfterHide, AfterKey };
  const char* showText[2];
  TextAt showTextAt[2];
};

namespace {

using L = AdsLoadingStatus;

// The tables are initialised by position, so a field added to or moved in Table has to change at
// the same place in all three.
const BannerSlot::Table FIRST_TABLE{
    0,
    {&M::SmallBanner_L_Medium_Ecpm, &M::SmallBanner_L_Low_ECPM},
    {&S::FirstBanner_Medium_Ecpm, &S::FirstBanner_Low_Ecpm},
    &S::isSmallBannerLoadedFirst,
    &AdStatuses::smallBannerStatus,
    &S::First_Small_Banner_Low_Ecpm,
    &M::Load_SmallBanner1,
    {&ADMobID::smallBannerMediumID1, &ADMobID::smallBannerLowID1},
    BannerSize::Standard,
    &M::banner1,
    "showBanner1",
    {"FirstSmallBanner_M_Ecpm", "FirstSmallBanner_L_Ecpm"},
    {std::nullopt, std::nullopt},
    {"FirstSmallBanner_M_Loaded_Ecpm", "FirstSmallBanner_l_Loaded_Ecpm"},
    {std::nullopt, std::nullopt},
    false,
    true,
    L::NoInventory,
    {"FirstSmallBanner_M_Fail_Ecpm", "FirstSmallBanner_l_Fail_Ecpm"},
    {std::nullopt, std::nullopt},
    false,
    false,
    {"ZU >> FirstBanner_Medium_Ecpm_Show", "ZU >> SmallBanner_First_ECPM_Show"},
    {BannerSlot::Table::BeforeHide, BannerSlot::Table::AfterHide},
};

const BannerSlot::Table SECOND_TABLE{
    1,
    {&M::SmallBanner_R_Medium_Ecpm, &M::SmallBanner_R_Low_ECPM},
    {&S::SecondBanner_Medium_Ecpm, &S::SecondBanner_Low_Ecpm},
    &S::isSmallBannerLoadedSecond,
    &AdStatuses::small2ndBannerStatus,
    &S::Second_Small_banner_Low_Ecpm,
    &M::Load_SmallBanner2,
    {&ADMobID::smallBannerMediumID2, &ADMobID::smallBannerLowID2},
    BannerSize::Standard,
    &M::banner2,
    "showBanner2",
    {"SecondSmallBanner_M_Ecpm", "SecondSmallBanner_L_Ecpm"},
    {std::nullopt, std::nullopt},
    {"2ndSmallBanner_M_Loaded_Ecpm", "2ndSmallBanner_l_Loaded_Ecpm"},
    {std::nullopt, std::nullopt},
    true,
    false,
    L::NoInventory,
    {"2ndSmallBanner_M_Failed_Ecpm", "2ndSmallBanner_l_Fail_Ecpm"},
    {std::nullopt, std::nullopt},
    true,
    false,
    {"SecondBanner_Medium__Ecpm_Show", "SecondBanner_Low_Ecpm_Show"},
    {BannerSlot::Table::AfterKey, BannerSlot::Table::AfterKey},
};

// This slot has no position member and no show texts, both of which show() uses, so it has to be
// shown through showMedium. load places its view at the bottom left until then.
const BannerSlot::Table MEDIUM_TABLE{
    2,
    {&M::MediumBannerMediumEcpm, &M::MediumBannerLowEcpm},
    {&S::MediumBanner_Medium_Ecpm, &S::MediumBanner_Low_Ecpm},
    &S::isMediumBannerLoaded,
    &AdStatuses::mediumBannerStatus,
    &S::MediumbannerLowEcpm,
    &M::LoadMediumBanner,
    {&ADMobID::MRECMediumID, &ADMobID::MRECLowID},
    BannerSize::MediumRectangle,
    nullptr,
    "showMediumBanner",
    {nullptr, nullptr},
    {Events::MediumBanner_Load_MediumEcpm, Events::MediumBanner_Load_LowEcpm},
    {nullptr, nullptr},
    {Events::MediumBanner_Loaded_MediumEcpm, Events::MediumBanner_Loaded_LowEcpm},
    false,
    false,
    L::NotLoaded,
    {nullptr, nullptr},
    {Events::MediumBanner_NoInventory_MediumEcpm, Events::MediumBanner_NoInventory_LowEcpm},
    true,
    true,
    {nullptr, nullptr},
    {BannerSlot::Table::AfterKey, BannerSlot::Table::AfterKey},
};

void say(engine::World& w, const char* text, const std::optional<Events>& event) {
  if (text) Logging::Log(w, text);
  if (event) LogHelper::LogSender(w, *event);
}

// Medium wins if both flags are set; -1 means that neither is, and the callers then do nothing.
int activeTier(const BannerSlot::Table& s, S& st) {
  return st.*s.tier[0] ? 0 : st.*s.tier[1] ? 1 : -1;
}

// Both flags change together, which keeps exactly one of the pair true.
void toLow(const BannerSlot::Table& s, S& st) {
  st.*s.tier[0] = false;
  st.*s.tier[1] = true;
}

}  // namespace

// Table is defined only in this source file, so other code picks a slot's table through these
// references.
const BannerSlot::Table& BannerSlot::FIRST = FIRST_TABLE;
const BannerSlot::Table& BannerSlot::SECOND = SECOND_TABLE;
const BannerSlot::Table& BannerSlot::MEDIUM = MEDIUM_TABLE;

bool BannerSlot::ready() const {
  return m_.statics().*s_.loadedFlag;
}

// Returns without a request when ads are off, a banner is already loaded or the device is offline.
// Calling it again after a failure is therefore enough to retry, on whichever tier is active by
// then.
void BannerSlot::load() {
  engine::World& w = m_.world();
  S& st = m_.statics();
  // The banner loads never set Loading themselves, so that test stops none of them.
  if (!m_.adsOn() || st.*s_.loadedFlag || m_.status().*s_.status == L::Loading || !m_.reachable()) return;
  PrimaryAdClient* primary = m_.clients().primary;
  int tier = activeTier(s_, st);
  if (!primary || tier < 0) return;
  // Only the medium tier subscribes, because only its failure raises the event; a failed low load
  // has no tier below it.
  if (tier == 0) (st.*s_.fallback).subscribe(m_.entry(s_.loadOperation));
  say(w, s_.loadText[tier], s_.loadEvent[tier]);
  saveADPos where = s_.position ? m_.*s_.position : saveADPos::BottomLeft;
  // A view already in the field is dropped, not destroyed: the client keeps it.
  auto view = primary->createBanner(m_.ADMOB_ID.*s_.unit[tier], s_.size, where);
  // The field has to be set before bind, which takes its weak pointer from there.
  m_.*s_.views[tier] = view;
  bind(*view, tier);
  view->load();
  // The new view stays hidden until show or showMedium puts it on screen.
  view->hide();
}

void BannerSlot::bind(BannerView& view, int tier) {
  engine::World* w = &m_.world();
  engine::Ref<> me = m_.ref();
  const Table* s = &s_;
  // The view owns the handlers bound below, so a shared pointer captured in one of them would keep
  // the view alive for good.
  std::weak_ptr<BannerView> weak = m_.*s_.views[tier];
  // Carries a step to the main thread and finds the slot again through the manager and the table's
  // index, so no callback holds a pointer to this slot. The table pointer stays valid because the
  // tables are constants that last for the whole run.
  auto follow = [w, me, s, tier](void (BannerSlot::*step)(int)) {
    AdsManager::hop(*w, me, [s, tier, step](AdsManager& m) { (m.slot(s->index).*step)(tier); });
  };
  view.events.onLoaded = [w, weak, follow] {
    auto v = weak.lock();
    Logging::Log(*w, "Banner view loaded an ad with response : " + (v ? v->responseInfo() : std::string()));
    follow(&BannerSlot::loaded);
  };
  view.events.onFailedToLoad = [w, s, tier, follow](const AdError& e) {
    std::string line = "Banner view failed to load an ad with error : " + e.text();
    if (tier == 0 && s->mediumFailAtErrorLevel)
      w->log().error(line);
    else
      Logging::Log(*w, line);
    follow(&BannerSlot::failed);
  };
  // Only the medium rectangle's table sets this, which is why opened and closed can name medium
  // banner events directly.
  if (!s_.moreEvents) return;
  view.events.onPaid = [w](int64_t value, const std::string& currency) {
    Logging::Log(*w, "Banner view paid " + std::to_string(value) + " " + currency + ".");
  };
  view.events.onImpression = [w] { Logging::Log(*w, "Banner view recorded an impression."); };
  view.events.onClicked = [w] { Logging::Log(*w, "Banner view was clicked."); };
  view.events.onOpened = [w, follow] {
    Logging::Log(*w, "Banner view full screen content opened.");
    follow(&BannerSlot::opened);
  };
  view.events.onClosed = [w, follow] {
    Logging::Log(*w, "Banner view full screen content closed.");
    follow(&BannerSlot::closed);
  };
}

void BannerSlot::loaded(int tier) {
  S& st = m_.statics();
  // A late callback from a tier that is no longer active is ignored. If medium has failed and low
  // is active, a load reported by an old medium view does not mark the slot as loaded.
  if (!(st.*s_.tier[tier])) return;
  m_.status().*s_.status = L::Loaded;
  if (tier == 0 || s_.lowLoadedUnsubscribes) (st.*s_.fallback).unsubscribe(m_.entry(s_.loadOperation));
  say(m_.world(), s_.loadedText[tier], s_.loadedEvent[tier]);
  st.*s_.loadedFlag = true;
}

// Example for the first slot: medium fails with flags true, false. The status becomes NoInventory,
// the loaded flag false and the tier flags false, true; the raised event then runs the load
// operation, which picks tier 1. If low fails too, the method stops at the tier test and low stays
// active.
void BannerSlot::failed(int tier) {
  S& st = m_.statics();
  if (!(st.*s_.tier[tier]) && (tier == 0 || s_.lowFailOnlyWhileLow)) return;
  m_.status().*s_.status = s_.failStatus;
  say(m_.world(), s_.failText[tier], s_.failEvent[tier]);
  st.*s_.loadedFlag = false;
  if (tier == 1) return;
  // The switch comes before the raise; otherwise the load that the event triggers would ask for
  // the medium unit again.
  toLow(s_, st);
  (st.*s_.fallback).raise(m_.world());
}

void BannerSlot::opened(int tier) {
  S& st = m_.statics();
  if (!(st.*s_.tier[tier])) return;
  if (tier == 0) {
    LogHelper::LogSender(m_.world(), Events::MediumBanner_Displayed_MediumEcpm);
    (st.*s_.fallback).unsubscribe(m_.entry(s_.loadOperation));
  } else {
    LogHelper::LogSender(m_.world(), Events::MediumBanner_Displayed_LowEcpm);
  }
}

void BannerSlot::closed(int tier) {
  S& st = m_.statics();
  if (tier == 0)
    (st.*s_.fallback).unsubscribe(m_.entry(s_.loadOperation));
  else if (st.*s_.tier[1])
    Logging::Log(m_.world(), "ZU >> Admob:mediumBanner:Closed");
}

void BannerSlot::show() {
  engine::World& w = m_.world();
  // Both tiers are hidden first, so a view of the other tier does not stay on screen. This happens
  // even when the checks below end the call, so with ads off the call still clears the banner.
  hide();
  if (!m_.adsOn() || !m_.isAdmobInitialized) return;
  try {
    int tier = activeTier(s_, m_.statics());
    if (tier < 0) return;
    BannerView* view = (m_.*s_.views[tier]).get();
    if (!view) return;
    const char* text = s_.showText[tier];
    if (s_.showTextAt[tier] == Table::BeforeHide) Logging::Log(w, text);
    view->hide();
    if (s_.showTextAt[tier] == Table::AfterHide) Logging::Log(w, text);
    view->show();
    view->setPosition(m_.*s_.position);
    // Overwrites the 1 that hide() stored above; AppOpenAdManager looks for this 5 to decide which
    // banners to hide and bring back.
    w.device().setInt(s_.key, 5);
    if (s_.showTextAt[tier] == Table::AfterKey) Logging::Log(w, text);
  } catch (const std::exception& e) {
    Logging::Log(w, std::string("Small Banner Error: ") + e.what());
  }
}

// Goes through both views whatever the tier flags say, as a medium view can outlast the switch to
// low. A slot without views leaves its key in the store unchanged.
void BannerSlot::hide() {
  engine::World& w = m_.world();
  if (BannerView* v = (m_.*s_.views[0]).get()) {
    v->hide();
    w.device().setInt(s_.key, 1);
    Logging::Log(w, "Admob:smallBanner:Hide_M_Ecpm");
  }
  if (BannerView* v = (m_.*s_.views[1]).get()) {
    Logging::Log(w, "Admob:smallBanner:Hide_L_Ecpm");
    w.device().setInt(s_.key, 1);
    v->hide();
  }
}

void BannerSlot::showMedium(saveADPos pos) {
  engine::World& w = m_.world();
  if (!m_.adsOn() || !m_.isAdmobInitialized) return;
  try {
    int tier = activeTier(s_, m_.statics());
    if (tier < 0) return;
    // Reported whether or not a view exists yet.
    LogHelper::LogSender(
        w, tier == 0 ? Events::MediumBanner_Show_MediumEcpm : Events::MediumBanner_Show_LowEcpm);
    BannerView* view = (m_.*s_.views[tier]).get();
    if (!view) return;
    view->hide();
    view->show();
    view->setPosition(pos);
    // The position is stored by name so that AppOpenAdManager can show the rectangle in the same
    // place after its ad closes.
    w.device().setString("AdPosition", positionName(pos));
    w.device().setInt(s_.key, 5);
  } catch (const std::exception& e) {
    Logging::Log(w, std::string("Medium Banner Error: ") + e.what());
  }
}

// As in hide(), the key becomes 1 only if a view exists.
void BannerSlot::hideMedium() {
  engine::World& w = m_.world();
  for (int tier = 0; tier < 2; ++tier) {
    BannerView* v = (m_.*s_.views[tier]).get();
    if (!v) continue;
    // The low view's line says "M" too.
    Logging::Log(w, "Admob:mediumBanner:Hide_M_Ecpm");
    v->hide();
    w.device().setInt(s_.key, 1);
  }
}

}  // namespace game
