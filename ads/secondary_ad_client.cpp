/*
 * Maps each secondary-network error to its enumerator's spelling; a value outside the enum falls
 * past the switch and gives an empty text.
 */
#include "ads/secondary_ad_client.h"

namespace game {

std::string_view secondaryErrorName(SecondaryError e) {
  switch (e) {
    case SecondaryError::InternalError:
      return "InternalError";
    case SecondaryError::InvalidArgument:
      return "InvalidArgument";
    case SecondaryError::NoFill:
      return "NoFill";
    case SecondaryError::NotReady:
      return "NotReady";
    case SecondaryError::NoConnection:
      return "NoConnection";
  }
  return "";
}

}  // namespace game
