/*
 * Runs POST requests through the page's fetch() and lets C++ poll for the answers, which arrive
 * through promise callbacks. startFetch opens an entry in a table on Module and returns its
 * number; the callbacks fill that entry in. pollFetch reports "not done" until they have finished,
 * then copies the fields out and deletes the entry, so a number is good for one finished poll.
 */
#include "analytics/fetch_transport.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace analytics {

namespace {

// The requests live on the JS side until polled; their answers come in the browser's own time.
// clang-format off
EM_JS(int, coolfixFetchStart,
      (const char* url, const char* headers, const char* body, int length, int timeoutMs), {
        if (typeof fetch != "function") return 0;
        const all = Module.coolfixFetches || (Module.coolfixFetches = {next : 1, open : {}});
        const id = all.next++;
        const entry = all.open[id] = {done : false, status : 0, retryAfter : "", body : "", error : ""};
        const abort = new AbortController();
        const timer = setTimeout(
            function() { abort.abort(); }, timeoutMs);
        fetch(UTF8ToString(url), {
          method : "POST",
          headers : JSON.parse(UTF8ToString(headers)),
          body : HEAPU8.slice(body, body + length),
          signal : abort.signal,
          credentials : "omit"
        })
            .then(function(r) {
              entry.status = r.status;
              entry.retryAfter = r.headers.get("Retry-After") || "";
              return r.text().then(function(t) { entry.body = t.slice(0, 65536); });
            })
            .catch(function(e) {
              // A failure while the body is being read also lands here, after a status was stored,
              // so the status goes back to 0.
              entry.status = 0;
              entry.error = String(e && e.message || e);
            })
            .finally(function() {
              // Runs after success and failure alike, so done is set once the fields have their
              // last values.
              clearTimeout(timer);
              entry.done = true;
            });
        return id;
      });

// -1 while pending. An unknown number gives 0, the same as a finished request that got no answer.
EM_JS(int, coolfixFetchStatus, (int id), {
  const entry = Module.coolfixFetches && Module.coolfixFetches.open[id];
  if (!entry) return 0;
  return entry.done ? entry.status : -1;
});

// One field of a finished request as a malloc'd string.
EM_JS(char*, coolfixFetchField, (int id, int which), {
  const entry = Module.coolfixFetches.open[id];
  const text = [ entry.retryAfter, entry.body, entry.error ][which] || "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(void, coolfixFetchForget, (int id), {
  if (Module.coolfixFetches) delete Module.coolfixFetches.open[id];
});

// clang-format on

std::string field(int id, int which) {
  char* p = coolfixFetchField(id, which);
  std::string s(p);
  std::free(p);
  return s;
}

}  // namespace

int startFetch(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
               const std::string& body, long timeoutMs) {
  nlohmann::json names = nlohmann::json::object();
  // A header name given twice keeps its last value.
  for (const auto& [name, value] : headers) names[name] = value;
  return coolfixFetchStart(url.c_str(), names.dump().c_str(), body.data(), static_cast<int>(body.size()),
                           static_cast<int>(timeoutMs));
}

FetchResult pollFetch(int request) {
  FetchResult r;
  const int status = coolfixFetchStatus(request);
  if (status < 0) return r;
  r.done = true;
  r.status = status;
  r.retryAfter = field(request, 0);
  r.body = field(request, 1);
  r.error = field(request, 2);
  // Must follow the three field() calls, which read the open entry.
  coolfixFetchForget(request);
  return r;
}

// The fetch itself is not aborted; it runs on to its end or its timeout.
void dropFetch(int request) {
  coolfixFetchForget(request);
}

}  // namespace analytics
