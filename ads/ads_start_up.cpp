/*
 * Runs the start-up steps on behalf of the manager, which owns the flags and the loads they touch.
 * Control enters at begin and, if the device was offline then, again at networkReturned. complete_
 * records that an online start has run and waiting_ that the offline wait is on; networkReturned
 * acts only while both are false. Client callbacks keep a reference to the manager and reach it
 * through AdsManager::hop, so they cope with a manager that has gone by then.
 */
#include "ads/ads_start_up.h"

#include "ads/ads_manager.h"
#include "ads/log_helper.h"
#include "ads/secondary_listener.h"

namespace game {

namespace {

constexpr float REMAINING_ADS_DELAY = 5;

}  // namespace

void AdsStartUp::begin() {
  if (m_.reachable())
    onlineStart();
  else
    m_.startSequence(InitializeWithTimeDelay());
}

// complete_ is set before the clients are asked, so a later networkReturned does not start them
// twice.
void AdsStartUp::onlineStart() {
  complete_ = true;
  InitAdmob();
  InitializeAds();
  InitializeFirebase();
}

void AdsStartUp::networkReturned() {
  if (!complete_ && !waiting_) onlineStart();
}

engine::Sequence AdsStartUp::InitializeWithTimeDelay() {
  if (!m_.isAdmobInitialized) {
    // For the length of the wait this flag is a guard: a second run of the sequence finds it true
    // and takes the else branch. It is cleared again before the start, since from then on it means
    // that the primary network has called back.
    m_.isAdmobInitialized = true;
    waiting_ = true;
    co_await engine::waitReal(5);
    waiting_ = false;
    m_.isAdmobInitialized = false;
    // Online by now, it is the online start; still offline, the networks are asked all the same.
    if (m_.reachable())
      onlineStart();
    else
      InitializeSDK();
  } else {
    co_await engine::waitReal(0);
  }
}

void AdsStartUp::InitializeSDK() {
  InitAdmob();
  InitializeAds();
}

void AdsStartUp::InitAdmob() {
  engine::World& w = m_.world();
  LogHelper::LogSender(w, Events::Initializing);
  PrimaryAdClient* primary = m_.clients().primary;
  // Without a primary client isAdmobInitialized stays false, and BannerSlot's show methods return
  // early.
  if (!primary) return;
  engine::World* wp = &w;
  engine::Ref<> me = m_.ref();
  primary->initialize([wp, me] {
    AdsManager::hop(*wp, me, [](AdsManager& m) {
      m.isAdmobInitialized = true;
      m.LoadRewardedInterstitial();
      m.LoadRewardedVideo();
      if (AppOpenAdBase* appOpen = AdsRegistry::appOpenManager(m.world())) appOpen->LoadAppOpenAd();
      m.invoke("InitializeRemainingAds", REMAINING_ADS_DELAY);
    });
  });
}

void AdsStartUp::InitializeRemainingAds() {
  m_.Load_SmallBanner1();
  if (m_.doubleBanner) m_.Load_SmallBanner2();
  m_.LoadMediumBanner();
  m_.LoadInterstitialAd();
}

void AdsStartUp::InitializeAds() {
  if (SecondaryAdClient* s = m_.clients().secondary)
    s->initialize(m_.ADMOB_ID.UnityId, m_.EnableTestModeAds, m_.secondary_);
}

void AdsStartUp::OnInitializationComplete(engine::World& w) {
  LogHelper::LogGAEvent(w, "unity_advertisement_initialized_done");
}

void AdsStartUp::OnInitializationFailed(engine::World& w, SecondaryError error, const std::string& message) {
  w.log().line("unity_advertisement_initialization_failed: " + std::string(secondaryErrorName(error)) +
                   " - " + message,
               "info");
}

void AdsStartUp::InitializeFirebase() {
  AnalyticsDependencies* deps = m_.clients().analytics;
  if (!deps) return;
  engine::World* w = &m_.world();
  engine::Ref<> me = m_.ref();
  deps->checkAndFixDependencies([w, me](DependencyStatus s) {
    if (s != DependencyStatus::Available) {
      w->log().error("Could not resolve all Firebase dependencies: " + std::string(dependencyStatusName(s)));
      return;
    }
    // The check may complete on another thread, so collection is switched on after a hop to the
    // main thread.
    AdsManager::hop(*w, me, [](AdsManager& m) {
      if (AnalyticsDependencies* ready = m.clients().analytics) ready->setAnalyticsCollectionEnabled(true);
    });
  });
}

}  // namespace game
