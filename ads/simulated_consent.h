// The primary network's consent service as this game simulates it: the user's choice is kept in the store
// under "ConsentChoice", the form is an overlay with its two choices, and completions come on the network
// thread.
#pragma once

#include <atomic>
#include <memory>

#include "ads/ad_screen.h"
#include "ads/consent_service.h"
#include "ads/network_thread.h"
#include "engine/world.h"

namespace game {

class SimulatedConsent : public ConsentService {
 public:
  static constexpr std::string_view CHOICE_KEY = "ConsentChoice";  // 1 consented, 2 declined
  SimulatedConsent(engine::World& w, NetworkThread& net, AdScreen& screen)
      : w_(w), net_(net), screen_(screen) {}

  void requestInfoUpdate(const ConsentRequestParameters& params,
                         std::function<void(const FormError*)> done) override;
  bool isFormAvailable() const override { return formAvailable_; }
  ConsentStatus status() const override { return status_; }
  void loadForm(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> done) override;

  void choose(bool consented);  // the form's buttons
  // Any thread: whether requests may be personalised (the player consented, or no consent is asked).
  bool allowsPersonalisedAds() const { return personalised_.load(std::memory_order_acquire); }
  engine::World& world() { return w_; }
  NetworkThread& net() { return net_; }
  AdScreen& screen() { return screen_; }

 private:
  engine::World& w_;
  NetworkThread& net_;
  AdScreen& screen_;
  bool formAvailable_ = false;
  ConsentStatus status_ = ConsentStatus::Unknown;
  std::atomic<bool> personalised_{false};
};

}  // namespace game
