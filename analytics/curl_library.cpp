/*
 * Loads libcurl at run time, fills a table of its functions and starts it. The outcome is kept for
 * the life of the process, failure included, so a later get repeats the first answer and does not
 * try again.
 */
#include "analytics/curl_library.h"

#include <dlfcn.h>

#include <optional>

namespace analytics {

namespace {

struct Opened {
  std::optional<CurlLibrary> api;
  std::string why;
};

Opened open() {
  Opened o;
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    o.why = std::string("cannot open libcurl: ") + (e ? e : "not found");
    return o;
  }
  bool missing = false;
  auto take = [&](auto& fn, const char* name) {
    // The pointer type comes from the field being filled, so it follows the declaration in curl's
    // own header.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    if (!fn) missing = true;
  };
  CurlLibrary c{};
  take(c.easy_init, "curl_easy_init");
  take(c.easy_cleanup, "curl_easy_cleanup");
  take(c.easy_reset, "curl_easy_reset");
  take(c.easy_setopt, "curl_easy_setopt");
  take(c.easy_perform, "curl_easy_perform");
  take(c.easy_getinfo, "curl_easy_getinfo");
  take(c.easy_strerror, "curl_easy_strerror");
  take(c.slist_append, "curl_slist_append");
  take(c.slist_free_all, "curl_slist_free_all");
  decltype(&curl_global_init) globalInit = nullptr;
  take(globalInit, "curl_global_init");
  if (missing) {
    o.why = "the libcurl found lacks a function the uploader needs";
    return o;
  }
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    o.why = "libcurl would not start";
    return o;
  }
  // The library is left open because the copied pointers lead into it.
  o.api = c;
  return o;
}

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string* why) {
  // A local static is initialised once even when threads race here; the returned pointer refers
  // into it, so callers must not free it.
  static const Opened opened = open();
  if (!opened.api && why) *why = opened.why;
  return opened.api ? &*opened.api : nullptr;
}

}  // namespace analytics
