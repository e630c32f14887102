// PersistentStore: the game's durable key-value save (ints and strings), kept in memory
// and written to one small JSON file atomically, so a crash leaves the old or the new save.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PersistentStore {
 public:
  using LogFn = std::function<void(std::string_view level, std::string_view text)>;

  // An empty path keeps everything in memory only; an empty log writes to stderr.
  // Loads the file now: a missing file is a fresh install, an unreadable or malformed one
  // is renamed to "<file>.corrupt-<N>" and the store starts from defaults.
  explicit PersistentStore(std::filesystem::path file = {}, LogFn log = {});
  ~PersistentStore();

  PersistentStore(const PersistentStore&) = delete;
  PersistentStore& operator=(const PersistentStore&) = delete;
  PersistentStore(PersistentStore&&) = delete;
  PersistentStore& operator=(PersistentStore&&) = delete;

  // A key never written reads 0 / "". Ints and strings are separate key spaces.
  int getInt(std::string_view key) const;
  std::string getString(std::string_view key) const;

  // Writing the value a key already holds leaves the store clean.
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);

  bool dirty() const { return dirty_; }

  // Makes every write since the last successful flush durable. Cheap and allocation-free
  // when clean. On failure logs one error line, returns false and stays dirty for a retry.
  // Strings are saved as UTF-8; invalid byte sequences are written as U+FFFD.
  bool flush();

  const std::filesystem::path& file() const { return file_; }
  // Where flush stages the new content before renaming it over file().
  std::filesystem::path tempFile() const;

 private:
  void load();
  void moveAside(const std::string& reason);
  void log(std::string_view level, std::string_view text) const;

  std::filesystem::path file_;
  LogFn log_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> strings_;
  bool dirty_ = false;
};

}  // namespace engine
