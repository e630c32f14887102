#include "platform/sdl/audio.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/object.h"
#include "platform/sdl/background_job.h"
#include "platform/sdl/soft_limit.h"

namespace sdlfront {

namespace {

uint64_t key(const engine::GameObject& o) {
  return (uint64_t(o.id.index) << 32) | o.id.gen;
}

// ALSA reports a missing card on stderr in nine lines of its own; ours says it in one. Its handler is set
// through the library SDL already loaded, so nothing else of the process's stderr is touched.
#ifdef __linux__
void noAlsaReport(const char*, int, const char*, int, const char*, ...) {}
#endif

void quietAlsa() {
#ifdef __linux__
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&noAlsaReport);
  dlclose(alsa);
#endif
}

}  // namespace

DeviceAudio::DeviceAudio(const std::string& contentDir)
    : soundsDir_(contentDir + "/sounds"), clips_(soundsDir_) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(soundsDir_, ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(a != "bgS", a) < std::make_pair(b != "bgS", b);
  });
  // With no threads (the browser) the device opens now and the clips are made between frames, or when played.
  if constexpr (!HAS_THREADS) {
    if (openDevice()) toMake_.assign(names.rbegin(), names.rend());
    return;
  }
  // Finding a device can take a tenth of a second with none there: the window does not wait for it. Sounds
  // played before it opens start when it does.
  worker_ = std::thread([this, names = std::move(names)]() mutable {
    if (openDevice()) renderAll(std::move(names));
  });
}

// Mono: every clip is a mono effect or tune; SDL converts for a device that wants another layout.
bool DeviceAudio::openDevice() {
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    silent_ = true;
    std::fprintf(stderr, "coolfix: no audio device, playing silent\n");
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &DeviceAudio::callback;
  want.userdata = this;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    silent_ = true;
    std::fprintf(stderr, "coolfix: no audio device, playing silent\n");
    return false;
  }
  device_ = device;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

DeviceAudio::~DeviceAudio() {
  stopping_ = true;
  if (worker_.joinable()) worker_.join();
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<int16_t> DeviceAudio::render(engine::ClipLibrary& clips, const std::string& clip) {
  const engine::SoundRecipe* recipe = clips.recipe(clip);
  if (!recipe) return {};
  engine::Clip c = engine::synthesize(*recipe, 1);
  // The device runs mono at 44.1 kHz: a clip already in that form is taken as it is, others are mixed down
  // and resampled (linear is plenty for these tones).
  if (c.channels == 1 && c.sampleRate == RATE) return std::move(c.samples);
  const size_t inFrames = c.samples.size() / size_t(c.channels);
  const double step = double(c.sampleRate) / double(RATE);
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
void DeviceAudio::renderAll(std::vector<std::string> names) {
  engine::ClipLibrary clips(soundsDir_);
  for (const auto& name : names) {
    if (stopping_) return;
    {
      std::lock_guard lock(renderedMutex_);
      if (rendered_.count(name)) continue;
    }
    std::vector<int16_t> pcm = render(clips, name);
    std::lock_guard lock(renderedMutex_);
    rendered_.try_emplace(name, std::move(pcm));
  }
}

void DeviceAudio::makeSome(double budgetMs) {
  const auto start = std::chrono::steady_clock::now();
  while (!toMake_.empty()) {
    clip(toMake_.back());
    toMake_.pop_back();
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
        budgetMs)
      return;
  }
}

const std::vector<int16_t>* DeviceAudio::clip(const std::string& name) {
  {
    std::lock_guard lock(renderedMutex_);
    auto it = rendered_.find(name);
    if (it != rendered_.end()) return it->second.empty() ? nullptr : &it->second;
  }
  // Not made yet (or not in the folder's list): make it now, on this thread.
  std::vector<int16_t> pcm = render(clips_, name);
  std::lock_guard lock(renderedMutex_);
  auto it = rendered_.try_emplace(name, std::move(pcm)).first;
  return it->second.empty() ? nullptr : &it->second;
}

void DeviceAudio::callback(void* self, Uint8* stream, int len) {
  static_cast<DeviceAudio*>(self)->mix(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t)));
}

// Each channel is added at its volume into a wider sum, which the soft knee brings back into 16 bits.
void DeviceAudio::mix(int16_t* out, int samples) {
  std::fill(out, out + samples, int16_t(0));
  std::lock_guard lock(channelsMutex_);
  if (paused_) return;
  for (int from = 0; from < samples; from += int(sum_.size())) {
    const int part = std::min(samples - from, int(sum_.size()));
    std::fill(sum_.begin(), sum_.begin() + part, 0);
    for (Channel& c : channels_) {
      int done = 0;
      while (c.pcm && done < part) {
        const size_t left = c.pcm->size() - c.at;
        const int n = int(std::min<size_t>(left, size_t(part - done)));
        addScaled(sum_.data() + done, c.pcm->data() + c.at, n, c.volume);
        done += n, c.at += size_t(n);
        if (c.at < c.pcm->size()) break;
        if (c.loop)
          c.at = 0;
        else
          c = Channel{};
      }
    }
    softLimit(sum_.data(), out + from, part);
  }
}

void DeviceAudio::play(const engine::GameObject& source) {
  if (silent()) return;
  const auto& s = source.sound;
  if (!s) return;
  const std::vector<int16_t>* pcm = clip(s->clip);
  if (!pcm) return;
  stop(source);
  std::lock_guard lock(channelsMutex_);
  // The first free channel; with every one busy the sound is not heard, as with a full mixer.
  for (Channel& c : channels_) {
    if (c.pcm) continue;
    c = Channel{pcm, 0, s->loop, int(std::clamp(s->volume, 0.f, 1.f) * VOLUME_MAX), key(source)};
    break;
  }
}

void DeviceAudio::stop(const engine::GameObject& source) {
  std::lock_guard lock(channelsMutex_);
  for (Channel& c : channels_)
    if (c.pcm && c.source == key(source)) c = Channel{};
}

// Paused channels keep their place, as the device plays silence.
void DeviceAudio::pauseAll(bool paused) {
  std::lock_guard lock(channelsMutex_);
  paused_ = paused;
}

}  // namespace sdlfront
