#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/object.h"

namespace sdlfront {

namespace {
uint64_t key(const engine::GameObject& o) { return (uint64_t(o.id.index) << 32) | o.id.gen; }
}  // namespace

MixerAudio::MixerAudio(const std::string& contentDir) : clips_(contentDir + "/sounds") {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SDL_Log("no audio: %s", SDL_GetError());
    return;
  }
  // Mono: every clip is a mono effect or tune, and a mono chunk is half the memory.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
    SDL_Log("no audio: %s", Mix_GetError());
    return;
  }
  Mix_AllocateChannels(24);
  open_ = true;
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, r] : rendered_)
    if (r.chunk) Mix_FreeChunk(r.chunk);
  Mix_CloseAudio();
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  auto it = rendered_.find(clip);
  if (it != rendered_.end()) return it->second.chunk;
  Rendered& r = rendered_[clip];
  const engine::SoundRecipe* recipe = clips_.recipe(clip);
  if (!recipe) return nullptr;
  engine::Clip c = engine::synthesize(*recipe, 1);
  // The mixer runs mono at 44.1 kHz: a clip already in that form is taken as it is, others are mixed down
  // and resampled (linear is plenty for these tones).
  const size_t inFrames = c.samples.size() / size_t(c.channels);
  if (c.channels == 1 && c.sampleRate == 44100) {
    r.pcm = std::move(c.samples);
  } else {
    const double step = double(c.sampleRate) / 44100.0;
    const size_t outFrames = inFrames == 0 ? 0 : size_t(double(inFrames - 1) / step) + 1;
    r.pcm.resize(outFrames);
    auto frame = [&](size_t i) {
      double sum = 0;
      for (int ch = 0; ch < c.channels; ++ch) sum += c.samples[i * size_t(c.channels) + size_t(ch)];
      return sum / c.channels;
    };
    for (size_t i = 0; i < outFrames; ++i) {
      double at = double(i) * step;
      size_t a0 = size_t(at), b0 = std::min(a0 + 1, inFrames - 1);
      double f = at - double(a0), va = frame(a0), vb = frame(b0);
      r.pcm[i] = int16_t(va + (vb - va) * f);
    }
  }
  r.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(r.pcm.data()), Uint32(r.pcm.size() * sizeof(int16_t)));
  return r.chunk;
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
