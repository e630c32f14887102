/*
 * Points one stream pointer at stdout, a file or nothing, so callers write the same way in each
 * case.
 */
#include "platform/trace_output.h"

#include <iostream>

namespace platform {

bool TraceOutput::open(const std::string& path) {
  path_ = path;
  if (path.empty()) return true;
  if (path == "-") {
    out_ = &std::cout;
    return true;
  }
  file_.open(path);
  if (!file_) {
    std::cerr << "coolfix: cannot write the trace to " << path << '\n';
    return false;
  }
  out_ = &file_;
  return true;
}

bool TraceOutput::flushed() {
  // A stream that failed earlier stays failed, so this also reports writes lost before the flush.
  if (!out_ || out_->flush()) return true;
  std::cerr << "coolfix: could not write the trace to " << name() << '\n';
  return false;
}

}  // namespace platform
