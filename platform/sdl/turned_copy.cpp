/*
 * Draws one texture into a new target texture, borrowing the renderer's target and clip and the
 * source's mods, which are put back before returning.
 */
#include "platform/sdl/turned_copy.h"

namespace sdlfront {

SDL_Texture* turnedCopy(SDL_Renderer* r, SDL_Texture* tex, Uint32 format, int w, int h, const SDL_FRect& in,
                        double deg, SDL_RendererFlip flip) {
  SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(r);
  SDL_Rect clip;
  SDL_RenderGetClipRect(r, &clip);
  SDL_SetRenderTarget(r, t);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  Uint8 cr, cg, cb, a;
  SDL_GetTextureColorMod(tex, &cr, &cg, &cb);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  // Unblended, the source's alpha is written into the copy as it stands.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_RenderCopyExF(r, tex, nullptr, &in, deg, nullptr, flip);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, cr, cg, cb);
  SDL_SetTextureAlphaMod(tex, a);
  // The target goes back before the clip, which applies to the current target.
  SDL_SetRenderTarget(r, target);
  // SDL reports no clip as an empty rectangle; setting that would clip everything away.
  SDL_RenderSetClipRect(r, SDL_RectEmpty(&clip) ? nullptr : &clip);
  return t;
}

}  // namespace sdlfront
