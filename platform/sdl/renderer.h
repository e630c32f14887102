// Draws a world with an SDL renderer: SVG art rasterised at the size drawn and cached, text, UI and particles.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/world.h"

namespace sdlfront {

class Renderer {
 public:
  Renderer(SDL_Renderer* r, std::string contentDir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  // Draws the frame into `viewport` (the letterboxed 16:9 area, in output pixels).
  void draw(engine::World& w, const SDL_Rect& viewport);
  size_t cachedTextures() const { return images_.size() + texts_.size(); }
  // Drops textures not drawn for a while, so scenes left behind give their memory back.
  void trim();

 private:
  struct Cached {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
    bool opaque = false;
  };
  struct Item {
    int layer, sorting;
    float negZ;
    uint64_t order;
    int sub;
    engine::GameObject* obj;
  };
  struct ImageInfo {
    float w = 0, h = 0;  // the SVG's own pixel size
    std::string data;    // file contents, kept so a new size rasterises without touching the disk
    bool ok = false;
  };
  const ImageInfo& info(const std::string& name);
  Cached* image(const std::string& name, int w, int h);
  Cached* text(const engine::Text& t, float scale);
  TTF_Font* font(int px, bool bold);

  SDL_Renderer* r_;
  std::string contentDir_;
  std::unordered_map<std::string, ImageInfo> infos_;
  std::unordered_map<std::string, Cached> images_;
  std::unordered_map<std::string, Cached> texts_;
  std::unordered_map<int, TTF_Font*> fonts_;
  std::vector<Item> items_;
  std::string key_;
  uint64_t frame_ = 0;
};

}  // namespace sdlfront
