// One of the ad manager's three full-screen formats (interstitial, rewarded video, rewarded interstitial):
// load on the primary network and fall back to the secondary one, the ready test, show, the ad's events and
// the secondary network's answers. One implementation, driven by a table of what differs between the formats.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/load_retry.h"
#include "ads/primary_ad_client.h"
#include "ads/secondary_ad_client.h"
#include "ads/secondary_listener.h"

namespace game {

class AdsManager;

class FullScreenFormat {
 public:
  struct Table;
  static const Table& INTERSTITIAL;
  static const Table& REWARDED_VIDEO;
  static const Table& REWARDED_INTERSTITIAL;

  FullScreenFormat(AdsManager& m, const Table& table) : m_(m), f_(table), retry_(0) {}
  // The manager has started: the retries draw from a stream of the format's own.
  void begin();
  bool ready() const;
  void load();
  // Each frame: a retry that is due goes out, or waits for the network.
  void tick(double now);
  // The device is online again: a load that found it offline goes out now.
  void networkReturned();
  // On whichever network serves the format now; a delegate given becomes the reward delegate.
  void show(std::optional<std::function<void()>> delegate = std::nullopt);
  // The wait overlay goes up only when a show would follow it.
  void showWait();

  // The format's placement on the secondary network as its listener compares it (none: the primary network
  // alone serves it), and its answers there, on the main thread.
  std::optional<SecondaryListener::Placement> secondaryPlacement() const;
  bool servedAt(const std::string& placement) const;
  void secondaryLoaded();
  void secondaryLoadFailed();
  void secondaryShowFailed();
  void secondaryShowComplete(ShowCompletion state);

  // Follow-ups of the ad's events, on the main thread.
  void loaded(std::shared_ptr<FullScreenAd> ad);
  void loadFailed();
  void impression();
  void opened();
  void closed();
  void failedToOpen();

 private:
  void bind(FullScreenAd& ad);
  std::function<void(const AdReward&)> onReward();
  bool hasSecondary() const;
  bool onPrimary() const;
  bool onSecondary() const;
  void toPrimary();
  void toSecondary();
  void unsubscribe();
  void hideWait();
  bool secondaryHasAd() const;
  bool consentAwaited() const;
  // A show found nothing to show: it asks for an ad at once unless a retry is already on its way.
  void loadUnlessRetrying();
  void retryLater();
  void drop();
  AdsManager& m_;
  const Table& f_;
  LoadRetry retry_;
  bool awaitingNetwork_ = false;
};

}  // namespace game
