// The analytics client for now: each event goes to the trace and, durably and in order, to the data dir's event log.
#pragma once

#include <filesystem>
#include <string>

#include "analytics/event_log.h"
#include "engine/services.h"
#include "engine/world.h"

namespace analytics {

class LocalClient : public engine::AnalyticsClient {
 public:
  LocalClient(engine::World& w, std::filesystem::path file);
  void logEvent(std::string_view name) override;
  const std::string& session() const { return session_; }

 private:
  engine::World& w_;
  EventLog log_;
  std::string session_;
};

}  // namespace analytics
