// Test behaviours that write down every callback they get, for the runtime's own tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/registry.h"
#include "support/test_world.h"

namespace testing_support {

// What the probes saw, as "<object>.<callback>", in order.
std::vector<std::string>& probeLog();
// The lines that start with `prefix`, and how many lines are exactly `line`.
std::vector<std::string> logged(const std::string& prefix);
size_t loggedCount(const std::string& line);

// Writes every callback it gets. Steps: "ping", "take" (with the button's int), "pingAt" (logs the frame),
// "chain" (invokes "pingAt" with no delay).
class Probe : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Probe)
  std::span<const engine::StepEntry> steps() const override;
  void ping() { note("ping"); }
  void take(int n) { note("take" + std::to_string(n)); }
  void pingAt();
  void chain();
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onPointerDown() override { note("down"); }
  void onPointerDrag() override { note("drag"); }
  void onPointerUp() override { note("up"); }
  void onTriggerEnter(engine::GameObject& o) override { note("enter:" + o.name); }
  void onTriggerExit(engine::GameObject& o) override { note("exit:" + o.name); }
  void onPause(bool p) override { note(p ? "pause" : "resume"); }
  void onDestroy() override { note("destroy"); }
  void note(const std::string& what);
};

// Runs a three-step timed sequence when it starts: a, wait 0.5 (real time if `real`), b, wait 0.25, c.
class Sequencer : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Sequencer)
  bool real = false;
  void load(engine::FieldReader& f) override;
  void start() override { startSequence(run()); }
  engine::Sequence run();
};

void registerProbes(engine::Registry& r);

// A test world with the probes, a clean log, and a scene built from a list of objects.
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { probeLog().clear(); }
  void load(const std::string& objects) {
    std::string err;
    ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[)" + objects + "]}", &err)) << err;
  }
  TestWorld tw{registerProbes};
};

}  // namespace testing_support
