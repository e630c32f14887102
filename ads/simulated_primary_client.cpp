/*
 * Simulates the primary network's full-screen ads and banners. A load first asks answer() for the
 * configured row or an error, then queues the result on the network thread after that row's
 * latency, so a later change of configuration does not touch a request already made. Showing a
 * full-screen ad posts to the main thread to bring up its screen, and the events return through
 * the network thread. Queued functions hold a shared pointer to their ad or view, which keeps it
 * alive until they have run; the client itself is held by reference and must outlive them.
 */
#include "ads/simulated_primary_client.h"

#include "ads/ad_trace.h"

namespace game {

namespace {

constexpr const char* DOMAIN = "coolfix.ads";

AdError noFill() {
  return {3, "No fill.", DOMAIN};
}
AdError networkError() {
  return {2, "Network error.", DOMAIN};
}
AdError openError(const char* why) {
  return {4, why, DOMAIN};
}

// A full-screen ad the simulated network served: shown once, then used up.
class SimulatedFullScreenAd : public FullScreenAd,
                              public std::enable_shared_from_this<SimulatedFullScreenAd> {
 public:
  SimulatedFullScreenAd(SimulatedPrimaryClient& c, AdFormat f, AdTier t, std::string unit, bool failsToOpen,
                        std::string response)
      : c_(c),
        format_(f),
        tier_(t),
        unit_(std::move(unit)),
        failsToOpen_(failsToOpen),
        response_(std::move(response)) {}

  // Nothing clears either flag, so an ad object that was shown or destroyed stays unusable.
  bool canShow() const override { return !shown_ && !destroyed_; }
  std::string responseInfo() const override { return response_; }
  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    adLine(c_.world(), format_, tier_, "destroy", unit_);
  }

  void show(std::function<void(const AdReward&)> onReward) override {
    engine::World& w = c_.world();
    adLine(w, format_, tier_, "show", unit_);
    auto self = shared_from_this();
    const char* why = nullptr;
    // The first test that applies gives the message. An ad set to fail says on the first call that
    // it could not be shown and on the second that it was already shown. A clash with another ad
    // leaves shown_ false, so the same ad can be tried again later.
    if (!canShow())
      why = "The ad has already been shown.";
    else if (failsToOpen_)
      why = "The ad could not be shown.";
    else if (c_.screen().fullScreenUp())
      why = "Another ad is already on screen.";
    // An ad that failed to open is used up, as one that was shown.
    if (failsToOpen_) shown_ = true;
    if (why) {
      AdError e = openError(why);
      c_.net().at(w.clock().realTime, [self, e] {
        adLine(self->c_.world(), self->format_, self->tier_, "open-failed", self->unit_, "error", e.message);
        if (self->events.onFailedToOpen) self->events.onFailedToOpen(e);
      });
      return;
    }
    // Set here and not in present(), so a second show() before the next frame is refused.
    shown_ = true;
    // The ad's screen comes up at the next frame, as another activity would.
    c_.runOnMainThread(
        [self, onReward = std::move(onReward)]() mutable { self->present(std::move(onReward)); });
  }

 private:
  bool rewarded() const { return format_ == AdFormat::Rewarded || format_ == AdFormat::RewardedInterstitial; }

  void present(std::function<void(const AdReward&)> onReward) {
    engine::World& w = c_.world();
    NetworkConfig& cfg = NetworkConfig::of(w);
    auto self = shared_from_this();
    AdScreen::FullScreenContent content{format_, tier_, unit_, rewarded() ? cfg.rewardSeconds : 0};
    c_.screen().showFullScreen(
        content,
        [self] {
          self->c_.net().at(self->c_.world().clock().realTime, [self] {
            adLine(self->c_.world(), self->format_, self->tier_, "clicked", self->unit_);
            if (self->events.onClicked) self->events.onClicked();
          });
        },
        [self](bool) {
          self->c_.net().at(self->c_.world().clock().realTime, [self] {
            adLine(self->c_.world(), self->format_, self->tier_, "closed", self->unit_);
            if (self->events.onClosed) self->events.onClosed();
          });
        });
    // Revenue and currency are read now and copied, so the paid event reports the configuration of
    // the moment the ad came up.
    const int64_t micros = cfg.revenueMicros(format_);
    const std::string currency = cfg.currency;
    // One queued function raises these events, which fixes their order: opened, impression, paid.
    c_.net().at(w.clock().realTime, [self, micros, currency] {
      engine::World& world = self->c_.world();
      adLine(world, self->format_, self->tier_, "opened", self->unit_);
      if (self->events.onOpened) self->events.onOpened();
      adLine(world, self->format_, self->tier_, "impression", self->unit_);
      if (self->events.onImpression) self->events.onImpression();
      if (self->events.onPaid) self->events.onPaid(micros, currency);
    });
    // The reward is timed from the presentation: with rewardSeconds at 5, an ad put up at 20 s
    // pays at 25 s.
    if (rewarded() && onReward) {
      c_.net().at(w.clock().realTime + cfg.rewardSeconds, [self, onReward = std::move(onReward)] {
        adLine(self->c_.world(), self->format_, self->tier_, "reward", self->unit_);
        onReward(AdReward{10, "coins"});
      });
    }
  }

