// libcurl, opened by name the first time an upload starts: a game with no collector never loads it, nor the
// thirty libraries it brings (TLS, Kerberos, LDAP, SSH), so start-up pays for none of them.
#pragma once

#include <curl/curl.h>

#include <string>

namespace analytics {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;

  // Opened and set up once a process (global init included); null when it cannot be, with `why` saying so.
  static const CurlLibrary* get(std::string* why = nullptr);
};

}  // namespace analytics
