// Asks the primary network's consent service for the user's consent, and shows its form when one is required.
// It runs on its own; the ad manager neither waits for it nor reads its answer.
#pragma once

#include <functional>
#include <memory>

#include "ads/consent_service.h"
#include "engine/behaviour.h"
#include "engine/behaviour_ref.h"

namespace game {

class GDPRManager : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(GDPRManager)
  void start() override;
  void LoadForm();

  std::shared_ptr<ConsentForm> _consentForm;

 private:
  ConsentService* service();
  // Completions come on the service's thread; their work runs on the main thread, if the manager is still
  // there.
  static void onMain(engine::World& w, engine::Ref<> me, std::function<void(GDPRManager&)> work);
  void formLoaded(std::shared_ptr<ConsentForm> form);
};

}  // namespace game