  SimulatedPrimaryClient& c_;
  AdFormat format_;
  AdTier tier_;
  std::string unit_;
  bool failsToOpen_;
  std::string response_;
  bool shown_ = false, destroyed_ = false;
};

// A banner view: loads hidden or shown, refreshes while it lives, counts an impression once each ad is seen.
class SimulatedBannerView : public BannerView, public std::enable_shared_from_this<SimulatedBannerView> {
 public:
  SimulatedBannerView(SimulatedPrimaryClient& c, AdFormat f, std::string unit, saveADPos position)
      : c_(c), format_(f), unit_(std::move(unit)), position_(position) {
    // A unit missing from the configuration still gets a view, traced as Medium; its loads then
    // fail in answer().
    const UnitInfo* info = NetworkConfig::of(c_.world()).unit(unit_);
    tier_ = info ? info->tier : AdTier::Medium;
    screenId_ = c_.screen().addBanner(unit_, format_, tier_, position_);
    visible_ = true;
  }

  void load() override {
    if (destroyed_) return;
    c_.requestLine(format_, tier_, unit_);
    request();
  }
  void show() override {
    if (destroyed_) return;
    visible_ = true;
    adLine(c_.world(), format_, tier_, "show", unit_, "position", positionName(position_));
    redraw();
  }
  void hide() override {
    if (destroyed_) return;
    visible_ = false;
    adLine(c_.world(), format_, tier_, "hide", unit_);
    redraw();
  }
  void setPosition(saveADPos p) override {
    // Moving to the same place is skipped, so it leaves no trace line and causes no redraw.
    if (destroyed_ || p == position_) return;
    position_ = p;
    adLine(c_.world(), format_, tier_, "move", unit_, "position", positionName(p));
    redraw();
  }
  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    adLine(c_.world(), format_, tier_, "destroy", unit_);
    c_.screen().removeBanner(screenId_);
  }
  std::string responseInfo() const override { return response_; }

 private:
  // Any thread: the request goes out now and is answered after the row's latency.
  void request() {
    // The outcome is fixed at this point, and only a request that fills uses up a response number.
    SimulatedPrimaryClient::Answer a = c_.answer(format_, unit_);
    auto self = shared_from_this();
    const int seq = ++requests_;
    std::string response = a.error ? std::string() : c_.nextResponse(unit_);
    const bool fills = !a.error;
    const AdError error = a.error.value_or(AdError{});
    c_.net().at(c_.world().clock().realTime + a.row.latency, [self, seq, fills, error, response] {
      // Only the newest request counts. If load() is first called twice before an answer, the
      // first request carries 1 while requests_ is 2, so its answer is dropped without an event.
      if (self->destroyed_ || seq != self->requests_) return;
      self->answered(fills, error, response);
    });
  }

  // Network thread.
  void answered(bool fills, const AdError& error, const std::string& response) {
    engine::World& w = c_.world();
    auto self = shared_from_this();
    if (fills) {
      // Stored before onLoaded runs, so a handler that asks for responseInfo() gets the new ad's.
      response_ = response;
      adLine(w, format_, tier_, "loaded", unit_);
      if (events.onLoaded) events.onLoaded();
      // The drawing state is changed on the main thread. Clearing seen_ lets a refreshed ad count
      // its own impression.
      c_.runOnMainThread([self] {
        self->filled_ = true;
        self->seen_ = false;
        self->redraw();
      });
    } else {
      // filled_ is left alone, so after a failed refresh the view still counts as holding the
      // earlier ad.
      adLine(w, format_, tier_, "load-failed", unit_, "error", error.message);
      if (events.onFailedToLoad) events.onFailedToLoad(error);
    }
    // A view refreshes once it has shown an ad; one that never filled waits for a new load.
    everFilled_ = everFilled_ || fills;
    double refresh = NetworkConfig::of(w).bannerRefresh;
    // A bannerRefresh of 0 or less turns refreshing off. Otherwise an accepted answer schedules
    // the next request, even a failed one once an ad has filled: with 30 s set, an answer at 12 s
    // leads to a refresh at 42 s. The timer also holds the view, so one its owner drops without
    // destroy() goes on refreshing.
    if (refresh > 0 && everFilled_)
      c_.net().at(w.clock().realTime + refresh, [self] {
        if (!self->destroyed_) self->refresh();
      });
  }

  // Goes to request() directly, so a refresh is traced as such and writes no load line.
  void refresh() {
    adLine(c_.world(), format_, tier_, "refresh", unit_);
    request();
  }

