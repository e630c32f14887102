/*
 * Wraps POSIX writes and folder syncs so that failures come back as errno values and interrupted
 * calls are repeated.
 */
#include "engine/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::fileio {

std::string errnoText(int err) { return std::string(std::strerror(err)); }

int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // If 4 of 10 bytes were taken, the next pass starts 4 further on with 6 left.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int syncFolder(const std::filesystem::path& folder) {
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    err = errno;
    break;
  }
  // The descriptor is closed even after a failed fsync, whose error takes precedence.
  const int closeErr = ::close(fd) == 0 ? 0 : errno;
  return err != 0 ? err : closeErr;
}

}  // namespace engine::fileio
