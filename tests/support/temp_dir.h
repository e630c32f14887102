// A folder of a test's own under the system's temporary folder, new for each one made and removed, with all
// in it, when it goes: tests run side by side from several builds never share one.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  // `name` starts the folder's name, to tell whose it is.
  explicit TempDir(const std::string& name = "coolfix");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
