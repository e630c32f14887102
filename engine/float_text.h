// Floats as the shortest text that reads back as the same float, and text read back as a float, with the
// rules of std::to_chars and std::from_chars: the browser build's standard library has neither for floats.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Writes `v` into [first, last) and returns the end, or null when it does not fit. Fixed or scientific,
// whichever is shorter (fixed on a tie), with the fewest digits that read back exactly.
char* writeShortest(char* first, char* last, float v);
std::string shortestText(float v);

// The whole of `text` as a float: no leading space or '+', nothing left over, within range.
bool parseFloat(std::string_view text, float& out);

}  // namespace engine
