// Plays sound objects through SDL's own audio device, mixing the clips our synthesiser renders on a worker
// thread at start-up: one callback, a few channels, no sound library beyond SDL.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/clip_library.h"
#include "engine/services.h"

namespace sdlfront {

class DeviceAudio : public engine::AudioDevice {
 public:
  explicit DeviceAudio(const std::string& contentDir);
  ~DeviceAudio() override;
  DeviceAudio(const DeviceAudio&) = delete;
  DeviceAudio& operator=(const DeviceAudio&) = delete;
  // True once the device is known to be missing: plays are dropped from then on.
  bool silent() const { return silent_; }
  float clipSeconds(std::string_view clip) override { return clips_.seconds(clip); }
  std::string clipError(std::string_view clip) override {
    std::string e;
    clips_.recipe(clip, &e);
    return e;
  }
  void play(const engine::GameObject& source) override;
  void stop(const engine::GameObject& source) override;
  // App to background: everything goes quiet, and comes back on return.
  void pauseAll(bool paused) override;
  // Where there is no thread to make the clips on (the browser): the main loop makes those not made yet for
  // about `budgetMs` between frames, the music first.
  void makeSome(double budgetMs);

 private:
  static constexpr int RATE = 44100;
  static constexpr int VOLUME_MAX = SDL_MIX_MAXVOLUME;
  // A clip playing: samples owned by rendered_, which never lets go of a clip while the device is open.
  struct Channel {
    const std::vector<int16_t>* pcm = nullptr;
    size_t at = 0;
    bool loop = false;
    int volume = VOLUME_MAX;
    uint64_t source = 0;  // the sound object playing it
  };
  const std::vector<int16_t>* clip(const std::string& name);
  // 44.1 kHz mono samples of a clip, or empty when it has no readable recipe.
  static std::vector<int16_t> render(engine::ClipLibrary& clips, const std::string& clip);
  void renderAll(std::vector<std::string> names);
  bool openDevice();
  static void callback(void* self, Uint8* stream, int len);
  void mix(int16_t* out, int samples);

  std::string soundsDir_;
  engine::ClipLibrary clips_;                 // main thread only
  std::atomic<SDL_AudioDeviceID> device_{0};  // set by the worker once it opens
  std::atomic<bool> silent_{false};
  std::mutex renderedMutex_;  // the worker adds clips while the game plays others
  std::unordered_map<std::string, std::vector<int16_t>> rendered_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
  std::vector<std::string> toMake_;  // with no worker, in the order it would have made them
  std::mutex channelsMutex_;         // the device's callback mixes them while the game starts and stops them
  std::array<Channel, 24> channels_;
  std::array<int32_t, 1024> sum_{};  // the callback's sum, a device buffer at a time, made once
  bool paused_ = false;
};

}  // namespace sdlfront
