/*
 * Receives the secondary network's answers, logs some of them and passes them to the ad manager.
 * Initialisation results go to static functions of AdsManager with the world, while load and show
 * results go through AdsManager::hop, which takes the manager's reference and a function to run on
 * it. Where a callback logs, it does so before the hop, ahead of whatever the manager does in
 * answer.
 */
#include "ads/secondary_listener.h"

#include "ads/ads_manager.h"

namespace game {

namespace {

void info(engine::World& w, const std::string& line) {
  w.log().line(line, "info");
}

}  // namespace

void SecondaryListener::OnInitializationComplete() {
  AdsManager::OnInitializationComplete(w_);
}

void SecondaryListener::OnInitializationFailed(SecondaryError error, const std::string& message) {
  AdsManager::OnInitializationFailed(w_, error, message);
}

void SecondaryListener::OnSecondaryAdLoaded(const std::string& placement) {
  info(w_, "Enter1");
  // The string is captured by copy, because the reference is only good during this callback and
  // the function may run later.
  AdsManager::hop(w_, m_, [placement](AdsManager& m) { m.OnSecondaryAdLoaded(placement); });
}

void SecondaryListener::OnSecondaryAdFailedToLoad(const std::string& placement, SecondaryError error,
                                                  const std::string& message) {
  info(w_, "Error loading Ad Unit: " + placement + " - " + std::string(secondaryErrorName(error)) + " - " +
               message);
  for (const Placement& p : placements_) {
    if (p.id != placement) continue;
    if (p.loadFailedLine) info(w_, p.loadFailedLine);
    // A second entry with the same id is not consulted, even when the first has no line of its
    // own.
    break;
  }
  AdsManager::hop(w_, m_, [placement, error, message](AdsManager& m) {
    m.OnSecondaryAdFailedToLoad(placement, error, message);
  });
}

void SecondaryListener::OnSecondaryShowFailure(const std::string& placement, SecondaryError error,
                                               const std::string& message) {
  info(w_, "Error showing Ad Unit " + placement + ": " + std::string(secondaryErrorName(error)) + " - " +
               message);
  AdsManager::hop(w_, m_, [placement, error, message](AdsManager& m) {
    m.OnSecondaryShowFailure(placement, error, message);
  });
}

void SecondaryListener::OnSecondaryShowComplete(const std::string& placement, ShowCompletion state) {
  AdsManager::hop(w_, m_, [placement, state](AdsManager& m) { m.OnSecondaryShowComplete(placement, state); });
}

}  // namespace game
