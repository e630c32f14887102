/*
 * Turns scene JSON into a SceneDef, a flat list of object definitions in which a nested child
 * follows the object that holds it. The text passes the JSON limits and the JSON parser, then
 * Parser walks each top-level object and goes down into its children. Its readers share one
 * contract: an absent key leaves the default and counts as success, while a wrong value records an
 * error and returns false, which stops the && chains and the walk. A scene with an error is
 * dropped whole. Whether ids are unique and references resolve is left to SceneBuilder.
 */
#include "engine/scene_def.h"

#include <climits>
#include <cmath>

#include "engine/float_text.h"
#include "engine/json_file.h"
#include "engine/json_node.h"
#include "engine/read_file.h"

namespace engine {
namespace {

// Far beyond any real scene; they keep a broken or hostile file from taking the game down.
constexpr size_t MAX_OBJECTS = 20000;
// Top-level objects are at depth 0, so 24 levels below them pass and a child at depth 25 is
// refused. This also bounds the recursion of `obj`.
constexpr int MAX_CHILD_DEPTH = 24;
// Caps both a burst and the pool that the builder allocates up front for each emitter.
constexpr int MAX_PARTICLES = 10000;
constexpr float MAX_RATE = 10000;
constexpr int MAX_SORTING = 1000000;

// Walks a scene document; the first problem found stops it with its JSON path.
struct Parser {
  // Empty means no problem so far; parseSceneText judges the whole walk by it.
  std::string error;

  // Returns false so that a reader can report and leave in one statement. A bad "rot" in the third
  // object gives "/objects/2/rot: expected a number".
  bool fail(const std::string& path, const std::string& expected) {
    if (error.empty()) error = path + ": expected " + expected;
    return false;
  }

