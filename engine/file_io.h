// POSIX file helpers for saves that must survive a crash: whole writes, and folder syncs after a rename.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::fileio {

std::string errnoText(int err);

// Retries short writes and EINTR; returns 0 or the errno of the failure.
int writeAll(int fd, const char* data, std::size_t size);

// fsync on the folder makes a new name inside it survive power loss, not just the file data.
int syncFolder(const std::filesystem::path& folder);

}  // namespace engine::fileio
