/*
 * Simulates the secondary network, whose ads are known by placement name. load() works out the
 * outcome at once and, after the latency, records in placements_ whether the placement is ready
 * and whether its show is to fail. show() checks that record, uses it up and posts the screen to
 * the main thread. Results reach the listener through the network thread, and with a null listener
 * the trace lines are still written.
 */
#include "ads/simulated_secondary_client.h"

#include "ads/ad_trace.h"
#include "ads/network_config.h"

namespace game {

void SimulatedSecondaryClient::initialize(const std::string& appId, bool testMode,
                                          std::shared_ptr<SecondaryInitListener> listener) {
  NetworkConfig& cfg = NetworkConfig::of(w_);
  serviceLine(w_, "secondary", "initialise", "mode", testMode ? "test" : "live");
  std::string why;
  // An empty why means success, and the first cause that applies is the one reported.
  if (w_.device().flags().reachability == engine::Reachability::None)
    why = "No network connection.";
  else if (!cfg.knownSecondaryApp(appId))
    why = "Unknown app identifier \"" + appId + "\".";
  else if (cfg.secondaryInitFails)
    why = "The service could not be reached.";
  engine::World* w = &w_;
  net_.at(w_.clock().realTime + cfg.secondaryInit, [w, why, listener] {
    serviceLine(*w, "secondary", why.empty() ? "initialised" : "initialise-failed");
    if (!listener) return;
    if (why.empty())
      listener->OnInitializationComplete();
    else
      listener->OnInitializationFailed(SecondaryError::InternalError, why);
  });
}

void SimulatedSecondaryClient::load(const std::string& placement,
                                    std::shared_ptr<SecondaryLoadListener> listener) {
  NetworkConfig& cfg = NetworkConfig::of(w_);
  auto format = cfg.placement(placement);
  // An unknown placement has no format, so it is traced as an interstitial and fails with
  // InvalidArgument after 0.1 s.
  AdFormat f = format.value_or(AdFormat::Interstitial);
  adLine(w_, f, AdTier::Secondary, "load", placement);
  NetworkRow row = format ? cfg.row(f, AdTier::Secondary) : NetworkRow{Outcome::Error, 0.1};
  SecondaryError error = SecondaryError::InternalError;
  std::string message;
  if (!format)
    error = SecondaryError::InvalidArgument, message = "Unknown placement.";
  else if (w_.device().flags().reachability == engine::Reachability::None)
    error = SecondaryError::NoConnection, message = "No network connection.";
  else if (row.outcome == Outcome::NoFill)
    error = SecondaryError::NoFill, message = "No fill.";
  else if (row.outcome == Outcome::Error)
    message = "The request failed.";
  // The message doubles as the success flag, so a failure branch has to set one. ShowFail sets
  // none: that placement loads and fails only when shown.
  const bool fills = message.empty();
  const bool showFails = row.outcome == Outcome::ShowFail;
  net_.at(w_.clock().realTime + row.latency,
          [this, placement, f, fills, showFails, error, message, listener] {
            // Replaces what was known of the placement, so a failed reload takes away an ad that
            // was ready.
            placements_[placement] = {fills, showFails};
            if (fills) {
              adLine(w_, f, AdTier::Secondary, "loaded", placement);
              if (listener) listener->OnSecondaryAdLoaded(placement);
            } else {
              adLine(w_, f, AdTier::Secondary, "load-failed", placement, "error", secondaryErrorName(error));
              if (listener) listener->OnSecondaryAdFailedToLoad(placement, error, message);
            }
          });
}

void SimulatedSecondaryClient::failShow(const std::string& placement, AdFormat f,
                                        std::shared_ptr<SecondaryShowListener> listener, SecondaryError e,
                                        std::string message) {
  net_.at(w_.clock().realTime, [this, placement, f, listener, e, message] {
    adLine(w_, f, AdTier::Secondary, "show-failed", placement, "error", secondaryErrorName(e));
    if (listener) listener->OnSecondaryShowFailure(placement, e, message);
  });
}

void SimulatedSecondaryClient::show(const std::string& placement,
                                    std::shared_ptr<SecondaryShowListener> listener) {
  NetworkConfig& cfg = NetworkConfig::of(w_);
  AdFormat f = cfg.placement(placement).value_or(AdFormat::Interstitial);
  adLine(w_, f, AdTier::Secondary, "show", placement);
  Placement& p = placements_[placement];
  if (!p.ready)
    return failShow(placement, f, listener, SecondaryError::NotReady, "The placement has no ad loaded.");
  // This failure uses the ad up, so another show() without a new load reports NotReady. The clash
  // with another ad, tested next, leaves ready set, and the show can be tried again.
  if (p.showFails) {
    p.ready = false;
    return failShow(placement, f, listener, SecondaryError::InternalError, "The video could not be played.");
  }
  if (screen_.fullScreenUp())
    return failShow(placement, f, listener, SecondaryError::InternalError,
                    "Another ad is already on screen.");
  // Cleared before the screen is posted, so a second show() in the meantime gets NotReady.
  p.ready = false;
  const bool rewarded = f == AdFormat::Rewarded;
  // Closing an interstitial video before it has played through counts as skipping it.
  const double playTime = cfg.rewardSeconds;
  // Play time counts from this call, not from the moment the posted screen appears.
  const double shownAt = w_.clock().realTime;
  w_.post([this, placement, f, listener, rewarded, playTime, shownAt] {
    AdScreen::FullScreenContent content{f, AdTier::Secondary, placement, rewarded ? playTime : 0};
    screen_.showFullScreen(
        content,
        [this, placement, f, listener] {
          net_.at(w_.clock().realTime, [this, placement, f, listener] {
            adLine(w_, f, AdTier::Secondary, "clicked", placement);
            if (listener) listener->OnSecondaryShowClick(placement);
          });
        },
        [this, placement, f, listener, rewarded, playTime, shownAt](bool earned) {
          // A rewarded ad goes by the flag the screen passes, others by the clock. With playTime 5
          // and shownAt 10, closing at 15 is Completed and at 14 Skipped; the 1e-6 keeps a
          // rounding error from turning a close at 15 into a skip.
          bool watched = rewarded ? earned : w_.clock().realTime + 1e-6 >= shownAt + playTime;
          ShowCompletion state = watched ? ShowCompletion::Completed : ShowCompletion::Skipped;
          net_.at(w_.clock().realTime, [this, placement, f, listener, state] {
            adLine(w_, f, AdTier::Secondary, "complete", placement, "state",
                   state == ShowCompletion::Completed ? "completed" : "skipped");
            if (listener) listener->OnSecondaryShowComplete(placement, state);
          });
        });
    net_.at(w_.clock().realTime, [this, placement, f, listener] {
      adLine(w_, f, AdTier::Secondary, "started", placement);
      if (listener) listener->OnSecondaryShowStart(placement);
    });
  });
}

}  // namespace game
