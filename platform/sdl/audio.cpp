#include "platform/sdl/audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/object.h"

namespace sdlfront {

namespace {
uint64_t key(const engine::GameObject& o) { return (uint64_t(o.id.index) << 32) | o.id.gen; }
}  // namespace

namespace {

// The sound library chatters on stderr while it looks for a device; its findings are kept to one line of ours.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Mono: every clip is a mono effect or tune, and a mono chunk is half the memory.
bool openDevice() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

MixerAudio::MixerAudio(const std::string& contentDir)
    : soundsDir_(contentDir + "/sounds"), clips_(soundsDir_) {
  if (!openDevice()) {
    std::fprintf(stderr, "coolfix: no audio device, playing silent\n");
    return;
  }
  Mix_AllocateChannels(24);
  open_ = true;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(soundsDir_, ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(a != "bgS", a) < std::make_pair(b != "bgS", b);
  });
  worker_ = std::thread([this, names = std::move(names)]() mutable { renderAll(std::move(names)); });
}

MixerAudio::~MixerAudio() {
  stopping_ = true;
  if (worker_.joinable()) worker_.join();
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, r] : rendered_)
    if (r.chunk) Mix_FreeChunk(r.chunk);
  Mix_CloseAudio();
}

std::vector<int16_t> MixerAudio::render(engine::ClipLibrary& clips, const std::string& clip) {
  const engine::SoundRecipe* recipe = clips.recipe(clip);
  if (!recipe) return {};
  engine::Clip c = engine::synthesize(*recipe, 1);
  // The mixer runs mono at 44.1 kHz: a clip already in that form is taken as it is, others are mixed down
  // and resampled (linear is plenty for these tones).
  if (c.channels == 1 && c.sampleRate == 44100) return std::move(c.samples);
  const size_t inFrames = c.samples.size() / size_t(c.channels);
  const double step = double(c.sampleRate) / 44100.0;
  const size_t outFrames = inFrames == 0 ? 0 : size_t(double(inFrames - 1) / step) + 1;
  std::vector<int16_t> pcm(outFrames);
  auto frame = [&](size_t i) {
    double sum = 0;
    for (int ch = 0; ch < c.channels; ++ch) sum += c.samples[i * size_t(c.channels) + size_t(ch)];
    return sum / c.channels;
  };
  for (size_t i = 0; i < outFrames; ++i) {
    double at = double(i) * step;
    size_t a0 = size_t(at), b0 = std::min(a0 + 1, inFrames - 1);
    double f = at - double(a0), va = frame(a0), vb = frame(b0);
    pcm[i] = int16_t(va + (vb - va) * f);
  }
  return pcm;
}

// The music first: it is the longest to make and the main menu wants it six seconds in.
void MixerAudio::renderAll(std::vector<std::string> names) {
  engine::ClipLibrary clips(soundsDir_);
  for (const auto& name : names) {
    if (stopping_) return;
    {
      std::lock_guard lock(renderedMutex_);
      if (rendered_.count(name)) continue;
    }
    std::vector<int16_t> pcm = render(clips, name);
    std::lock_guard lock(renderedMutex_);
    if (rendered_.count(name)) continue;
    Rendered& r = rendered_[name];
    r.pcm = std::move(pcm);
    if (!r.pcm.empty())
      r.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(r.pcm.data()), Uint32(r.pcm.size() * sizeof(int16_t)));
  }
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  {
    std::lock_guard lock(renderedMutex_);
    auto it = rendered_.find(clip);
    if (it != rendered_.end()) return it->second.chunk;
  }
  // Not made yet (or not in the folder's list): make it now, on this thread.
  std::vector<int16_t> pcm = render(clips_, clip);
  std::lock_guard lock(renderedMutex_);
  auto [it, fresh] = rendered_.try_emplace(clip);
  if (fresh) {
    it->second.pcm = std::move(pcm);
    if (!it->second.pcm.empty())
      it->second.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(it->second.pcm.data()),
                                           Uint32(it->second.pcm.size() * sizeof(int16_t)));
  }
  return it->second.chunk;
}

void MixerAudio::play(const engine::GameObject& source) {
  if (!open_) return;
  const auto& s = source.sound;
  if (!s) return;
  Mix_Chunk* c = chunk(s->clip);
  if (!c) return;
  stop(source);
  int ch = Mix_PlayChannel(-1, c, s->loop ? -1 : 0);
  if (ch < 0) return;
  Mix_Volume(ch, int(std::clamp(s->volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  channelOf_[key(source)] = ch;
}

void MixerAudio::stop(const engine::GameObject& source) {
  if (!open_) return;
  auto it = channelOf_.find(key(source));
  if (it == channelOf_.end()) return;
  Mix_HaltChannel(it->second);
  channelOf_.erase(it);
}

void MixerAudio::pauseAll(bool paused) {
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace sdlfront
