/*
 * Runs the collector script as a child process and talks to it over HTTP. The constructor forks,
 * reads the child's address from the first line it prints, and derives from it the base that
 * control and stats send their requests to. pumpUntil stands apart: it polls a condition between
 * frames until a deadline.
 */
#include "support/collector_process.h"

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

}  // namespace

CollectorProcess::CollectorProcess(int port) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::string script = std::string(COOLFIX_SOURCE_DIR) + "/tools/collector.py";
  const std::string portText = std::to_string(port);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execlp("python3", "python3", script.c_str(), "--port", portText.c_str(), "--quiet",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent's write end is already closed, so a child that dies before printing ends this read
  // instead of blocking it for good.
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  if (line.rfind("http://", 0) != 0) {
    // The destructor does not run when a constructor throws, so the child is ended and reaped
    // here.
    kill();
    throw std::runtime_error("the collector did not start: \"" + line + "\"");
  }
  url_ = line;
  base_ = line.substr(0, line.rfind('/'));
  port_ = std::stoi(base_.substr(base_.rfind(':') + 1));
}

CollectorProcess::~CollectorProcess() {
  kill();
}

void CollectorProcess::kill() {
  // A pid of -1 given to the system call would signal every process it may reach, so a second call
  // must stop here.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string CollectorProcess::request(const std::string& path, const std::string* postBody) {
  CURL* curl = curl_easy_init();
  std::string body;
  const std::string address = base_ + path;
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (postBody) {
    // libcurl keeps only the pointer, so the body must outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
  }
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // Only transport failures throw; a reply with an HTTP error status still returns its body.
  if (rc != CURLE_OK) throw std::runtime_error("collector " + path + ": " + curl_easy_strerror(rc));
  return body;
}

void CollectorProcess::control(const nlohmann::json& doc) {
  const std::string body = doc.dump();
  request("/control", &body);
}

nlohmann::json CollectorProcess::stats() {
  return nlohmann::json::parse(request("/stats", nullptr));
}

bool pumpUntil(const std::function<void()>& frame, const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (frame) frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last frame and check catch work that finished during the final sleep.
  if (frame) frame();
  return done();
}

}  // namespace testing_support
