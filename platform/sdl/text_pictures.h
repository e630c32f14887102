// Texts as pictures: the fonts they are rendered in, the key a rendering is cached under, and the texts a
// scene's first frame shows, rendered ahead with its art and kept until that frame takes them.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"

namespace sdlfront {

class TextPictures {
 public:
  TextPictures();
  ~TextPictures();
  TextPictures(const TextPictures&) = delete;
  TextPictures& operator=(const TextPictures&) = delete;

  // The key a text drawn at `scale` is cached under, into `key`, with the pixel size and wrap it is rendered
  // at.
  static void key(const engine::Text& t, float scale, std::string& key, int& px, int& wrap);
  // White on clear, to be tinted when drawn; null for an empty text or a font that does not open. Safe from
  // any thread: the font library is one for the process, and a scout renders while the window draws.
  SDL_Surface* render(const engine::Text& t, int px, int wrap);

  // Lists a text to render ahead, under the key a frame will ask for it by.
  void want(const engine::Text& t, int px, int wrap, std::string key);
  // Renders the texts listed, for `scene`.
  void renderWanted(int scene);
  // The text rendered ahead under `key`, now the caller's; null when there is none.
  SDL_Surface* take(const std::string& key);
  // Takes what `scout` rendered ahead, for `scene`; with `late`, that scene is already shown and it is freed.
  void adopt(TextPictures& scout, int scene, bool late);
  // Frees the texts rendered ahead for the scenes `unwanted` names.
  void drop(const std::function<bool(int scene)>& unwanted);
  bool anyReady() const { return !ready_.empty(); }

 private:
  TTF_Font* font(int px, bool bold);  // with the font lock held

  std::unordered_map<int, TTF_Font*> fonts_;
  struct Wanted {
    std::string key;
    engine::Text text;
    int px, wrap;
  };
  std::vector<Wanted> wanted_;
  struct Ready {
    SDL_Surface* surface;
    int scene;  // the scene it was rendered for
  };
  std::unordered_map<std::string, Ready> ready_;
};

}  // namespace sdlfront
