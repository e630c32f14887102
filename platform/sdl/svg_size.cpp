#include "platform/sdl/svg_size.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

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

// A positive length in px: "84", "84.5", "84px", with spaces around.
std::optional<float> pixels(std::string_view v) {
  std::string text(v);
  const char* s = text.c_str();
  char* end = nullptr;
  const float f = std::strtof(s, &end);
  if (end == s || !std::isfinite(f) || f <= 0) return std::nullopt;
  std::string_view rest(end);
  while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && isSpace(rest.back())) rest.remove_suffix(1);
  if (!rest.empty() && rest != "px") return std::nullopt;
  return f;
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
  auto w = attribute(tag, "width"), h = attribute(tag, "height");
  if (!w || !h) return std::nullopt;
  auto pw = pixels(*w), ph = pixels(*h);
  if (!pw || !ph) return std::nullopt;
  return SvgSize{static_cast<int>(std::ceil(*pw)), static_cast<int>(std::ceil(*ph))};
}

}  // namespace sdlfront
