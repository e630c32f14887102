// What the game asks of the device it runs on: the saved store, platform flags, opening a URL, quitting.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/persistent_store.h"
#include "engine/services.h"
#include "engine/trace.h"

namespace engine {

// Recorded platform flags that the game sets and tests read back.
struct PlatformFlags {
  std::string orientation = "LandscapeLeft";
  bool fullScreen = false;
  int sleepTimeout = 0;
  bool cursorVisible = true;
  Reachability reachability = Reachability::Wifi;
  bool quitRequested = false;
};

class Device {
 public:
  Device(std::unique_ptr<PersistentStore> store, Trace& trace);

  // The persistent store; writes are traced and made durable at the end of the frame.
  PersistentStore& prefs() { return *store_; }
  // Makes the frame's writes durable; false (and remembered) when they could not be written.
  bool save();
  // The last save of a run: waits a while for another program's lock, and looks for a lost file.
  bool saveAtClose();
  // Frames in a row whose save failed: the first of them says so.
  int failuresInARow() const { return failuresInARow_; }
  // Whether a save has failed in this run, even if a later one caught up.
  bool saveEverFailed() const { return saveFailed_; }
  int getInt(std::string_view key) { return store_->getInt(key); }
  std::string getString(std::string_view key) { return store_->getString(key); }
  void setInt(std::string_view key, int v);
  void setString(std::string_view key, std::string_view v);

  PlatformFlags& flags() { return flags_; }
  void openUrl(std::string_view url);
  const std::string& lastUrl() const { return lastUrl_; }
  void setUrlHook(std::function<void(std::string_view)> f) { urlHook_ = std::move(f); }
  void quit();

  void setAnalytics(AnalyticsClient* a) { analytics_ = a; }
  AnalyticsClient* analytics() { return analytics_; }

 private:
  std::unique_ptr<PersistentStore> store_;
  Trace& trace_;
  PlatformFlags flags_;
  std::string lastUrl_;
  bool saveFailed_ = false;
  int failuresInARow_ = 0;
  std::function<void(std::string_view)> urlHook_;
  AnalyticsClient* analytics_ = nullptr;
};

}  // namespace engine
