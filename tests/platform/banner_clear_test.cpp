// The main menu's banner stays up for the whole session: what each task has the player touch, and where a
// drag ends, lies clear of it on screen, and what a scene parks off-screen stays out of the view it is drawn
// in, at 16:9, 4:3 and 20:9.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "platform/driver/driver.h"
#include "platform/run.h"
#include "platform/sdl/art_cache.h"
#include "support/temp_dir.h"

namespace {

using engine::ScreenRect;

struct Screen {
  const char* name;
  float w, h;
};
constexpr Screen SCREENS[] = {{"16:9", 1280, 720}, {"4:3", 1024, 768}, {"20:9", 1600, 720}};

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// One fridge's playbook played with the banner up: the player stays on the main menu until it shows.
class BannerRound {
 public:
  explicit BannerRound(int fridge) : data_("coolfix-banner"), recording_(nullptr) {
    platform::Options o;
    o.contentDir = COOLFIX_CONTENT;
    o.collector = "";
    o.ads = "fill";
    run_ = platform::startRun(app::game(), o, data_.string(), nullptr, nullptr);
    driver_ = std::make_unique<driver::Driver>(*run_->world, recording_, platform::Screenshot{},
                                               &app::game().commands);
    driver_->closeAds = true;
    std::ifstream in(std::string(COOLFIX_CONTENT) + "/playbooks/fridge" + std::to_string(fridge) + ".txt");
    std::string line, error;
    bool waited = false;
    for (int n = 1; std::getline(in, line); ++n) {
      if (auto c = driver::parseLine(line, n, error, &app::game().commands)) commands_.push_back(*c);
      if (!waited && line == "expect scene MainMenu")
        commands_.push_back({n, "wait", {"1.2"}}), waited = true;
    }
  }
  engine::World& world() { return *run_->world; }
  const std::vector<driver::Command>& commands() const { return commands_; }
  int run(const driver::Command& c, std::string& message) { return driver_->run(c, message); }

