/*
 * Plays the consent service: an info update settles the status, a form can then be loaded and
 * shown, and the button pressed is stored for later updates. Each request reads its inputs, such
 * as reachability and the stored choice, when it is made and reports through the network thread
 * after consentLatency. loadForm looks at formAvailable_, which only a successful update sets, so
 * the update has to be answered first.
 */
#include "ads/simulated_consent.h"

#include "ads/ad_trace.h"
#include "ads/network_config.h"

namespace game {

namespace {

// One form as loaded; shown at most once at a time.
class SimulatedConsentForm : public ConsentForm {
 public:
  explicit SimulatedConsentForm(SimulatedConsent& service) : service_(service) {}
  void show(std::function<void(const FormError*)> dismissed) override {
    engine::World& w = service_.world();
    serviceLine(w, "consent", "form-show");
    // The callbacks hold the service and not the form, so the form object may be released while
    // its overlay is up; the service has to outlive both.
    SimulatedConsent* s = &service_;
    if (service_.screen().consentUp()) {
      service_.net().at(w.clock().realTime, [s, dismissed] {
        FormError e{7, "A consent form is already on screen."};
        serviceLine(s->world(), "consent", "form-failed");
        if (dismissed) dismissed(&e);
      });
      return;
    }
    service_.screen().showConsent([s, dismissed](bool consented) {
      // The choice is recorded before the dismissal is queued, so the caller finds the status
      // already Obtained.
      s->choose(consented);
      s->net().at(s->world().clock().realTime, [s, dismissed] {
        serviceLine(s->world(), "consent", "form-dismissed");
        if (dismissed) dismissed(nullptr);
      });
    });
  }

 private:
  SimulatedConsent& service_;
};

}  // namespace

void SimulatedConsent::requestInfoUpdate(const ConsentRequestParameters& params,
                                         std::function<void(const FormError*)> done) {
  (void)params;  // debug settings reach listed test devices only, and none is listed
  NetworkConfig& cfg = NetworkConfig::of(w_);
  serviceLine(w_, "consent", "update");
  const bool offline = w_.device().flags().reachability == engine::Reachability::None;
  const ConsentOutcome outcome = cfg.consent;
  const int choice = w_.device().getInt(CHOICE_KEY);
  net_.at(w_.clock().realTime + cfg.consentLatency, [this, offline, outcome, choice, done] {
    // A failed update returns early and leaves the status, the form's availability and the
    // personalisation flag as they were.
    if (offline || outcome == ConsentOutcome::Error) {
      FormError e{offline ? 2 : 1,
                  offline ? "No network connection." : "The consent information could not be updated."};
      serviceLine(w_, "consent", "update-failed", "error", e.message);
      if (done) done(&e);
      return;
    }
    // With Required configured, a stored choice of 0 gives Required and no personalisation, 1
    // gives Obtained with it, and 2 gives Obtained without it. With NotRequired the choice is
    // ignored and personalisation is allowed.
    formAvailable_ = outcome == ConsentOutcome::Required;
    status_ = !formAvailable_ ? ConsentStatus::NotRequired
              : choice        ? ConsentStatus::Obtained
                              : ConsentStatus::Required;
    serviceLine(w_, "consent", "updated", "status",
                status_ == ConsentStatus::Obtained   ? "obtained"
                : status_ == ConsentStatus::Required ? "required"
                                                     : "not-required");
    personalised_.store(status_ == ConsentStatus::NotRequired || choice == 1, std::memory_order_release);
    if (done) done(nullptr);
  });
}

void SimulatedConsent::loadForm(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> done) {
  serviceLine(w_, "consent", "form-load");
  const bool offline = w_.device().flags().reachability == engine::Reachability::None;
  // Taken at the call, so an update answered during the latency does not change this load.
  const bool available = formAvailable_;
  auto form = std::make_shared<SimulatedConsentForm>(*this);
  net_.at(w_.clock().realTime + NetworkConfig::of(w_).consentLatency, [this, offline, available, form, done] {
    if (offline || !available) {
      FormError e{offline ? 2 : 5, offline ? "No network connection." : "No consent form is available."};
      serviceLine(w_, "consent", "form-load-failed", "error", e.message);
      if (done) done(nullptr, &e);
      return;
    }
    serviceLine(w_, "consent", "form-loaded");
    if (done) done(form, nullptr);
  });
}

void SimulatedConsent::choose(bool consented) {
  w_.device().setInt(CHOICE_KEY, consented ? 1 : 2);
  status_ = ConsentStatus::Obtained;
  personalised_.store(consented, std::memory_order_release);
  serviceLine(w_, "consent", consented ? "consented" : "declined");
}

}  // namespace game
