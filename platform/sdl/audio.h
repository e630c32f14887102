// Plays sound objects through SDL_mixer, from clips our synthesiser renders on a worker thread at start-up.
#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/clip_library.h"
#include "engine/services.h"

namespace sdlfront {

class MixerAudio : public engine::AudioDevice {
 public:
  explicit MixerAudio(const std::string& contentDir);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;
  bool ok() const { return open_; }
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

 private:
  Mix_Chunk* chunk(const std::string& clip);
  // 44.1 kHz mono samples of a clip, or empty when it has no readable recipe.
  static std::vector<int16_t> render(engine::ClipLibrary& clips, const std::string& clip);
  void renderAll(std::vector<std::string> names);

  std::string soundsDir_;
  engine::ClipLibrary clips_;  // main thread only
  bool open_ = false;
  struct Rendered {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> pcm;  // the chunk points into this
  };
  std::mutex renderedMutex_;  // the worker adds clips while the game plays others
  std::unordered_map<std::string, Rendered> rendered_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
  std::unordered_map<uint64_t, int> channelOf_;  // sound object -> mixer channel
};

}  // namespace sdlfront
