#include "engine/log.h"

namespace engine {

void Log::line(std::string_view text, std::string_view level) {
  trace_.line("log").str("level", level).str("text", text);
  if (hook_) hook_(level, text);
}

}  // namespace engine
