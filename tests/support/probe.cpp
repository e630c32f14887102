/*
 * Collects lines of text from two test behaviours in one process-wide list and answers questions
 * about it. Probe puts its object's name before each entry, while Sequencer writes fixed seq:
 * marks with the frame number, so a test can check order and timing. The list outlives each world,
 * so it must be cleared between tests, as ProbeTest does in SetUp.
 */
#include "support/probe.h"

#include <algorithm>

#include "engine/field_reader.h"
#include "engine/world.h"

namespace testing_support {

std::vector<std::string>& probeLog() {
  static std::vector<std::string> log;
  return log;
}

std::vector<std::string> logged(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& s : probeLog())
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

size_t loggedCount(const std::string& line) {
  return size_t(std::count(probeLog().begin(), probeLog().end(), line));
}

std::span<const engine::StepEntry> Probe::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&Probe::ping>("ping"), engine::step<&Probe::take>("take"),
      engine::step<&Probe::pingAt>("pingAt"), engine::step<&Probe::chain>("chain")};
  return table;
}

void Probe::pingAt() {
  note("ping@" + std::to_string(world().clock().frame));
}

void Probe::chain() {
  note("chain@" + std::to_string(world().clock().frame));
  // The frame is logged here and again in pingAt, so comparing the two lines shows when a
  // zero-delay invoke runs.
  invoke("pingAt", 0);
}

void Probe::note(const std::string& what) {
  probeLog().push_back(object().name + "." + what);
}

void Sequencer::load(engine::FieldReader& f) {
  real = f.boolean("real", false);
}

engine::Sequence Sequencer::run() {
  probeLog().push_back("seq:a@" + std::to_string(world().clock().frame));
  co_await (real ? engine::waitReal(0.5) : engine::wait(0.5));
  probeLog().push_back("seq:b@" + std::to_string(world().clock().frame));
  co_await engine::wait(0.25);
  probeLog().push_back("seq:c@" + std::to_string(world().clock().frame));
}

void registerProbes(engine::Registry& r) {
  r.add<Probe>();
  r.add<Sequencer>();
}

}  // namespace testing_support