  // The finite check refuses a number that comes out infinite as a float, which would otherwise
  // spread into positions and sizes.
  bool num(const JsonNode& o, const char* key, const std::string& path, float& out) {
    auto it = o.find(key);
    if (!it) return true;
    if (!it->isNumber() || !std::isfinite(it->asFloat())) return fail(path + "/" + key, "a number");
    out = it->asFloat();
    return true;
  }
  // The range is checked even when the key is absent, so the default already in `out` must lie
  // within it, or files without the key would be refused.
  bool num(const JsonNode& o, const char* key, const std::string& path, float& out, float lo, float hi) {
    if (!num(o, key, path, out)) return false;
    if (out < lo || out > hi)
      return fail(path + "/" + key, "a number from " + shortestText(lo) + " to " + shortestText(hi));
    return true;
  }
  // An unsigned value is compared with `hi` as unsigned first, because one above the signed 64-bit
  // range could turn negative when read as signed and slip under the upper bound. `hi` must
  // therefore not be negative. With the default bounds 3000000000 is refused, as it does not fit
  // an int.
  bool integer(const JsonNode& o, const char* key, const std::string& path, int& out, long long lo = INT_MIN,
               long long hi = INT_MAX) {
    auto it = o.find(key);
    if (!it) return true;
    bool fits = it->isUnsigned() ? it->asUnsigned() <= static_cast<unsigned long long>(hi)
                                 : it->isInteger() && it->asInt() <= hi;
    if (!it->isInteger() || !fits || it->asInt() < lo)
      return fail(path + "/" + key,
                  "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(it->asInt());
    return true;
  }
  bool boolean(const JsonNode& o, const char* key, const std::string& path, bool& out) {
    auto it = o.find(key);
    if (!it) return true;
    if (!it->isBool()) return fail(path + "/" + key, "true or false");
    out = it->asBool();
    return true;
  }
  // An empty string passes; callers that need a name check for that themselves.
  bool str(const JsonNode& o, const char* key, const std::string& path, std::string& out) {
    auto it = o.find(key);
    if (!it) return true;
    if (!it->isString()) return fail(path + "/" + key, "a string");
    out = it->asString();
    return true;
  }
  // `out` must have room for `maxN` floats. Entries past the array's end are not touched, and a
  // bad item can leave earlier ones already written, so the callers read into a local array and
  // copy it only on success.
  bool vec(const JsonNode& o, const char* key, const std::string& path, float* out, size_t minN,
           size_t maxN) {
    auto it = o.find(key);
    if (!it) return true;
    const auto items = it->elements();
    if (!it->isArray() || items.size() < minN || items.size() > maxN) {
      std::string want = "an array of " + std::to_string(minN) +
                         (minN == maxN ? "" : " to " + std::to_string(maxN)) + " numbers";
      return fail(path + "/" + key, want);
    }
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].isNumber() || !std::isfinite(items[i].asFloat()))
        return fail(path + "/" + key + "/" + std::to_string(i), "a number");
      out[i] = items[i].asFloat();
    }
    return true;
  }
  bool vec3(const JsonNode& o, const char* key, const std::string& path, Vec3& v) {
    // Filled with the current value first, so a two-number array changes x and y and keeps z: [1,
    // 2] over a default z of 0 gives (1, 2, 0).
    float a[3] = {v.x, v.y, v.z};
    if (!vec(o, key, path, a, 2, 3)) return false;
    v = {a[0], a[1], a[2]};
    return true;
  }
  bool vec2(const JsonNode& o, const char* key, const std::string& path, Vec2& v) {
    float a[2] = {v.x, v.y};
    if (!vec(o, key, path, a, 2, 2)) return false;
    v = {a[0], a[1]};
    return true;
  }
  // Takes a hex string or an array of three or four numbers; with three, alpha keeps its default.
  bool color(const JsonNode& o, const char* key, const std::string& path, Color& c) {
    auto it = o.find(key);
    if (!it) return true;
    if (it->isString()) {
      const std::string s = it->asString();
      unsigned v = 0;
      // After this test stoul cannot throw: there are six or eight characters after the '#', all
      // hex digits, and eight of them just fill 32 bits.
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
          s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return fail(path + "/" + key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      v = std::stoul(s.substr(1), nullptr, 16);
      // Six digits get a full alpha, so both forms share one layout: "#FF8000" becomes 0xFF8000FF,
      // which reads as red 1, green 128/255, blue 0, alpha 1.
      if (s.size() == 7) v = (v << 8) | 0xFF;
      c = {((v >> 24) & 0xFF) / 255.f, ((v >> 16) & 0xFF) / 255.f, ((v >> 8) & 0xFF) / 255.f,
           (v & 0xFF) / 255.f};
      return true;
    }
    float a[4] = {c.r, c.g, c.b, c.a};
    if (!vec(o, key, path, a, 3, 4)) return false;
    c = {a[0], a[1], a[2], a[3]};
    return true;
  }
  // Success with an empty `out` means the part is absent, so callers test both. `out` is
  // overwritten on each call, which lets `obj` use one variable for all its parts.
  bool object(const JsonNode& o, const char* key, const std::string& path, std::optional<JsonNode>& out) {
    out = o.find(key);
    if (!out) return true;
    if (!out->isObject()) return fail(path + "/" + key, "an object");
    return true;
  }

  bool sprite(const JsonNode& j, const std::string& p, Sprite& s) {
    std::string image;
    if (!str(j, "image", p, image)) return false;
    if (auto it = j.find("frames")) {
      if (!it->isArray()) return fail(p + "/frames", "an array of image names");
      const auto items = it->elements();
      for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].isString()) return fail(p + "/frames/" + std::to_string(i), "an image name");
        s.frames.push_back(items[i].asString());
      }
    }
    // "image" picks the frame shown first and need not be listed: "b" with frames ["a", "c"] gives
    // the list a, c, b and shows b. Without it the first frame is shown, and with neither the
    // sprite keeps its default frame.
    if (!image.empty()) {
      s.frame = image;
      if (std::find(s.frames.begin(), s.frames.end(), image) == s.frames.end()) s.frames.push_back(image);
    } else if (!s.frames.empty()) {
      s.frame = s.frames.front();
    }
    if (!spriteLooks(j, p, s)) return false;
    return color(j, "tint", p, s.tint) && integer(j, "sorting", p, s.sorting, -MAX_SORTING, MAX_SORTING) &&
           vec2(j, "size", p, s.size) && vec2(j, "textureOffset", p, s.textureOffset) &&
           transition(j, p, s.transition) && boolean(j, "fillsBars", p, s.fillsBars);
  }

  bool transition(const JsonNode& j, const std::string& p, SpriteTransition& t) {
    std::optional<JsonNode> part;
    if (!object(j, "transition", p, part)) return false;
    if (!part) return true;
    const std::string tp = p + "/transition";
    // Starts empty, so a transition without a style fails below instead of quietly getting one.
    std::string style;
    if (!str(*part, "style", tp, style)) return false;
    if (style == "turn")
      t.style = SpriteTransition::Style::Turn;
    else if (style == "fade")
      t.style = SpriteTransition::Style::Fade;
    else
      return fail(tp + "/style", "\"turn\" or \"fade\"");
    return num(*part, "seconds", tp, t.seconds, 0.01f, 60);
  }

  // What the renderer changes of a sprite's look as it draws it: dimmed while its button is off, wiped where
  // a tool passed.
  bool spriteLooks(const JsonNode& j, const std::string& p, Sprite& s) {
    std::optional<JsonNode> part;
    if (!boolean(j, "dimWhenOff", p, s.dimWhenOff) || !object(j, "reveal", p, part)) return false;
    if (!part) return true;
    // Created before its fields are read, so the default radius holds when the file gives none.
    // The tool's name has no default and is required.
    Reveal& r = s.reveal.emplace();
    const std::string rp = p + "/reveal";
    if (!str(*part, "by", rp, r.by)) return false;
    if (r.by.empty()) return fail(rp + "/by", "the name of the tool that wipes it");
    return num(*part, "radius", rp, r.radius, Reveal::MIN_RADIUS, Reveal::MAX_RADIUS);
  }

  // "circle" wins when both shapes are given, and "box" is then not even read. With neither, the
  // shape and size keep their defaults.
  bool collider(const JsonNode& j, const std::string& p, Collider& c) {
    if (j.contains("circle")) {
      c.shape = ShapeType::Circle;
      if (!num(j, "circle", p, c.radius)) return false;
    } else if (!vec2(j, "box", p, c.size)) {
      return false;
    }
    std::string body = "static";
    if (!vec2(j, "offset", p, c.offset) || !boolean(j, "enabled", p, c.enabled) ||
        !boolean(j, "trigger", p, c.trigger) || !str(j, "body", p, body))
      return false;
    if (body == "dynamic")
      c.body = BodyType::Dynamic;
    else if (body != "static")
      return fail(p + "/body", "\"static\" or \"dynamic\"");
    return true;
  }

  // The chain stops at the first bad field in this order, which is the one reported. "max" starts
  // at 1 because the pool needs at least one particle.
  bool emitter(const JsonNode& j, const std::string& p, EmitterDef& e) {
    return str(j, "image", p, e.image) && num(j, "rate", p, e.rate, 0, MAX_RATE) &&
           integer(j, "burst", p, e.burst, 0, MAX_PARTICLES) && num(j, "lifetime", p, e.lifetime) &&
           num(j, "speed", p, e.speed) && num(j, "spread", p, e.spread) &&
           num(j, "direction", p, e.direction) && num(j, "gravity", p, e.gravity) &&
           num(j, "size", p, e.size) && color(j, "color", p, e.color) && num(j, "duration", p, e.duration) &&
           boolean(j, "loop", p, e.loop) && integer(j, "max", p, e.maxParticles, 1, MAX_PARTICLES) &&
           integer(j, "sorting", p, e.sorting, -MAX_SORTING, MAX_SORTING);
  }

  bool scripts(const JsonNode& j, const std::string& p, std::vector<ScriptDef>& out) {
    if (!j.isArray()) return fail(p, "an array of scripts");
    const auto items = j.elements();
    for (size_t i = 0; i < items.size(); ++i) {
      std::string sp = p + "/" + std::to_string(i);
      ScriptDef s;
      // Kept beyond parsing: the builder reports an unknown type or a bad field under this path.
      s.path = sp;
      const JsonNode& e = items[i];
      // A bare string is short for an object with only a type; enabled and fields keep their
      // defaults.
      if (e.isString()) {
        s.type = e.asString();
      } else if (e.isObject()) {
        auto type = e.find("type");
        if (!type || !type->isString()) return fail(sp + "/type", "a script type name");
        s.type = type->asString();
        if (!boolean(e, "enabled", sp, s.enabled)) return false;
        if (auto f = e.find("fields")) {
          if (!f->isObject()) return fail(sp + "/fields", "an object");
          // Only its being an object is checked here. What it holds depends on the script type, so
          // it is read when the behaviour loads.
          s.fields = f->toJson();
        }
      } else {
        return fail(sp, "a script type name or {\"type\": ..., \"fields\": {...}}");
      }
      out.push_back(std::move(s));
    }
    return true;
  }

  // `underButton`: an object above it has a sprite button, which a dimmed sprite without one follows.
  bool obj(const JsonNode& j, const std::string& p, const std::string& parent, std::vector<ObjectDef>& out,
           int depth = 0, bool underButton = false) {
    if (!j.isObject()) return fail(p, "an object definition");
    // `out` is shared by the whole walk, so nested children count too: 20000 objects pass and the
    // next one is refused.
    if (out.size() >= MAX_OBJECTS)
      return fail(p, "at most " + std::to_string(MAX_OBJECTS) + " objects in a scene");
    if (depth > MAX_CHILD_DEPTH)
      return fail(p, "children nested at most " + std::to_string(MAX_CHILD_DEPTH) + " deep");
    ObjectDef d;
    d.path = p;
    // Set from the nesting, or empty at the top level; a "parent" key read below replaces it.
    d.parent = parent;
    auto name = j.find("name");
    if (!name || !name->isString()) return fail(p + "/name", "the object's name");
    d.name = name->asString();
    // The name stands in for a missing id, so two objects of the same name need explicit ids to be
    // told apart.
    d.id = d.name;
    std::optional<JsonNode> part;
    if (!str(j, "id", p, d.id) || !str(j, "tag", p, d.tag) || !str(j, "parent", p, d.parent) ||
        !vec3(j, "pos", p, d.pos) || !num(j, "rot", p, d.rot) || !boolean(j, "active", p, d.active) ||
        !boolean(j, "persistent", p, d.persistent))
      return false;
    // A single number scales x and y and leaves z at 1: 2 gives (2, 2, 1). Negative values are
    // allowed and mirror. Anything else, a missing key included, goes to the array form below.
    if (auto it = j.find("scale"); it && it->isNumber() && std::isfinite(it->asFloat())) {
      float s = 1;
      if (!num(j, "scale", p, s, -MAX_SCALE, MAX_SCALE)) return false;
      d.scale = {s, s, 1};
    } else if (!vec3(j, "scale", p, d.scale)) {
      return false;
    } else {
      const float axes[3] = {d.scale.x, d.scale.y, d.scale.z};
      for (int i = 0; i < 3; ++i)
        if (std::fabs(axes[i]) > MAX_SCALE)
          return fail(p + "/scale/" + std::to_string(i),
                      "a number from " + shortestText(-MAX_SCALE) + " to " + shortestText(MAX_SCALE));
    }
    if (!object(j, "sprite", p, part)) return false;
    if (part && !sprite(*part, p + "/sprite", d.sprite.emplace())) return false;
    if (!object(j, "collider", p, part)) return false;
    if (part && !collider(*part, p + "/collider", d.collider.emplace())) return false;
    if (!object(j, "button", p, part)) return false;
    if (part) {
      auto& b = d.button.emplace();
      std::string bp = p + "/button";
      int arg = 0;
      // A missing "arg" and an "arg" of 0 both leave `arg` at 0. Only the key's presence tells
      // them apart, so that b.arg is set just when the file gives one.
      bool hasArg = part->contains("arg");
      if (!str(*part, "target", bp, d.buttonTarget) || !str(*part, "step", bp, b.step) ||
          !boolean(*part, "enabled", bp, b.enabled) || !integer(*part, "arg", bp, arg))
        return false;
      if (hasArg) b.arg = arg;
      // The step is required here, but a missing target is reported by the builder, which knows
      // the ids.
      if (b.step.empty()) return fail(bp + "/step", "the step the button calls");
    }
    if (d.sprite && d.sprite->dimWhenOff && !d.button && !underButton)
      return fail(p + "/sprite/dimWhenOff", "a sprite button beside or above it to follow (\"button\")");
    // Passed down to the children, so a dimming sprite anywhere below a button is accepted without
    // one of its own.
    const bool holdsButton = underButton || d.button.has_value();
    if (!object(j, "uiImage", p, part)) return false;
    if (part) {
      auto& u = d.uiImage.emplace();
      std::string up = p + "/uiImage";
      if (!str(*part, "image", up, u.image) || !color(*part, "color", up, u.color) ||
          !vec2(*part, "size", up, u.size) || !num(*part, "fill", up, u.fill) ||
          !integer(*part, "sorting", up, u.sorting, -MAX_SORTING, MAX_SORTING) ||
          !boolean(*part, "enabled", up, u.enabled))
        return false;
    }
    if (!object(j, "uiButton", p, part)) return false;
    if (part) {
      auto& u = d.uiButton.emplace();
      std::string up = p + "/uiButton";
      int arg = 0;
      bool hasArg = part->contains("arg");
      if (!str(*part, "target", up, d.uiButtonTarget) || !str(*part, "step", up, u.step) ||
          !boolean(*part, "interactable", up, u.interactable) || !vec2(*part, "size", up, u.size) ||
          !integer(*part, "arg", up, arg))
        return false;
      if (hasArg) u.arg = arg;
      if (u.step.empty()) return fail(up + "/step", "the step the button calls");
    }
    if (!object(j, "text", p, part)) return false;
    if (part) {
      auto& t = d.text.emplace();
      std::string tp = p + "/text";
      if (!str(*part, "text", tp, t.text) || !num(*part, "size", tp, t.size) ||
          !color(*part, "color", tp, t.color) || !boolean(*part, "bold", tp, t.bold) ||
          !integer(*part, "sorting", tp, t.sorting, -MAX_SORTING, MAX_SORTING) ||
          !num(*part, "wrap", tp, t.wrap))
        return false;
    }
    if (!object(j, "sound", p, part)) return false;
    if (part) {
      auto& s = d.sound.emplace();
      std::string sp = p + "/sound";
      if (!str(*part, "clip", sp, s.clip) || !boolean(*part, "loop", sp, s.loop) ||
          !num(*part, "volume", sp, s.volume) || !boolean(*part, "playOnAwake", sp, s.playOnAwake))
        return false;
      // An object named "ding" whose sound gives no clip uses the clip "ding".
      if (s.clip.empty()) s.clip = d.name;
    }
    if (!object(j, "particles", p, part)) return false;
    if (part && !emitter(*part, p + "/particles", d.particles.emplace())) return false;
    if (!object(j, "camera", p, part)) return false;
    if (part) {
      auto& c = d.camera.emplace();
      std::string cp = p + "/camera";
      // Each value is limited alone first, then the two together, since both can be in range while
      // their quotient is too small. A halfHeight of 5 at zoom 2 shows 2.5.
      if (!num(*part, "halfHeight", cp, c.halfHeight, MIN_HALF_HEIGHT, MAX_HALF_HEIGHT) ||
          !num(*part, "aspect", cp, c.aspect, 0, MAX_ASPECT) ||
          !num(*part, "zoom", cp, c.zoom, MIN_ZOOM, MAX_ZOOM))
        return false;
      // Zoomed in, the view must still show what the least half height does.
      if (c.halfHeight / c.zoom < MIN_HALF_HEIGHT)
        return fail(cp + "/zoom", "a zoom that leaves at least " + shortestText(MIN_HALF_HEIGHT) +
                                      " units of half height (halfHeight / zoom)");
    }
    if (auto it = j.find("scripts"); it && !scripts(*it, p + "/scripts", d.scripts)) return false;
    // Copied because the next line moves `d` away, while the children still need the id as their
    // parent.
    std::string id = d.id;
    // Added before the children are read, since the builder accepts only an earlier object as
    // parent. No reference into `out` is kept, as adding children may move its elements.
    out.push_back(std::move(d));
    if (auto it = j.find("children")) {
      if (!it->isArray()) return fail(p + "/children", "an array of objects");
      const auto items = it->elements();
      for (size_t i = 0; i < items.size(); ++i)
        if (!obj(items[i], p + "/children/" + std::to_string(i), id, out, depth + 1, holdsButton))
          return false;
    }
    return true;
  }
};

}  // namespace

