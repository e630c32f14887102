// What the simulated networks put on the screen: a full-screen test ad that covers the game (which stands
// still under it), banner views at their positions (each holding its rect of the screen in the viewport's
// layout while it shows), and the consent form. Views are scene objects that
// outlive scene loads, pinned to the screen whatever the camera does, so the driver can print, expect and tap
// them by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_position.h"
#include "ads/network_config.h"
#include "engine/behaviour.h"
#include "engine/world.h"

namespace game {

class AdScreen : public engine::FrameListener {
 public:
  static constexpr std::string_view OVERLAY = "AdOverlay", CLOSE = "AdClose", COUNTDOWN = "AdCountdown";
  static constexpr std::string_view CONSENT_FORM = "ConsentForm", CONSENT_AGREE = "ConsentAgree",
                                    CONSENT_REFUSE = "ConsentRefuse";

  explicit AdScreen(engine::World& w);
  ~AdScreen() override;
  AdScreen(const AdScreen&) = delete;
  AdScreen& operator=(const AdScreen&) = delete;

  struct FullScreenContent {
    AdFormat format = AdFormat::Interstitial;
    AdTier tier = AdTier::High;
    std::string unit;
    double rewardAfter = 0;  // rewarded formats: seconds before the reward and the close; 0 closes at once
  };
  bool fullScreenUp() const { return full_.root.valid(); }
  // Main thread. The game stands still until the player closes it; onClose says whether the reward was
  // earned.
  void showFullScreen(const FullScreenContent& content, std::function<void()> onClick,
                      std::function<void(bool)> onClose);
  void clickFullScreen();
  void closeFullScreen();

  // A banner view's place on screen; it shows only while visible and holding an ad.
  int addBanner(const std::string& unit, AdFormat format, AdTier tier, saveADPos position);
  void setBanner(int id, bool visible, bool filled, saveADPos position);
  void removeBanner(int id);

  bool consentUp() const { return consent_.root.valid(); }
  // The game goes on under the form; its backdrop keeps taps off the game until a choice is made.
  void showConsent(std::function<void(bool consented)> onChoice);
  void chooseConsent(bool consented);

  void frameEnd(engine::World& w) override;

 private:
  struct FullScreen {
    engine::ObjectId root, close, countdown;
    double closeAt = 0;
    bool rewarded = false, earned = false;
    int shownSecond = -1;
    std::function<void()> onClick;
    std::function<void(bool)> onClose;
  };
  struct Banner {
    int id = 0;
    engine::ObjectId root;
    engine::Vec2 size;
    saveADPos position = saveADPos::Bottom;
    bool mrec = false;
  };
  struct Consent {
    engine::ObjectId root;
    std::function<void(bool)> onChoice;
  };
  void pin(engine::ObjectId root, engine::Vec2 anchor);
  void pin(engine::ObjectId root, engine::Vec2 anchor, engine::Vec2 centre, engine::Vec2 half);
  void updateCountdown();
  void openClose();
  static engine::Vec2 anchorOf(saveADPos p, engine::Vec2 size);
  void hold(const Banner& b, bool shown);

  engine::World& w_;
  FullScreen full_;
  std::vector<Banner> banners_;
  Consent consent_;
  int nextBanner_ = 0;
};

// The buttons of a full-screen test ad: its body (a click) and its close.
class TestAdView : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(TestAdView)
  std::span<const engine::StepEntry> steps() const override;
  void Click();
  void Close();
  AdScreen* screen = nullptr;
};

// The consent form's two choices; a tap beside them lands on the form and does nothing.
class ConsentFormView : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ConsentFormView)
  std::span<const engine::StepEntry> steps() const override;
  void Consent();
  void DoNotConsent();
  void Ignore() {}
  AdScreen* screen = nullptr;
};

}  // namespace game
