#include "platform/sdl/display_list.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/sdl/pixel_cast.h"

namespace sdlfront {
namespace {

// The pixels an item covers, with a margin for filtering and rounding; turned, the circle it turns in.
SDL_Rect covered(const SDL_FRect& d, float rot) {
  float x0 = d.x, y0 = d.y, x1 = d.x + d.w, y1 = d.y + d.h;
  if (std::fabs(rot) >= 1e-3f) {
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2, r = std::hypot(d.w, d.h) / 2;
    x0 = cx - r, y0 = cy - r, x1 = cx + r, y1 = cy + r;
  }
  const int ix = floorPixel(x0) - 2, iy = floorPixel(y0) - 2;
  return SDL_Rect{ix, iy, ceilPixel(x1) + 2 - ix, ceilPixel(y1) + 2 - iy};
}

// Whether a picture drawn at w x h goes on whole pixels at its texture's size: within a pixel, or, for art
// whose proportions the rasteriser kept a little apart from those declared (a floor 1803.4 wide, its texture
// 1802), a fifth of a percent smaller. Larger by more than a pixel, it would reach past the rectangle a kept
// frame redraws.
bool unscaled(float w, float h, int texW, int texH) {
  auto fits = [](float drawn, int tex) {
    return tex - drawn <= 1 && drawn - tex <= std::max(1.0f, drawn * 0.002f);
  };
  return fits(w, texW) && fits(h, texH);
}

// A speck's size in pixels, at most a raster's side.
int speckPixels(float px) {
  return std::min(toPixel(px), MAX_RASTER_SIDE);
}

bool live(const engine::Particle& q) {
  return q.life > 0 && q.age < q.life;
}

// A sprite coming in or going out as its transition draws it: faded, or narrowed about its centre.
void transitionLook(engine::World& w, const ViewArea& a, DisplayList::Item& it) {
  const engine::VisualTransitions::Look look = w.transitions().look(w.objects(), *it.obj);
  if (look.leaving) it.tint.a = look.shownAlpha;
  float alpha = look.alpha;
  if (it.ghost && look.oldFrame)
    it.name = look.oldFrame, alpha *= look.oldAlpha;
  else if (look.oldFrame)
    alpha *= 1 - look.oldAlpha;
  it.tint.a = std::min(it.tint.a, 1.0f) * alpha;
  if (look.squash == 1) return;
  it.scale.x *= look.squash;
  const float about = a.toScreen({look.aboutX, 0, 0}).x;
  it.c.x = about + (it.c.x - about) * look.squash;
}

}  // namespace

void rasterSize(float w, float h, const SDL_Rect& view, int& rw, int& rh) {
  const double area = double(w) * h, most = RASTER_VIEWS * view.w * view.h;
  double k = 1;
  if (most > 0 && area > most) k = std::sqrt(most / area);
  k = std::min(k, MAX_RASTER_SIDE / std::max({double(w), double(h), 1.0}));
  k = std::min(k, std::sqrt(MAX_RASTER_PIXELS / std::max(area, 1.0)));
  // Uncapped, exactly as drawn: the art a screen can show keeps its pixels.
  if (k >= 1)
    rw = roundPixel(w), rh = roundPixel(h);
  else
    rw = roundPixel(w * k), rh = roundPixel(h * k);
}

SDL_Rect onWholePixels(SDL_FPoint c, int w, int h) {
  return {roundPixel(c.x - w / 2.0f), roundPixel(c.y - h / 2.0f), w, h};
}

namespace {

// A layout rect on whole pixels of the output.
SDL_Rect onOutput(const engine::ScreenRect& r, const SDL_Rect& output) {
  const int x0 = roundPixel(r.x), y0 = roundPixel(r.y);
  const int x1 = roundPixel(r.x + r.w), y1 = roundPixel(r.y + r.h);
  return {output.x + x0, output.y + y0, x1 - x0, y1 - y0};
}

void scaleOf(ViewArea& a) {
  a.sx = a.half.x > 0 ? static_cast<float>(a.vp.w) / (2 * a.half.x) : 0;
  a.sy = a.half.y > 0 ? static_cast<float>(a.vp.h) / (2 * a.half.y) : 0;
}

}  // namespace

FrameView FrameView::of(engine::World& w, const SDL_Rect& output, bool exact) {
  FrameView v;
  v.exact = exact;
  const float ow = static_cast<float>(output.w), oh = static_cast<float>(output.h);
  const engine::ScreenLayout& layout = w.viewport().layout();
  v.vp = onOutput(layout.view(ow, oh), output);
  w.viewport().view(v.centre, v.half);
  scaleOf(v);
  v.rasterSx = v.sx, v.rasterSy = v.sy;
  for (const engine::ScreenLayout::Hold& hold : layout.holds()) {
    const engine::GameObject* root = w.objects().get(hold.overlay);
    if (v.overlayCount == MAX_OVERLAYS || !root || !w.objects().activeInHierarchy(*root)) continue;
    Overlay& o = v.overlays[v.overlayCount++];
    o.root = hold.overlay;
    o.vp = onOutput(engine::ScreenLayout::rectOf(hold, ow, oh), output);
    // The world rect the overlay's object spans, scaled as its ad screen pinned it, fills the rect it holds.
    const engine::Vec3 p = w.hierarchy().position(*root), sc = w.hierarchy().lossyScale(*root);
    o.centre = {p.x, p.y};
    o.half = {hold.size.x * std::fabs(sc.x) / 2, hold.size.y * std::fabs(sc.y) / 2};
    scaleOf(o);
  }
  return v;
}

int FrameView::areaOf(engine::World& w, const engine::GameObject& o) const {
  if (overlayCount == 0) return 0;
  for (const engine::GameObject* p = &o; p; p = w.objects().get(p->parent))
    for (size_t k = 0; k < overlayCount; ++k)
      if (overlays[k].root == p->id) return static_cast<int>(k) + 1;
  return 0;
}

bool FrameView::sameAreas(const FrameView& o) const {
  if (overlayCount != o.overlayCount || !SDL_RectEquals(&vp, &o.vp)) return false;
  for (size_t k = 0; k < overlayCount; ++k)
    if (!SDL_RectEquals(&overlays[k].vp, &o.overlays[k].vp) || !(overlays[k].root == o.overlays[k].root))
      return false;
  return true;
}

bool DisplayList::Signature::operator==(const Signature& o) const {
  return obj == o.obj && kind == o.kind && x == o.x && y == o.y && rot == o.rot && sx == o.sx && sy == o.sy &&
         r == o.r && g == o.g && b == o.b && a == o.a && fill == o.fill && ou == o.ou && ov == o.ov &&
         w == o.w && h == o.h && ramp == o.ramp && squash == o.squash && name == o.name &&
         greyed == o.greyed && wiped == o.wiped;
}

void DisplayList::collect(engine::World& w, bool everything) {
  keys_.clear();
  w.objects().forEach([&](engine::GameObject& o) {
    bool any = o.sprite || o.uiImage || o.text || o.particles;
    if (!any) return;
    const engine::VisualTransitions::Look look =
        o.sprite && !everything ? w.transitions().look(w.objects(), o) : engine::VisualTransitions::Look{};
    const bool active = everything || w.objects().activeInHierarchy(o);
    if (!active && !look.leaving) return;
    float negZ = -w.hierarchy().position(o).z;
    bool ui = o.uiImage || o.uiButton;
    auto add = [&](int layer, int sorting, Kind kind) {
      keys_.push_back({layer, sorting, negZ, o.order, kind, &o});
    };
    if (o.sprite && look.oldFrame) {
      add(0, o.sprite->sorting, Kind::Picture);
      keys_.back().ghost = true;
    }
    if (o.sprite && !o.sprite->frame.empty()) add(0, o.sprite->sorting, Kind::Picture);
    // Going out, only its picture is drawn.
    if (!active) return;
    if (o.uiImage && (o.uiImage->enabled || everything) && !o.uiImage->image.empty())
      add(1, o.uiImage->sorting, Kind::Picture);
    if (o.text) {
      int sorting = o.text->sorting ? o.text->sorting
                    : o.sprite      ? o.sprite->sorting
                    : o.uiImage     ? o.uiImage->sorting
                                    : 0;
      add(ui ? 1 : 0, sorting, Kind::Text);
    }
    if (o.particles && (o.particles->alive > 0 || everything))
      add(0, o.particles->def.sorting, Kind::Particles);
  });
  // A sprite before its text before its emitter, where all else is equal.
  auto sub = [](const Key& k) {
    return k.ghost ? -1 : k.kind == Kind::Picture ? 0 : k.kind == Kind::Text ? 1 : 2;
  };
  std::sort(keys_.begin(), keys_.end(), [&](const Key& a, const Key& b) {
    return std::make_tuple(a.layer, a.sorting, a.negZ, a.order, sub(a)) <
           std::make_tuple(b.layer, b.sorting, b.negZ, b.order, sub(b));
  });
  size_ = keys_.size();
  if (items_.size() < size_) items_.resize(size_);
  for (size_t k = 0; k < size_; ++k) static_cast<Key&>(items_[k]) = keys_[k];
}

void DisplayList::sign(engine::World& w) {
  signatures_.resize(size_);
  for (size_t i = 0; i < size_; ++i) {
    const Item& it = items_[i];
    Signature& out = signatures_[i];
    const engine::GameObject& o = *it.obj;
    engine::Vec3 p = w.hierarchy().position(o), sc = w.hierarchy().lossyScale(o);
    out.obj = it.obj, out.kind = it.kind;
    out.x = p.x, out.y = p.y, out.rot = w.hierarchy().rotation(o), out.sx = sc.x, out.sy = sc.y;
    const bool text = it.kind == Kind::Text, picture = it.kind == Kind::Picture;
    engine::Color c = text ? o.text->color : it.layer == 0 ? o.sprite->tint : o.uiImage->color;
    out.r = c.r, out.g = c.g, out.b = c.b, out.a = c.a;
    out.fill = it.layer == 1 && o.uiImage ? o.uiImage->fill : 1;
    engine::Vec2 scroll = it.layer == 0 && picture ? o.sprite->textureOffset : engine::Vec2{};
    out.ou = scroll.x, out.ov = scroll.y;
    if (text)
      out.w = o.text->size, out.h = o.text->wrap;
    else if (picture)
      out.w = it.layer == 0 ? o.sprite->size.x : o.uiImage->size.x,
      out.h = it.layer == 0 ? o.sprite->size.y : o.uiImage->size.y;
    else
      out.w = out.h = 0;
    const std::string* name = text ? &o.text->text : it.layer == 0 ? &o.sprite->frame : &o.uiImage->image;
    out.ramp = 1, out.squash = 1;
    if (picture && it.layer == 0) {
      const engine::VisualTransitions::Look look = w.transitions().look(w.objects(), o);
      out.ramp = it.ghost ? look.oldAlpha : look.oldFrame ? look.alpha * (1 - look.oldAlpha) : look.alpha;
      out.squash = look.squash, out.x = look.aboutX + (out.x - look.aboutX) * look.squash;
      if (look.leaving) out.a = look.shownAlpha;
      if (it.ghost && look.oldFrame) name = look.oldFrame;
    }
    if (out.name != *name) out.name = *name;
    out.greyed = items_[i].greyed = picture && it.layer == 0 && greyedNow(w.objects(), o);
    out.wiped = picture && it.layer == 0 ? wipedNow(o) : 0;
  }
}

void DisplayList::place(engine::World& w, const FrameView& v, ArtCache& art,
                        const std::vector<bool>& shrinking, bool everything) {
  const float artScale = static_cast<float>(v.vp.h) / 720.0f;  // output pixels per authored pixel at zoom 1
  for (size_t k = 0; k < size_; ++k) {
    Item& it = items_[k];
    engine::GameObject& o = *it.obj;
    it.scale = w.hierarchy().lossyScale(o);
    it.rot = w.hierarchy().rotation(o);
    it.area = v.areaOf(w, o);
    const ViewArea& a = v.area(it.area);
    const float rsx = v.rasterXOf(it.area), rsy = v.rasterYOf(it.area);
    it.c = a.toScreen(w.hierarchy().position(o));
    // So far off that its place is no float: nothing of it shows.
    it.skip = it.kind != Kind::Particles && (!std::isfinite(it.c.x) || !std::isfinite(it.c.y));
    if (it.skip) continue;
    if (it.kind == Kind::Particles) {
      it.largest = std::clamp(ceilPixel(o.particles->def.size * 1.4f * rsy), 1, MAX_RASTER_SIDE);
      continue;
    }
    if (it.kind == Kind::Text) {
      it.textScale = artScale * std::fabs(it.scale.y) * (rsy / (720.0f / 6.0f) / artScale);
      continue;
    }
    it.name = it.layer == 0 ? &o.sprite->frame : &o.uiImage->image;
    it.tint = it.layer == 0 ? o.sprite->tint : o.uiImage->color;
    if (it.layer == 0 && !everything) transitionLook(w, a, it);
    if (it.tint.a <= 0 && !everything) {
      it.skip = true;
      continue;
    }
    const auto drawnSize = art.worldSize(*it.name, it.layer == 0 ? o.sprite->size : o.uiImage->size);
    if (!drawnSize) {
      it.skip = true;
      continue;
    }
    const engine::Vec2 size = *drawnSize;
    it.wpx = size.x * std::fabs(it.scale.x) * a.sx, it.hpx = size.y * std::fabs(it.scale.y) * a.sy;
    // Preparing a scene, one scaled to nothing (a pop yet to grow in) is wanted at its own size, which it
    // grows from.
    const bool unseen = it.wpx < 0.5f || it.hpx < 0.5f;
    if (unseen && !everything) {
      it.skip = true;
      continue;
    }
    // Rasterise at a stable size: the pulse of a scale tween reuses the texture of its base size.
    float baseW = size.x * rsx, baseH = size.y * rsy;
    float mag = std::max(std::fabs(it.scale.x), std::fabs(it.scale.y));
    it.shrunk = k < shrinking.size() && shrinking[k];
    it.grow = unseen || !(mag > 1.25f || (mag < DisplayList::SMALLER && !it.shrunk)) ? 1.0f : mag;
    rasterSize(baseW * it.grow, baseH * it.grow, a.vp, it.rw, it.rh);
  }
}

void DisplayList::listArt(engine::World& w, const FrameView& v, ArtCache& art, ArtCache::Listing how) {
  const bool preparing = how == ArtCache::Listing::Preparing;
  for (const Item& it : all()) {
    const engine::GameObject& o = *it.obj;
    if (it.kind == Kind::Particles) {
      const engine::Particles& p = *o.particles;
      if (!v.exact) {
        art.list(p.def.image, it.largest, it.largest, how);
        continue;
      }
      for (const auto& q : p.pool)
        if (live(q))
          art.list(p.def.image, speckPixels(q.size * v.area(it.area).sy),
                   speckPixels(q.size * v.area(it.area).sy), how);
      continue;
    }
    if (it.kind == Kind::Text) {
      // Only what the first frame shows: a text shown later is rendered then, as it would be.
      if (!preparing || w.objects().activeInHierarchy(o)) art.listText(*o.text, it.textScale, preparing);
      continue;
    }
    if (it.skip) continue;
    // Preparing a scene, the other frames a sprite may be switched to (a door opened) are wanted at its size
    // too.
    if (preparing && it.layer == 0)
      for (const std::string& other : o.sprite->frames)
        if (const auto own = art.worldSize(other, o.sprite->size); own && other != *it.name) {
          int ow = 0, oh = 0;
          rasterSize(own->x * v.rasterXOf(it.area) * it.grow, own->y * v.rasterYOf(it.area) * it.grow,
                     v.area(it.area).vp, ow, oh);
          art.list(other, ow, oh, how);
        }
    art.list(*it.name, it.rw, it.rh, how);
  }
}

void DisplayList::resolve(const FrameView& v, ArtCache& art, SpriteLooks* looks) {
  for (Item& it : all()) {
    it.tex = nullptr;
    it.rect = it.cover = SDL_Rect{0, 0, 0, 0};
    it.stretched = false;
    it.specks.clear();
    const engine::GameObject& o = *it.obj;
    const ViewArea& a = v.area(it.area);
    if (it.kind == Kind::Particles) {
      const engine::Particles& p = *o.particles;
      // In the window every speck is drawn scaled and turned from one picture, the size of the largest an
      // emitter makes: a picture per size stalled a burst's first frame. Screenshots draw each at its own
      // size.
      if (!v.exact) {
        it.tex = art.image(p.def.image, it.largest, it.largest);
        if (!it.tex || !art.uncrop(*it.tex)) continue;
        it.turnKey = art.lastKey();
      }
      for (const auto& q : p.pool) {
        if (!live(q)) continue;
        Speck s{};
        s.fade = 1.0f - q.age / q.life;
        s.px = speckPixels(q.size * a.sy);
        if (v.exact && !(s.tex = art.image(p.def.image, s.px, s.px))) continue;
        s.centre = a.toScreen({q.pos.x, q.pos.y, 0});
        s.dst = SDL_FRect{s.centre.x - s.px / 2.0f, s.centre.y - s.px / 2.0f, static_cast<float>(s.px),
                          static_cast<float>(s.px)};
        s.angle = q.spin * q.age;
        s.at = covered(s.dst, s.angle);
        SDL_UnionRect(&it.rect, &s.at, &it.rect);
        it.specks.push_back(s);
      }
      continue;
    }
    if (it.kind == Kind::Text) {
      if (it.skip || !(it.tex = art.text(*o.text, it.textScale))) continue;
      const float zoom = v.moving && it.area == 0 ? v.sy / v.rasterSy : 1.0f;
      it.dst = SDL_FRect{it.c.x - it.tex->w * zoom / 2.0f, it.c.y - it.tex->h * zoom / 2.0f, it.tex->w * zoom,
                         it.tex->h * zoom};
      it.rect = covered(it.dst, it.rot);
      continue;
    }
    if (it.skip || !(it.tex = art.image(*it.name, it.rw, it.rh))) continue;
    if (looks && it.layer == 0) it.tex = looks->look(o, *it.tex, it.greyed);
    const ArtCache::Texture& tex = *it.tex;
    it.flip = static_cast<SDL_RendererFlip>((it.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                            (it.scale.y < 0 ? SDL_FLIP_VERTICAL : 0));
    it.filling = it.layer == 1 && o.uiImage->fill < 1;
    it.scrolled = it.layer == 0 && (o.sprite->textureOffset.x != 0 || o.sprite->textureOffset.y != 0);
    it.turns = std::fabs(it.rot) >= 1e-3f || it.flip != SDL_FLIP_NONE;
    // Copied over what is under it, not blended.
    it.laid = tex.opaque && it.tint.a >= 1;
    // Art rasterised at the size drawn goes on whole pixels, unscaled: a kept frame redraws part of it, and
    // only an unscaled copy comes out the same in part as in whole.
    it.onPixels =
        !v.exact && !it.filling && !it.scrolled && !it.turns && unscaled(it.wpx, it.hpx, tex.w, tex.h);
    it.dst = SDL_FRect{it.c.x - it.wpx / 2, it.c.y - it.hpx / 2, it.wpx, it.hpx};
    // A cropped picture's margins never change a pixel, so they are left out of what it redraws.
    it.rect = it.onPixels && !SDL_RectEmpty(&tex.crop) ? tex.shownAt(onWholePixels(it.c, tex.w, tex.h))
                                                       : covered(it.dst, it.rot);
    // SDL samples a stretched copy afresh for the part a clip leaves, so it differs from the same copy whole;
    // turned art is scaled whole before it is clipped, and whole-pixel copies are exact.
    it.stretched = std::fabs(it.rot) < 1e-3f && !unscaled(it.wpx, it.hpx, tex.w, tex.h);
    // Where it is laid on whole pixels, nothing under it shows.
    if (it.laid && it.onPixels) it.cover = onWholePixels(it.c, tex.w, tex.h);
    // It hides nothing beyond its own area, where it is clipped away.
    if (SDL_Rect in; !SDL_IntersectRect(&it.cover, &a.vp, &in))
      it.cover = SDL_Rect{0, 0, 0, 0};
    else
      it.cover = in;
  }
}

}  // namespace sdlfront
