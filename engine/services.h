// The small interfaces through which the game reaches the platform.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct GameObject;

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void line(std::string_view json) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Seconds a clip lasts; the runtime stops one-shots after it.
  virtual float clipSeconds(std::string_view clip) = 0;
  // Why a clip cannot be made (its recipe missing or broken); empty when it can.
  virtual std::string clipError(std::string_view /*clip*/) { return {}; }
  virtual void play(const GameObject& source) = 0;
  virtual void stop(const GameObject& source) = 0;
  // The app went to the background or a full-screen view covers it: everything goes quiet until it returns.
  virtual void pauseAll(bool /*paused*/) {}
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void logEvent(std::string_view name) = 0;
};

enum class Reachability { None, Carrier, Wifi };

class World;

// An outside service that lives beside the game (a simulated ad network and its views): it acts at the frame
// boundary, before posted work runs, and once the frame's own work is done. Both run in covered frames too.
class FrameListener {
 public:
  virtual ~FrameListener() = default;
  virtual void frameBegin(World&) {}
  virtual void frameEnd(World&) {}
};

}  // namespace engine
