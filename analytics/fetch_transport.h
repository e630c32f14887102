// A POST through the page's fetch(), polled: the browser build's one way to reach the collector.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace analytics {

struct FetchResult {
  bool done = false;
  long status = 0;  // 0: no answer (the network, CORS or the timeout)
  std::string retryAfter, body, error;
};

// Starts the request; its number for pollFetch. 0 when this build or runtime has no fetch().
int startFetch(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
               const std::string& body, long timeoutMs);
// The answer once it has come, and the request is forgotten then.
FetchResult pollFetch(int request);
// Forgets a request whose answer no one will read.
void dropFetch(int request);

}  // namespace analytics
