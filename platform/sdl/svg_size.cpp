#include "platform/sdl/svg_size.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace sdlfront {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of attribute `name` in the tag text, by whole attribute name (so "stroke-width" is not "width").
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !isSpace(tag[at - 1])) continue;
    size_t i = at + name.size();
    while (i < tag.size() && isSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && isSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    const char quote = tag[i];
    const size_t end = tag.find(quote, i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(i + 1, end - i - 1);
  }
  return std::nullopt;
}

// A positive length in pixels: "84", "84.5", "84px", "10mm", with spaces around; units as the rasteriser
// converts them.
std::optional<float> pixels(std::string_view v) {
  std::string text(v);
  const char* s = text.c_str();
  char* end = nullptr;
  const float f = std::strtof(s, &end);
  if (end == s || !std::isfinite(f) || f <= 0) return std::nullopt;
  std::string_view rest(end);
  while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && isSpace(rest.back())) rest.remove_suffix(1);
  constexpr float DPI = 96.0f;
  float px = f;
  if (rest == "pt")
    px = f / 72.0f * DPI;
  else if (rest == "pc")
    px = f / 6.0f * DPI;
  else if (rest == "mm")
    px = f / 25.4f * DPI;
  else if (rest == "cm")
    px = f / 2.54f * DPI;
  else if (rest == "in")
    px = f * DPI;
  else if (!rest.empty() && rest != "px")
    return std::nullopt;
  if (!std::isfinite(px)) return std::nullopt;
  return px;
}

// The width and height of a viewBox "minX minY width height", commas or spaces between.
std::optional<std::pair<float, float>> viewBoxSize(std::string_view v) {
  std::string text(v);
  for (char& c : text)
    if (c == ',') c = ' ';
  float box[4];
  const char* s = text.c_str();
  for (float& b : box) {
    char* end = nullptr;
    b = std::strtof(s, &end);
    if (end == s || !std::isfinite(b)) return std::nullopt;
    s = end;
  }
  if (box[2] <= 0 || box[3] <= 0) return std::nullopt;
  return std::pair{box[2], box[3]};
}

}  // namespace

std::optional<SvgSize> svgRootSize(std::string_view svg) {
  // The root is the first element named svg; the prolog and comments before it hold no "<svg".
  size_t open = svg.find("<svg");
  while (open != std::string_view::npos && open + 4 < svg.size() && !isSpace(svg[open + 4]) &&
         svg[open + 4] != '>')
    open = svg.find("<svg", open + 1);
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view tag = svg.substr(open + 4, close - open - 4);
  const auto w = attribute(tag, "width"), h = attribute(tag, "height");
  const auto box = attribute(tag, "viewBox");
  const auto boxSize = box ? viewBoxSize(*box) : std::nullopt;
  // A side not given is the viewBox's; one given in a form not read leaves the size unread.
  // NaN: the side is unread (a plain float, as GCC misreads an optional's value here under some sanitizers).
  auto side = [&](const auto& given, float fromBox) {
    if (!given) return fromBox;
    const std::optional<float> p = pixels(*given);
    return p ? *p : std::numeric_limits<float>::quiet_NaN();
  };
  const float none = std::numeric_limits<float>::quiet_NaN();
  const float fw = side(w, boxSize ? boxSize->first : none), fh = side(h, boxSize ? boxSize->second : none);
  if (std::isnan(fw) || std::isnan(fh)) return std::nullopt;
  SvgSize size{0, 0, fw, fh};
  if (size.tooLarge()) return size;
  size.w = static_cast<int>(std::ceil(fw)), size.h = static_cast<int>(std::ceil(fh));
  return size;
}

}  // namespace sdlfront
