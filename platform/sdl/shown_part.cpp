#include "platform/sdl/shown_part.h"

#include <cstdint>
#include <cstring>

namespace sdlfront {

SDL_Rect shownPart(const SDL_Surface& s) {
  if (!s.format->Amask || s.format->BytesPerPixel != 4 || SDL_MUSTLOCK(&s)) return {0, 0, s.w, s.h};
  // A clear pixel beside an edge keeps the edge's colour, which a filtered turn or stretch blends in: it
  // counts.
  auto shows = [&](int x, int y) {
    Uint32 px;
    std::memcpy(&px, static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4, 4);
    return px != 0;
  };
  auto rowShows = [&](int y) {
    for (int x = 0; x < s.w; ++x)
      if (shows(x, y)) return true;
    return false;
  };
  int top = 0;
  while (top < s.h && !rowShows(top)) ++top;
  if (top == s.h) return {0, 0, 0, 0};
  int bottom = s.h - 1;
  while (!rowShows(bottom)) --bottom;
  // Each row is searched only beyond the columns already known to show.
  int left = s.w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < left; ++x)
      if (shows(x, y)) {
        left = x;
        break;
      }
    for (int x = s.w - 1; x > right; --x)
      if (shows(x, y)) {
        right = x;
        break;
      }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

std::optional<SDL_Rect> croppedPart(const SDL_Surface& s) {
  const SDL_Rect part = shownPart(s);
  const int64_t whole = int64_t(s.w) * s.h, kept = int64_t(part.w) * part.h;
  if (kept == 0 || (whole - kept) * 4 < whole || (whole - kept) * 4 < 16 * 1024) return std::nullopt;
  return part;
}

}  // namespace sdlfront
