/*
 * Turns texts into SDL_ttf surfaces, at once through render or ahead of time in batches. A text
 * listed with want is rendered by renderWanted into ready_, then handed out once by take under the
 * string key built for it; adopt moves in what another object rendered. The process-wide lock
 * covers the font calls only: wanted_ and ready_ have none, so two threads must not use one
 * object's lists at once.
 */
#include "platform/sdl/text_pictures.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/sdl/art_units.h"
#include "platform/sdl/pixel_cast.h"

namespace sdlfront {

// A text taller than this is drawn scaled from it: rendered at any size asked, one line can take gigabytes.
constexpr int MAX_TEXT_PIXELS = 2048;

namespace {

const char* fontPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// The font library is one for the process: the scouts render their scenes' texts while the window draws its
// own.
std::mutex& fontLock() {
  static std::mutex m;
  return m;
}

}  // namespace

TextPictures::TextPictures() {
  std::lock_guard lock(fontLock());
  if (!TTF_WasInit()) TTF_Init();
}

TextPictures::~TextPictures() {
  {
    std::lock_guard lock(fontLock());
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  }
  for (auto& [k, r] : ready_) SDL_FreeSurface(r.surface);
}

void TextPictures::key(const engine::Text& t, float scale, std::string& key, int& px, int& wrap) {
  px = std::clamp(roundPixel(t.size * scale), 6, MAX_TEXT_PIXELS);
  // 0 means unwrapped; a positive wrap that comes to less than a pixel ends up there too.
  wrap = t.wrap > 0 ? std::max(0, toPixel(t.wrap * PX_PER_UNIT * scale)) : 0;
  // Built in place: the key is made every frame for every text drawn.
  key.clear();
  key += t.text;
  // A '|' inside the text does no harm, as the fields after it have a fixed form: "Play" at 45 px,
  // unwrapped and bold, gives "Play|45|0b".
  key += '|';
  key += std::to_string(px);
  key += '|';
  key += std::to_string(wrap);
  key += t.bold ? 'b' : 'r';
}

TTF_Font* TextPictures::font(int px, bool bold) {
  // Bold takes the odd numbers: 45 px is 90 regular, 91 bold.
  int key = px * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath(bold), px);
  if (!f) SDL_Log("font %s could not be opened: %s", fontPath(bold), TTF_GetError());
  // A failed open is kept as null, so it is neither retried nor logged again.
  fonts_[key] = f;
  return f;
}

SDL_Surface* TextPictures::render(const engine::Text& t, int px, int wrap) {
  std::lock_guard lock(fontLock());
  TTF_Font* f = font(px, t.bold);
  if (!f || t.text.empty()) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  return wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), white, static_cast<Uint32>(wrap))
                  : TTF_RenderUTF8_Blended(f, t.text.c_str(), white);
}

void TextPictures::want(const engine::Text& t, int px, int wrap, std::string key) {
  wanted_.push_back({std::move(key), t, px, wrap});
}

void TextPictures::renderWanted(int scene) {
  for (const Wanted& w : wanted_)
    if (!ready_.count(w.key))
      if (SDL_Surface* s = render(w.text, w.px, w.wrap)) ready_.emplace(w.key, Ready{s, scene});
  wanted_.clear();
}

SDL_Surface* TextPictures::take(const std::string& key) {
  const auto it = ready_.find(key);
  if (it == ready_.end()) return nullptr;
  SDL_Surface* s = it->second.surface;
  // Ownership leaves with the entry; the destructor and drop no longer see the surface.
  ready_.erase(it);
  return s;
}

void TextPictures::adopt(TextPictures& scout, int scene, bool late) {
  for (auto& [k, r] : scout.ready_) {
    // On a key already held, the picture here stays with its own scene and the scout's is freed.
    if (!late && ready_.try_emplace(k, Ready{r.surface, scene}).second) continue;
    SDL_FreeSurface(r.surface);
  }
  // Each surface is now moved or freed, so the scout must not free it again.
  scout.ready_.clear();
}

void TextPictures::drop(const std::function<bool(int scene)>& unwanted) {
  std::erase_if(ready_, [&](const auto& kv) {
    if (!unwanted(kv.second.scene)) return false;
    SDL_FreeSurface(kv.second.surface);
    return true;
  });
}

}  // namespace sdlfront
