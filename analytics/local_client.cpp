/*
 * Stamps an event with wall-clock seconds and one session id fixed at construction, writing the
 * trace line before the log entry. The log's own messages come back through a callback holding the
 * world by reference.
 */
#include "analytics/local_client.h"

#include <chrono>
#include <unistd.h>

namespace analytics {

LocalClient::LocalClient(engine::World& w, std::filesystem::path file)
    : w_(w), log_(std::move(file), [&w](std::string_view level, std::string_view text) {
        w.log().line(text, level);
      }) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // Milliseconds, then the process id, such as 1712345678000-4242, so two processes started in the
  // same millisecond still differ.
  session_ = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
             std::to_string(::getpid());
}

void LocalClient::logEvent(std::string_view name) {
  w_.trace().line("analytics").str("name", name);
  double t = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  log_.append(name, t, session_);
}

}  // namespace analytics
