// A test world with the game's ad manager (as the splash sets it up) over the simulated networks, and the
// trace's ad steps as short ordered entries: "event:NAME", "log:TEXT", "ad:FORMAT TIER ACTION".
#pragma once

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/simulated_ads.h"
#include "app/wiring.h"
#include "support/test_world.h"

namespace ads_test {

// Each event goes to the trace, as the game's own client writes it.
class TracingAnalytics : public engine::AnalyticsClient {
 public:
  explicit TracingAnalytics(engine::World& w) : w_(w) {}
  void logEvent(std::string_view name) override { w_.trace().line("analytics").str("name", name); }

 private:
  engine::World& w_;
};

class AdsWorld {
 public:
  // `fields` replaces the splash's own settings of the manager; `extra` adds objects to the scene.
  explicit AdsWorld(const std::string& profile = "fill", nlohmann::json fields = nlohmann::json::object(),
                    const std::string& extra = "")
      : t([](engine::Registry& r) { app::registerTypes(r); }, COOLFIX_CONTENT) {
    t->device().setAnalytics(&analytics);
    ads = std::make_unique<game::SimulatedAds>(*t, profile);
    game::NetworkConfig::of(*t).consent = game::ConsentOutcome::NotRequired;
    std::ifstream in(std::string(COOLFIX_CONTENT) + "/scenes/splash.json");
    auto splash = nlohmann::json::parse(in);
    for (auto& o : splash["objects"])
      if (o["name"] == "AdsManager") manager = o;
    for (auto& [k, v] : fields.items()) manager["scripts"][0]["fields"][k] = v;
    std::string scene = R"({"name": "Ads", "objects": [{"name": "Main Camera", "camera": {}}, )" +
                        manager.dump() + (extra.empty() ? "" : ", " + extra) + "]}";
    std::string error;
    loaded = t.loadJson(scene, &error);
    if (!loaded) ADD_FAILURE() << error;
  }
  ~AdsWorld() { ads.reset(); }

  game::AdsManager& m() { return *t->objects().find("AdsManager")->get<game::AdsManager>(); }
  game::AdsManagerStatics& statics() { return game::AdsManagerStatics::Instance(*t); }
  game::AdStatuses& status() { return game::AdHandler::statuses(*t); }
  game::NetworkConfig& config() { return game::NetworkConfig::of(*t); }
  void seconds(float s) { t.seconds(s); }
  void frames(int n = 1) { t.frames(n); }
  void tap(std::string_view name) { t.tap(*t->objects().find(name)); }

  // The ad steps since the last call, in order.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (; seen_ < t.sink.lines.size(); ++seen_) {
      auto j = nlohmann::json::parse(t.sink.lines[seen_]);
      std::string type = j["type"];
      if (type == "analytics") out.push_back("event:" + j["name"].get<std::string>());
      if (type == "log") out.push_back("log:" + j["text"].get<std::string>());
      if (type == "ad") {
        std::string key;
        for (const char* f : {"format", j.contains("tier") ? "tier" : "network", "action"})
          if (j.contains(f)) key += (key.empty() ? "" : " ") + j[f].get<std::string>();
        out.push_back("ad:" + key);
      }
    }
    return out;
  }
  // The entries of `got` that start with one of the prefixes, to compare a part of the story.
  static std::vector<std::string> only(const std::vector<std::string>& got,
                                       std::initializer_list<std::string> prefixes) {
    std::vector<std::string> out;
    for (const auto& g : got)
      for (const auto& p : prefixes)
        if (g.rfind(p, 0) == 0) {
          out.push_back(g);
          break;
        }
    return out;
  }

  testing_support::TestWorld t;
  TracingAnalytics analytics{*t};
  std::unique_ptr<game::SimulatedAds> ads;
  nlohmann::json manager;
  bool loaded = false;

 private:
  size_t seen_ = 0;
};

}  // namespace ads_test
