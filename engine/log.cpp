/*
 * Writes each line to the trace and then to the hook if one is set, keeping the first content
 * error.
 */
#include "engine/log.h"

namespace engine {

void Log::line(std::string_view text, std::string_view level) {
  trace_.line("log").str("level", level).str("text", text);
  if (hook_) hook_(level, text);
}

void Log::contentError(std::string_view text) {
  std::string full = "content error: " + std::string(text);
  if (firstContentError_.empty()) firstContentError_ = full;
  line(full, "error");
}

}  // namespace engine
