// What the ad manager asks of the primary ad network: initialisation, full-screen ads loaded by unit, banner
// views at a screen position, their events, the hop to the main thread and the consent service. A real SDK's
// adapter or the simulated network stands behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_position.h"

namespace game {

class ConsentService;

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner, MediumRectangle };

// The format's name in configuration and in the trace: "interstitial", "rewarded-interstitial", ...
std::string_view formatName(AdFormat f);
bool isFullScreen(AdFormat f);

struct AdError {
  int code = 0;
  std::string message;
  std::string domain;
  // The error as the game writes it into its texts.
  std::string text() const;
};

struct AdReward {
  double amount = 0;
  std::string type;
};

// An ad's handlers, bound by its owner before it is shown; the client calls them on a thread of its own.
struct FullScreenEvents {
  std::function<void(int64_t value, const std::string& currency)> onPaid;
  std::function<void()> onImpression, onClicked, onOpened, onClosed;
  std::function<void(const AdError&)> onFailedToOpen;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool canShow() const = 0;
  // Main thread. A rewarded format calls onReward, on the client's thread, once the reward is earned.
  virtual void show(std::function<void(const AdReward&)> onReward = {}) = 0;
  virtual void destroy() = 0;
  virtual std::string responseInfo() const = 0;
  FullScreenEvents events;
};

// A load's completion, on the client's thread: the ad, or the error (both null is the client's own fault).
using FullScreenLoaded = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;

struct BannerEvents {
  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onFailedToLoad;
  std::function<void(int64_t value, const std::string& currency)> onPaid;
  std::function<void()> onImpression, onClicked, onOpened, onClosed;
};

enum class BannerSize { Standard, MediumRectangle };

// A banner view: created hidden or shown at a position, loaded with a new ad request, refreshed by the
// client.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void setPosition(saveADPos p) = 0;
  virtual void destroy() = 0;
  virtual std::string responseInfo() const = 0;
  BannerEvents events;  // bound before load()
};

class PrimaryAdClient {
 public:
  virtual ~PrimaryAdClient() = default;
  // The completion runs on the client's thread; the adapters' status it would carry is not needed by the
  // game.
  virtual void initialize(std::function<void()> onComplete) = 0;
  // Interstitial, rewarded, rewarded interstitial and app-open ads, each with a new empty ad request.
  virtual void load(AdFormat format, const std::string& unit, FullScreenLoaded done) = 0;
  virtual std::shared_ptr<BannerView> createBanner(const std::string& unit, BannerSize size,
                                                   saveADPos position) = 0;
  // Runs the action on the main thread at the next frame.
  virtual void runOnMainThread(std::function<void()> action) = 0;
  virtual ConsentService& consent() = 0;
};

}  // namespace game
