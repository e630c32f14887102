// The ad manager as the secondary network's listener. It is called on the network thread: the lines are
// written there, every change of state hops to the main thread. It holds the placements it compares, copied
// at start-up.
#pragma once

#include <string>
#include <vector>

#include "ads/secondary_ad_client.h"
#include "engine/behaviour_ref.h"
#include "engine/world.h"

namespace game {

class SecondaryListener : public SecondaryInitListener,
                          public SecondaryLoadListener,
                          public SecondaryShowListener {
 public:
  // A placement the manager serves, and the line a failed load of it adds (none: null).
  struct Placement {
    std::string id;
    const char* loadFailedLine = nullptr;
  };
  // The placements in the manager's order: the first that matches a placement answers for it.
  SecondaryListener(engine::World& w, engine::Ref<> manager, std::vector<Placement> placements)
      : w_(w), m_(manager), placements_(std::move(placements)) {}

  void OnInitializationComplete() override;
  void OnInitializationFailed(SecondaryError error, const std::string& message) override;
  void OnSecondaryAdLoaded(const std::string& placement) override;
  void OnSecondaryAdFailedToLoad(const std::string& placement, SecondaryError error,
                                 const std::string& message) override;
  void OnSecondaryShowFailure(const std::string& placement, SecondaryError error,
                              const std::string& message) override;
  void OnSecondaryShowStart(const std::string&) override {}
  void OnSecondaryShowClick(const std::string&) override {}
  void OnSecondaryShowComplete(const std::string& placement, ShowCompletion state) override;

 private:
  engine::World& w_;
  engine::Ref<> m_;
  std::vector<Placement> placements_;
};

}  // namespace game