  // Main thread: the view as it stands now, and its impression the first time its ad is seen.
  void redraw() {
    c_.screen().setBanner(screenId_, visible_, filled_, position_);
    // A banner that fills while hidden earns nothing yet; show() comes back here and raises the
    // impression then. Later calls for the same ad stop at seen_.
    if (!visible_ || !filled_ || seen_) return;
    seen_ = true;
    auto self = shared_from_this();
    NetworkConfig& cfg = NetworkConfig::of(c_.world());
    const int64_t micros = cfg.revenueMicros(format_);
    const std::string currency = cfg.currency;
    c_.net().at(c_.world().clock().realTime, [self, micros, currency] {
      adLine(self->c_.world(), self->format_, self->tier_, "impression", self->unit_);
      if (self->events.onImpression) self->events.onImpression();
      if (self->events.onPaid) self->events.onPaid(micros, currency);
    });
  }

  SimulatedPrimaryClient& c_;
  AdFormat format_;
  AdTier tier_ = AdTier::Medium;
  std::string unit_;
  saveADPos position_;
  int screenId_ = 0;
  int requests_ = 0;
  std::string response_;
  bool visible_ = true, filled_ = false, seen_ = false, destroyed_ = false;
  bool everFilled_ = false;  // network thread
};

}  // namespace

SimulatedPrimaryClient::SimulatedPrimaryClient(engine::World& w, NetworkThread& net, AdScreen& screen,
                                               SimulatedConsent& consent)
    : w_(w), net_(net), screen_(screen), consent_(consent) {}

// A unit of the wrong format is refused like an unknown one, before the network is looked at, and
// leaves the default tier and row in place. OpenFail sets no error: the load succeeds and a
// full-screen ad fails only at its show().
SimulatedPrimaryClient::Answer SimulatedPrimaryClient::answer(AdFormat format, const std::string& unit) {
  NetworkConfig& cfg = NetworkConfig::of(w_);
  Answer a;
  const UnitInfo* info = cfg.unit(unit);
  if (!info || info->format != format) {
    a.error = AdError{
        1, "Invalid ad unit " + unit + " for a " + std::string(formatName(format)) + " request.", DOMAIN};
    return a;
  }
  a.tier = info->tier;
  a.row = cfg.row(format, info->tier);
  if (w_.device().flags().reachability == engine::Reachability::None)
    a.error = networkError();
  else if (a.row.outcome == Outcome::NoFill)
    a.error = noFill();
  else if (a.row.outcome == Outcome::Error)
    a.error = networkError();
  return a;
}

std::string SimulatedPrimaryClient::nextResponse(const std::string& unit) {
  return "ResponseId: coolfix-" + std::to_string(++responses_) + ", Adapter: simulated, Unit: " + unit;
}

void SimulatedPrimaryClient::requestLine(AdFormat format, AdTier tier, const std::string& unit) {
  loadLine(w_, format, tier, unit, consent_.allowsPersonalisedAds());
}

void SimulatedPrimaryClient::initialize(std::function<void()> onComplete) {
  serviceLine(w_, "primary", "initialise");
  engine::World* w = &w_;
  net_.at(w_.clock().realTime + NetworkConfig::of(w_).primaryInit, [w, onComplete = std::move(onComplete)] {
    serviceLine(*w, "primary", "initialised");
    if (onComplete) onComplete();
  });
}

void SimulatedPrimaryClient::load(AdFormat format, const std::string& unit, FullScreenLoaded done) {
  Answer a = answer(format, unit);
  requestLine(format, a.tier, unit);
  std::shared_ptr<FullScreenAd> ad;
  if (!a.error)
    ad = std::make_shared<SimulatedFullScreenAd>(*this, format, a.tier, unit,
                                                 a.row.outcome == Outcome::OpenFail, nextResponse(unit));
  engine::World* w = &w_;
  net_.at(w_.clock().realTime + a.row.latency, [w, format, a, unit, ad, done = std::move(done)] {
    if (ad)
      adLine(*w, format, a.tier, "loaded", unit);
    else
      adLine(*w, format, a.tier, "load-failed", unit, "error", a.error->message);
    // The error pointer refers to the copy held by this function, so a handler must not keep it
    // past the call.
    if (done) done(ad, a.error ? &*a.error : nullptr);
  });
}

std::shared_ptr<BannerView> SimulatedPrimaryClient::createBanner(const std::string& unit, BannerSize size,
                                                                 saveADPos position) {
  // Rectangles are requested under a format of their own; other sizes go out as Banner.
  AdFormat f = size == BannerSize::MediumRectangle ? AdFormat::MediumRectangle : AdFormat::Banner;
  return std::make_shared<SimulatedBannerView>(*this, f, unit, position);
}

}  // namespace game
