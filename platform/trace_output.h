// Where a run writes its trace (`--trace`): stdout for "-", a file, or nowhere; and whether it all got there.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace platform {

class TraceOutput {
 public:
  // False, having said why, when the file cannot be made.
  bool open(const std::string& path);
  // Null when the run writes no trace.
  std::ostream* stream() { return out_; }
  // False, having said so and naming the file, when the disk did not take all of it.
  bool flushed();
  void close() { file_.close(); }

 private:
  std::string name() const { return path_ == "-" ? "stdout" : path_; }
  std::string path_;
  std::ofstream file_;
  std::ostream* out_ = nullptr;
};

}  // namespace platform
