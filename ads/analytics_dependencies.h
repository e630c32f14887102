// The analytics client's start-up: a check (and fix) of what it depends on, and the switch for collection.
#pragma once

#include <functional>
#include <string_view>

namespace game {

enum class DependencyStatus { Available = 0, UnavailableMissing = 1 };
std::string_view dependencyStatusName(DependencyStatus s);

class AnalyticsDependencies {
 public:
  virtual ~AnalyticsDependencies() = default;
  // The completion may come on another thread.
  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void setAnalyticsCollectionEnabled(bool enabled) = 0;
};

}  // namespace game
