// The drawing linked into the program itself: the tests, the benchmarks, and a program built in one piece.
#include "platform/drawing.h"

extern "C" const platform::Drawing coolfix_drawing;

namespace platform {

const Drawing* drawing(std::string&) {
  return &coolfix_drawing;
}

}  // namespace platform
