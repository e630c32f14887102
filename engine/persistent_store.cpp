#include "engine/persistent_store.h"

#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;
using engine::fileio::errnoText;
using engine::fileio::syncFolder;
using engine::fileio::writeAll;
using Json = nlohmann::json;

int closeFd(int fd) {
  return ::close(fd) == 0 ? 0 : errno;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readWholeFile(const fs::path& file, std::string& out, int& err) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    // ENOTDIR: some parent is a regular file, so the save cannot exist either.
    return (err == ENOENT || err == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
  }
  out.clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      closeFd(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  closeFd(fd);
  return ReadResult::Ok;
}

std::optional<int> asInt(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// Returns an empty string when the document has the expected shape, else what is wrong.
std::string checkShape(const Json& doc) {
  if (!doc.is_object()) return "top level is not a JSON object";
  const auto version = doc.find("version");
  if (version == doc.end()) return "no \"version\" field";
  if (asInt(*version) != std::optional<int>(1)) return "unsupported \"version\" " + version->dump();
  const auto ints = doc.find("ints");
  if (ints == doc.end() || !ints->is_object()) return "\"ints\" is missing or not an object";
  for (const auto& [key, value] : ints->items()) {
    if (!asInt(value)) return "\"ints\".\"" + key + "\" is not a 32-bit integer: " + value.dump();
  }
  const auto strings = doc.find("strings");
  if (strings == doc.end() || !strings->is_object()) return "\"strings\" is missing or not an object";
  for (const auto& [key, value] : strings->items()) {
    if (!value.is_string()) return "\"strings\".\"" + key + "\" is not a string: " + value.dump();
  }
  return {};
}

}  // namespace

PersistentStore::PersistentStore(std::filesystem::path file, LogFn log)
    : file_(std::move(file)), log_(std::move(log)) {
  if (!file_.empty()) load();
}

PersistentStore::~PersistentStore() {
  // A clean shutdown must not lose the last frame's writes.
  flush();
}

std::filesystem::path PersistentStore::tempFile() const {
  fs::path tmp = file_;
  tmp += ".tmp";
  return tmp;
}

int PersistentStore::getInt(std::string_view key) const {
  const auto it = ints_.find(key);
  return it == ints_.end() ? 0 : it->second;
}

std::string PersistentStore::getString(std::string_view key) const {
  const auto it = strings_.find(key);
  return it == strings_.end() ? std::string() : it->second;
}

void PersistentStore::setInt(std::string_view key, int value) {
  const auto it = ints_.find(key);
  if (it != ints_.end()) {
    if (it->second == value) return;
    it->second = value;
  } else {
    ints_.emplace(std::string(key), value);
  }
  dirty_ = true;
}

void PersistentStore::setString(std::string_view key, std::string_view value) {
  const auto it = strings_.find(key);
  if (it != strings_.end()) {
    if (it->second == value) return;
    it->second.assign(value);
  } else {
    strings_.emplace(std::string(key), std::string(value));
  }
  dirty_ = true;
}

bool PersistentStore::flush() {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  try {
    const std::string where = "PersistentStore: cannot save " + file_.string() + ": ";
    const fs::path folder = file_.parent_path();
    if (!folder.empty()) {
      std::error_code ec;
      fs::create_directories(folder, ec);
      if (ec) {
        log("error", where + "cannot create folder " + folder.string() + ": " + ec.message());
        return false;
      }
    }

    Json doc = {{"version", 1}, {"ints", Json::object()}, {"strings", Json::object()}};
    for (const auto& [key, value] : ints_) doc["ints"][key] = value;
    for (const auto& [key, value] : strings_) doc["strings"][key] = value;
    const std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    const fs::path tmp = tempFile();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      log("error", where + "cannot create " + tmp.string() + ": " + errnoText(errno));
      return false;
    }
    int err = writeAll(fd, text.data(), text.size());
    const char* step = "write";
    if (err == 0) {
      step = "fsync";
      while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
    }
    const int closeErr = closeFd(fd);
    if (err == 0 && closeErr != 0) {
      step = "close";
      err = closeErr;
    }
    if (err == 0 && ::rename(tmp.c_str(), file_.c_str()) != 0) {
      step = "rename";
      err = errno;
    }
    if (err != 0) {
      ::unlink(tmp.c_str());
      log("error", where + step + " of " + tmp.string() + " failed: " + errnoText(err));
      return false;
    }
    err = syncFolder(folder);
    if (err != 0) {
      // The new content is in place but may not survive power loss; a retry re-syncs it.
      log("error", where + "fsync of folder failed: " + errnoText(err));
      return false;
    }
    dirty_ = false;
    return true;
  } catch (const std::exception& e) {
    log("error", std::string("PersistentStore: cannot save ") + file_.string() + ": " + e.what());
    return false;
  }
}

void PersistentStore::load() {
  try {
    // A temp file is only ever a half-finished save from a crash; the real file is authoritative.
    std::error_code ec;
    fs::remove(tempFile(), ec);

    std::string text;
    int err = 0;
    switch (readWholeFile(file_, text, err)) {
      case ReadResult::Missing:
        return;
      case ReadResult::Failed:
        moveAside("cannot be read (" + errnoText(err) + ")");
        return;
      case ReadResult::Ok:
        break;
    }

    Json doc;
    try {
      doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
      moveAside(e.byte > text.size()
                    ? "is not valid JSON (ends early, after " + std::to_string(text.size()) + " bytes)"
                    : "is not valid JSON (error at byte " + std::to_string(e.byte) + " of " +
                          std::to_string(text.size()) + ")");
      return;
    }
    const std::string problem = checkShape(doc);
    if (!problem.empty()) {
      moveAside("has the wrong shape: " + problem);
      return;
    }
    for (const auto& [key, value] : doc["ints"].items()) ints_.emplace(key, *asInt(value));
    for (const auto& [key, value] : doc["strings"].items()) strings_.emplace(key, value.get<std::string>());
  } catch (const std::exception& e) {
    ints_.clear();
    strings_.clear();
    log("error",
        "PersistentStore: " + file_.string() + ": load failed (" + e.what() + "); starting from defaults");
  }
}

void PersistentStore::moveAside(const std::string& reason) {
  std::string line = "PersistentStore: " + file_.string() + " " + reason;
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(n);
    std::error_code ec;
    const auto st = fs::symlink_status(aside, ec);
    if (st.type() == fs::file_type::not_found) break;
    if (ec && st.type() != fs::file_type::not_found) {
      aside.clear();
      line += "; cannot probe " + file_.string() + ".corrupt-N: " + ec.message();
      break;
    }
  }
  if (!aside.empty()) {
    if (::rename(file_.c_str(), aside.c_str()) == 0) {
      line += "; moved aside to " + aside.string();
    } else {
      line += "; could not move it aside to " + aside.string() + ": " + errnoText(errno);
    }
  }
  line += "; starting from defaults";
  log("error", line);
}

void PersistentStore::log(std::string_view level, std::string_view text) const {
  if (log_) {
    log_(level, text);
    return;
  }
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace engine
