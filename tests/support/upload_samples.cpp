#include "support/upload_samples.h"

#include <map>
#include <string_view>

namespace testing_support {

std::vector<UploadSample> uploadSamples() {
  // The texts that follow a part appear in the values too, so a part that stops too soon or too late shows.
  const std::vector<std::map<std::string, std::string>> values = {
      {{"error", "Code: 3, Message: No fill. Try again : later, Domain: com.\"ads\" caf\xc3\xa9"},
       {"response", "ResponseId: coolfix-7, Adapter: simulated, Unit: coolfix-interstitial-h"},
       {"value", "2400"},
       {"currency", "USD"}},
      {{"error", ""}, {"response", "{response} . : "}, {"value", "0"}, {"currency", "Euro cents."}},
  };
  std::vector<UploadSample> out;
  for (const auto& t : analytics::uploadTemplates()) {
    for (const auto& v : values) {
      UploadSample s{&t, {}, {}};
      const std::string_view tmpl = t.text;
      for (std::size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != '{') {
          s.text += tmpl[i];
          continue;
        }
        const std::size_t close = tmpl.find('}', i);
        const std::string part(tmpl.substr(i + 1, close - i - 1));
        // A part with no sample yet still gets a value, one that says so in the failure.
        const auto found = v.find(part);
        const std::string value = found != v.end() ? found->second : "no sample for " + part;
        s.text += value;
        s.parts.emplace_back(part, value);
        i = close;
      }
      out.push_back(std::move(s));
    }
  }
  return out;
}

}  // namespace testing_support
