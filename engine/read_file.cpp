#include "engine/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::optional<std::string> readFile(const std::string& path, size_t maxBytes, std::string& error) {
  // Non-blocking, so a pipe put in a file's place cannot hold the game; it is refused below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) != 0) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
  } else if (S_ISDIR(st.st_mode)) {
    error = path + ": is a folder, not a file";
  } else if (!S_ISREG(st.st_mode)) {
    error = path + ": is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    std::string data(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < data.size()) {
      ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != data.size())
      error = path + ": changed while it was read";
    else
      out = std::move(data);
  }
  ::close(fd);
  return out;
}

}  // namespace engine
