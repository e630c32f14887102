/*
 * Turns a dependency status into text; whatever is not Available reads as UnavailableMissing.
 */
#include "ads/analytics_dependencies.h"

namespace game {

std::string_view dependencyStatusName(DependencyStatus s) {
  return s == DependencyStatus::Available ? "Available" : "UnavailableMissing";
}

}  // namespace game
