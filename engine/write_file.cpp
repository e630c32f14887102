#include "engine/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

int openWritable(const std::string& path, std::string& error) {
  // Non-blocking: a pipe with no reader fails at once instead of holding the game, one with a reader is
  // refused.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == ENXIO || errno == EISDIR)) {
    error = path + (errno == EISDIR ? ": is a folder, not a file" : ": is not a regular file");
    return -1;
  }
  if (fd < 0) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + (S_ISDIR(st.st_mode) ? ": is a folder, not a file" : ": is not a regular file");
    ::close(fd);
    return -1;
  }
  // Emptied only once it is known to be a file of its own.
  if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    ::close(fd);
    return -1;
  }
  return fd;
}

bool writeFile(const std::string& path, std::string_view data, std::string& error) {
  const int fd = openWritable(path, error);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = path + ": cannot be written (" + std::strerror(n < 0 ? errno : ENOSPC) + ")";
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace engine
