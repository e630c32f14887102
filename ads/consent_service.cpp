/*
 * Formats a form error as one line: code 3 with message "late" reads "Code: 3, Message: late".
 */
#include "ads/consent_service.h"

#include <string>

namespace game {

std::string FormError::text() const {
  return "Code: " + std::to_string(code) + ", Message: " + message;
}

}  // namespace game