// On failure `error` starts with `name`, then gives the JSON path and what was expected there.
std::optional<SceneDef> parseSceneText(const std::string& text, const std::string& name, std::string& error) {
  JsonDocument doc;
  // The limits are checked on the raw text, before the parser spends memory or depth on it.
  if (!withinJsonLimits(text, name, error) || !doc.parse(text, name, error)) return std::nullopt;
  const JsonNode root = doc.root();
  Parser p;
  SceneDef def;
  if (!root.isObject()) {
    p.fail("", "a scene object {\"name\": ..., \"objects\": [...]}");
  } else if (p.str(root, "name", "", def.name)) {
    auto objects = root.find("objects");
    if (!objects || !objects->isArray()) {
      p.fail("/objects", "an array of objects");
    } else {
      const auto items = objects->elements();
      for (size_t i = 0; i < items.size(); ++i)
        if (!p.obj(items[i], "/objects/" + std::to_string(i), "", def.objects)) break;
    }
  }
  // Catches failures from every branch above, whose return values are not passed on.
  if (!p.error.empty()) {
    error = name + ": " + p.error;
    return std::nullopt;
  }
  return def;
}

// The size cap is applied while reading, so an oversized file is refused before its contents are
// loaded. Errors from the reading already carry the path.
std::optional<SceneDef> readSceneFile(const std::string& file, std::string& error) {
  auto text = readFile(file, JsonLimits{}.maxBytes, error);
  if (!text) return std::nullopt;
  return parseSceneText(*text, file, error);
}

}  // namespace engine
