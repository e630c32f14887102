// Each upload template's text as the game would write it, with awkward values for its parts, for the tests of
// the upload's names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analytics/upload_names.h"

namespace testing_support {

struct UploadSample {
  const analytics::UploadTemplate* tmpl;
  std::string text;
  std::vector<std::pair<std::string, std::string>> parts;  // in the template's order
};

// Two samples of every template of the table.
std::vector<UploadSample> uploadSamples();

}  // namespace testing_support
