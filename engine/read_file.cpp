#include "engine/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Reads `length` bytes at `from` of an opened regular file.
bool readAt(int fd, off_t from, std::string& data, size_t length) {
  data.assign(length, '\0');
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd, data.data() + got, length - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == length;
}

// Opens a regular file for reading, or says why not; `size` is its length.
int openRegular(const std::string& path, unsigned long long& size, std::string& error) {
  // Non-blocking, so a pipe put in a file's place cannot hold the game; it is refused below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
  else if (S_ISDIR(st.st_mode))
    error = path + ": is a folder, not a file";
  else if (!S_ISREG(st.st_mode))
    error = path + ": is not a regular file";
  else
    size = static_cast<unsigned long long>(st.st_size);
  if (!error.empty()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::string> readFile(const std::string& path, size_t maxBytes, std::string& error) {
  unsigned long long size = 0;
  const int fd = openRegular(path, size, error);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  std::string data;
  if (size > maxBytes)
    error = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
  else if (!readAt(fd, 0, data, static_cast<size_t>(size)))
    error = path + ": changed while it was read";
  else
    out = std::move(data);
  ::close(fd);
  return out;
}

std::optional<std::string> readTail(const std::string& path, size_t maxBytes, bool& cut, std::string& error) {
  unsigned long long size = 0;
  const int fd = openRegular(path, size, error);
  if (fd < 0) return std::nullopt;
  cut = size > maxBytes;
  const unsigned long long from = cut ? size - maxBytes : 0;
  std::optional<std::string> out;
  std::string data;
  if (!readAt(fd, static_cast<off_t>(from), data, static_cast<size_t>(size - from))) {
    error = path + ": changed while it was read";
  } else {
    // A cut lands inside a line; that line is only half there.
    if (cut) data.erase(0, std::min(data.size(), data.find('\n') + 1));
    out = std::move(data);
  }
  ::close(fd);
  return out;
}

PathKind pathKind(const std::string& path, unsigned long long* size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A link to nowhere is still something in the file's place.
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 ? PathKind::Other : PathKind::Missing;
  }
  if (!S_ISREG(st.st_mode)) return PathKind::Other;
  if (size) *size = static_cast<unsigned long long>(st.st_size);
  return PathKind::Regular;
}

}  // namespace engine
