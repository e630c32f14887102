// A test collector (tools/collector.py) in a process of its own, told what to do and asked what it got over
// HTTP.
#pragma once

#include <sys/types.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace testing_support {

class CollectorProcess {
 public:
  // Port 0 takes any free one; a port given again brings a stopped collector back on the same address.
  explicit CollectorProcess(int port = 0);
  ~CollectorProcess();
  CollectorProcess(const CollectorProcess&) = delete;
  CollectorProcess& operator=(const CollectorProcess&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& url() const { return url_; }  // where batches go
  int port() const { return port_; }

  // POST /control: {"modes": [...], "default": ..., "stall_seconds": ..., "fail_status": ..., "retry_after":
  // ...}
  void control(const nlohmann::json& doc);
  nlohmann::json stats();
  // The collector goes away at once, as a server that crashed.
  void kill();

 private:
  std::string request(const std::string& path, const std::string* postBody);

  pid_t pid_ = -1;
  int port_ = 0;
  std::string url_, base_;
};

// Runs `frame` (the main thread's end of frame) every 2 ms until `done` or the time runs out.
bool pumpUntil(const std::function<void()>& frame, const std::function<bool()>& done, double seconds);

}  // namespace testing_support