  // Where the object is drawn (its picture, its collider) on a screen of w x h, with the screen's layout.
  ScreenRect onScreen(const engine::GameObject& o, float w, float h) {
    engine::World& wd = world();
    const engine::Vec3 p = wd.hierarchy().position(o), s = wd.hierarchy().lossyScale(o);
    float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
    auto take = [&](engine::Vec2 centre, engine::Vec2 size) {
      const float hx = size.x * std::fabs(s.x) / 2, hy = size.y * std::fabs(s.y) / 2;
      x0 = std::min(x0, centre.x - hx), x1 = std::max(x1, centre.x + hx);
      y0 = std::min(y0, centre.y - hy), y1 = std::max(y1, centre.y + hy);
    };
    if (o.sprite && !o.sprite->frame.empty())
      if (auto size = art_.worldSize(o.sprite->frame, o.sprite->size)) take({p.x, p.y}, *size);
    if (o.uiImage && !o.uiImage->image.empty())
      if (auto size = art_.worldSize(o.uiImage->image, o.uiImage->size)) take({p.x, p.y}, *size);
    if (o.uiButton) take({p.x, p.y}, o.uiButton->size);
    if (o.collider)
      take({p.x + o.collider->offset.x * s.x, p.y + o.collider->offset.y * s.y},
           o.collider->shape == engine::ShapeType::Box
               ? o.collider->size
               : engine::Vec2{o.collider->radius * 2, o.collider->radius * 2});
    return between({x0, y1, 0}, {x1, y0, 0}, w, h);
  }
  // The screen rect from the world's top-left corner to its bottom-right one.
  ScreenRect between(engine::Vec3 topLeft, engine::Vec3 bottomRight, float w, float h) {
    engine::Viewport& v = world().viewport();
    const float ow = v.screenW(), oh = v.screenH();
    v.setScreenSize(w, h);
    const engine::Vec2 a = v.worldToScreen(topLeft), b = v.worldToScreen(bottomRight);
    v.setScreenSize(ow, oh);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  // Each banner on screen now.
  std::vector<ScreenRect> banners(float w, float h) {
    std::vector<ScreenRect> out;
    for (const auto& hold : world().viewport().layout().holds())
      if (const engine::GameObject* o = world().objects().get(hold.overlay);
          o && world().objects().activeInHierarchy(*o))
        out.push_back(engine::ScreenLayout::rectOf(hold, w, h));
    return out;
  }

 private:
  testing_support::TempDir data_;
  driver::RecordingSink recording_;
  std::unique_ptr<platform::Run> run_;
  std::unique_ptr<driver::Driver> driver_;
  std::vector<driver::Command> commands_;
  sdlfront::ArtCache art_{nullptr, COOLFIX_CONTENT};
};

bool isGesture(const driver::Command& c) {
  return (c.verb == "tap" || c.verb == "press" || c.verb == "drag") && !c.args.empty() &&
         !std::isdigit(static_cast<unsigned char>(c.args[0][0])) && c.args[0][0] != '-';
}

struct Touched {
  const char* scene;
  int fridge;
  const char* object;
};
// What must be touched under a bottom banner: the plug of the zoomed power check, the repair's compressor and
// its meters, the decoration's palette and lowest sticker, the final stage's toy and replay.
const std::vector<Touched> TOUCHED = {
    {"PowerCheck", 1, "wire2"},  {"PowerCheck", 2, "wire2"},  {"PowerCheck", 3, "wire2"},
    {"Repair", 1, "Compressor"}, {"Repair", 2, "Compressor"}, {"Repair", 3, "Compressor"},
    {"Repair", 1, "Meeter"},     {"Repair", 1, "Meeter2"},    {"Repair", 3, "handle"},
    {"Decoration", 1, "btn1"},   {"Decoration", 1, "btn6"},   {"Decoration", 1, "S6"},
    {"Decoration", 2, "btn2"},   {"Decoration", 3, "S3"},     {"Decoration", 1, "PlaceButton"},
    {"Final", 1, "Toy"},         {"Final", 2, "Reply"},       {"Final", 3, "Toy"},
};

// What a scene parks off-screen until its step comes.
struct Parked {
  const char* scene;
  const char* object;
};
const std::vector<Parked> PARKED = {
    {"PowerCheck", "Next"}, {"Emptying1", "Next"}, {"ExteriorCleaning", "Next"}, {"Repair", "Next"},
    {"Repair", "Meeter"},   {"Repair", "Meeter2"}, {"Repair", "Machine"},        {"Decoration", "Next"},
    {"Decoration", "S1"},   {"Final", "Reply"},
};

TEST(BannerClear, WhatATaskTouchesMissesTheBannerAndWhatItParksStaysOffScreen) {
  std::set<std::string> touched, parked;
  for (int fridge = 1; fridge <= 3; ++fridge) {
    BannerRound round(fridge);
    std::string lastScene;
    for (const driver::Command& c : round.commands()) {
      engine::World& w = round.world();
      const std::string scene = w.scenes().name();
      if (scene != lastScene) {
        lastScene = scene;
        for (const Parked& p : PARKED) {
          const engine::GameObject* o = p.scene == scene ? w.objects().find(p.object) : nullptr;
          if (!o) continue;
          parked.insert(std::string(p.scene) + "/" + p.object);
          for (const Screen& s : SCREENS) {
            ASSERT_FALSE(round.banners(s.w, s.h).empty()) << scene << " " << s.name << ": no banner up";
            // The renderer clips the game to its view, so the bars beside a smaller view never show it.
            EXPECT_FALSE(
                overlaps(round.onScreen(*o, s.w, s.h), round.world().viewport().layout().view(s.w, s.h)))
                << "fridge " << fridge << " " << scene << " " << p.object << " shows at " << s.name;
          }
        }
      }
      if (isGesture(c) && scene != "MainMenu" && scene != "Selection") {
        if (const engine::GameObject* o = w.objects().find(c.args[0])) {
          for (const Touched& t : TOUCHED)
            if (t.fridge == fridge && t.scene == scene && c.args[0] == t.object)
              touched.insert(std::to_string(fridge) + "/" + scene + "/" + t.object);
          for (const Screen& s : SCREENS) {
            const ScreenRect at = round.onScreen(*o, s.w, s.h);
            // Where a drag lets go, the piece lands: the point of it must be clear too.
            std::vector<ScreenRect> spots = {at};
            if (c.verb == "drag" && c.args.size() >= 3) {
              const float x = std::stof(c.args[1]), y = std::stof(c.args[2]);
              const ScreenRect pt = round.between({x, y, 0}, {x, y, 0}, s.w, s.h);
              spots.push_back({pt.x - 1, pt.y - 1, 2, 2});
            }
            for (const ScreenRect& b : round.banners(s.w, s.h))
              for (const ScreenRect& spot : spots)
                EXPECT_FALSE(overlaps(spot, b))
                    << "fridge " << fridge << " " << scene << " line " << c.line << ": " << c.verb << " "
                    << c.args[0] << " under the banner at " << s.name;
          }
        }
      }
      std::string message;
      ASSERT_EQ(round.run(c, message), driver::EXIT_DONE) << "fridge " << fridge << ": " << message;
    }
  }
  for (const Touched& t : TOUCHED)
    EXPECT_TRUE(touched.count(std::to_string(t.fridge) + "/" + t.scene + "/" + t.object))
        << "never touched: fridge " << t.fridge << " " << t.scene << " " << t.object;
  for (const Parked& p : PARKED)
    EXPECT_TRUE(parked.count(std::string(p.scene) + "/" + p.object))
        << "never seen: " << p.scene << " " << p.object;
}

}  // namespace
