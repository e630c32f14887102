// A script line's words read as numbers and names, within the limits a script may ask for.
#pragma once

#include <cstdint>
#include <string>

namespace driver {

// Longer than any session a script needs; a bigger number is a typo that would otherwise wrap or hang.
constexpr int64_t MAX_FRAMES = int64_t{60} * 60 * 60 * 24;
constexpr float MAX_SECONDS = 60.0f * 60 * 24;
constexpr float DT = 1.0f / 60.0f;

bool toFloat(const std::string& s, float& out);
// A whole number, 64 bits on every target; false for anything else, one too large among them.
bool toInt(const std::string& s, int64_t& out);
bool toCount(const std::string& s, int64_t& out);  // a number of frames, 0 to MAX_FRAMES
bool toSeconds(const std::string& s, float& out);  // 0 to MAX_SECONDS
bool toInt32(const std::string& s, int64_t& out);
// A word already checked to be a whole number.
int64_t wholeNumber(const std::string& s);
// A name may be quoted, so that names with spaces ("Main Camera") can be written.
std::string unquote(const std::string& s);
int framesFor(float seconds);
// A number as the trace writes it, for what a command prints or an expectation saw.
std::string numberText(double v);

}  // namespace driver
