// Fuzzes the driver's script parser: any bytes as a script are split into lines and checked, never crashing.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/driver/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line, error;
  for (int n = 1; std::getline(in, line); ++n) {
    error.clear();
    auto c = driver::parseLine(line, n, error);
    if (c && !driver::checkCommand(*c, error)) __builtin_trap();  // parseLine already checked it
  }
  return 0;
}
