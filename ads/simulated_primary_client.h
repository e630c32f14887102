// The primary network as this game simulates it: loads answer after their latency as content/config/ads.json
// (or the driver) says, full-screen ads cover the game with a marked test ad, banners are drawn at their
// positions, and every callback comes on the network thread.
#pragma once

#include <memory>
#include <vector>

#include "ads/ad_screen.h"
#include "ads/network_config.h"
#include "ads/network_thread.h"
#include "ads/primary_ad_client.h"
#include "ads/simulated_consent.h"
#include "engine/world.h"

namespace game {

class SimulatedPrimaryClient : public PrimaryAdClient {
 public:
  SimulatedPrimaryClient(engine::World& w, NetworkThread& net, AdScreen& screen, SimulatedConsent& consent);

  void initialize(std::function<void()> onComplete) override;
  void load(AdFormat format, const std::string& unit, FullScreenLoaded done) override;
  std::shared_ptr<BannerView> createBanner(const std::string& unit, BannerSize size,
                                           saveADPos position) override;
  void runOnMainThread(std::function<void()> action) override { w_.post(std::move(action)); }
  ConsentService& consent() override { return consent_; }

  // What a request is answered with now: the row of its unit, or an error for a unit this network does not
  // know or a device without a network.
  struct Answer {
    AdTier tier = AdTier::High;
    NetworkRow row;
    std::optional<AdError> error;  // set when the load fails
  };
  Answer answer(AdFormat format, const std::string& unit);
  std::string nextResponse(const std::string& unit);
  // The request's `load` line, as the consent the network holds now lets it go out.
  void requestLine(AdFormat format, AdTier tier, const std::string& unit);

  engine::World& world() { return w_; }
  NetworkThread& net() { return net_; }
  AdScreen& screen() { return screen_; }

 private:
  engine::World& w_;
  NetworkThread& net_;
  AdScreen& screen_;
  SimulatedConsent& consent_;
  int responses_ = 0;
};

}  // namespace game
