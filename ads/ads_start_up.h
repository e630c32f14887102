// The ad manager's start-up: the primary network, then the rewarded formats and the app-open ad once it is up
// and the banners and the interstitial a while later; the secondary network and the analytics dependencies
// beside it. Started offline, it asks the networks once more after five seconds of real time, and starts them
// all again when the network comes back if it could not do so online.
#pragma once

#include <string>

#include "ads/secondary_ad_client.h"
#include "engine/sequence.h"
#include "engine/world.h"

namespace game {

class AdsManager;

class AdsStartUp {
 public:
  explicit AdsStartUp(AdsManager& m) : m_(m) {}
  // The registered manager's first frame, its secondary listener made.
  void begin();
  // The device is online again: a start-up that never ran online runs now.
  void networkReturned();
  // The offline start's wait is still on.
  bool waiting() const { return waiting_; }
  engine::Sequence InitializeWithTimeDelay();
  void InitializeSDK();
  void InitAdmob();
  void InitializeRemainingAds();
  void InitializeAds();
  void InitializeFirebase();
  // The secondary network's initialisation listener: lines only, written on the thread it calls on.
  static void OnInitializationComplete(engine::World& w);
  static void OnInitializationFailed(engine::World& w, SecondaryError error, const std::string& message);

 private:
  // The networks and the analytics client as an online start starts them.
  void onlineStart();
  AdsManager& m_;
  bool complete_ = false, waiting_ = false;
};

}  // namespace game
