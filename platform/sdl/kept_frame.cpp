#include "platform/sdl/kept_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdlfront {

void KeptFrame::attach(SDL_Renderer* r) {
  // The software renderer draws into the window's own surface, which keeps its pixels from frame to frame.
  SDL_RendererInfo info{};
  keeps_ = SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
  valid_ = false;
}

void KeptFrame::forget() {
  signatures_.clear(), rects_.clear(), specks_.clear();
  valid_ = false;
  areas_ = {}, centre_ = {}, half_ = {};
}

bool KeptFrame::sameView(const FrameView& v) const {
  return v.centre.x == centre_.x && v.centre.y == centre_.y && v.half.x == half_.x && v.half.y == half_.y &&
         v.sameAreas(areas_);
}

void KeptFrame::noteView(const FrameView& v) {
  centre_ = v.centre, half_ = v.half, areas_ = v;
}

void KeptFrame::shrinking(const DisplayList& list, std::vector<bool>& out) const {
  using Kind = DisplayList::Kind;
  const auto& now = list.signatures();
  out.assign(now.size(), false);
  auto magOf = [](const DisplayList::Signature& g) { return std::max(std::fabs(g.sx), std::fabs(g.sy)); };
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].kind != Kind::Picture || magOf(now[i]) >= DisplayList::SMALLER) continue;
    // Its look in the last frame drawn, if it was in it: rare, so a search costs less than keeping an index.
    const auto was = std::find_if(
        signatures_.begin(), signatures_.end(),
        [&](const DisplayList::Signature& p) { return p.obj == now[i].obj && p.kind == Kind::Picture; });
    out[i] = was != signatures_.end() && magOf(*was) != magOf(now[i]);
  }
}

bool KeptFrame::changedSince(const FrameView& v, const DisplayList& list) const {
  if (!sameView(v)) return true;
  const auto& now = list.signatures();
  if (now.size() != signatures_.size()) return true;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].kind == DisplayList::Kind::Particles) return true;
    if (!(now[i] == signatures_[i])) return true;
  }
  return false;
}

const KeptFrame::Plan& KeptFrame::plan(const DisplayList& list, const FrameView& v, int ow, int oh,
                                       bool fresh) {
  using Kind = DisplayList::Kind;
  const auto& items = list.items();
  const auto& now = list.signatures();
  const size_t n = items.size();
  ow_ = ow, oh_ = oh;
  // A view that moved, or items that came, went or changed order, redraw it whole.
  bool whole = fresh || !keeps_ || !valid_ || ow != keptW_ || oh != keptH_ || n != signatures_.size();
  dirty_.clear();
  for (size_t k = 0; !whole && k < n; ++k) {
    if (now[k] == signatures_[k] && items[k].kind != Kind::Particles) continue;
    // Another item in its place: items came, went or changed order.
    whole = now[k].obj != signatures_[k].obj || now[k].kind != signatures_[k].kind;
    if (!whole && items[k].kind != Kind::Particles) dirty_.add(rects_[k]), dirty_.add(items[k].rect);
  }
  if (!whole) {
    // Particles, each where it was and where it is: a spray's bounds would cover far more than its specks.
    for (const SDL_Rect& at : specks_) dirty_.add(at);
    for (const auto& it : items)
      for (const DisplayList::Speck& s : it.specks) dirty_.add(s.at);
    // A rectangle that reaches a stretched picture takes in all of it.
    for (bool grew = true; grew;) {
      grew = false;
      for (const SDL_Rect& d : dirty_.rects()) {
        for (size_t k = 0; k < n && !grew; ++k) {
          SDL_Rect both;
          if (!items[k].stretched || !SDL_IntersectRect(&d, &items[k].rect, &both)) continue;
          if (both.w == items[k].rect.w && both.h == items[k].rect.h) continue;
          dirty_.add(items[k].rect);
          grew = true;
        }
        if (grew) break;
      }
    }
    // Past half the screen, one pass over all of it costs less than many clipped ones.
    whole = dirty_.area() * 2 > int64_t(v.vp.w) * v.vp.h;
  }
  // The topmost item that lays its own pixels over all of `area`: nothing under it needs drawing, nor
  // clearing.
  auto coveredFrom = [&](const SDL_Rect& area) -> size_t {
    for (size_t k = n; k-- > 0;) {
      SDL_Rect both;
      if (SDL_IntersectRect(&items[k].cover, &area, &both) && SDL_RectEquals(&both, &area)) return k;
    }
    return n;
  };
  plan_.whole = whole;
  plan_.parts.clear();
  changed_.clear();
  if (whole) {
    const SDL_Rect all{0, 0, ow, oh};
    const size_t from = coveredFrom(v.vp);
    // The bars beside a letterboxed view are cleared with it.
    plan_.parts.push_back({v.vp, from == n ? 0 : from, from == n || !SDL_RectEquals(&v.vp, &all)});
    changed_.push_back(all);
    return plan_;
  }
  // The rects overlays hold lie beside the view, so a part is cut to the output, not to the view.
  const SDL_Rect output{0, 0, ow, oh};
  for (const SDL_Rect& d : dirty_.rects()) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&d, &output, &part)) continue;
    const size_t from = coveredFrom(part);
    plan_.parts.push_back({part, from == n ? 0 : from, from == n});
    changed_.push_back(part);
  }
  return plan_;
}

void KeptFrame::remember(DisplayList& list, bool exact) {
  valid_ = keeps_ && !exact;
  keptW_ = ow_, keptH_ = oh_;
  rects_.clear(), specks_.clear();
  for (const auto& it : list.items()) {
    rects_.push_back(it.rect);
    for (const DisplayList::Speck& s : it.specks) specks_.push_back(s.at);
  }
  std::swap(signatures_, list.signatures());
}

}  // namespace sdlfront
