#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace testing_support {

TempDir::TempDir(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()))
    path_ = pattern;
  else
    ADD_FAILURE() << "no temporary folder " << pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
