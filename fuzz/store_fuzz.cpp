// Fuzzes the saved game: any bytes as the database file, as an old save to import, or as a run of writes that
// must read back the same after the store is closed and opened again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/persistent_store.h"
#include "fuzz/scratch_folder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fs::path dir = fuzzing::scratchFolder("coolfix-store-fuzz");
  const fs::path db = dir / "coolfix.db", old = dir / "prefs.json";
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int mode = data[0] % 3;
  if (mode < 2) {
    std::ofstream(mode == 0 ? db : old, std::ios::binary) << bytes;
    engine::PersistentStore store(db, fuzzing::quiet, old);
    store.setInt("coins", 7);
    if (!store.flush()) __builtin_trap();  // a damaged file goes aside; the game must still save
    engine::PersistentStore again(db, fuzzing::quiet, old);
    if (again.getInt("coins") != 7) __builtin_trap();
    return 0;
  }
  // Writes as (kind, key, value) triples; the model is what must come back.
  std::map<std::string, int> ints;
  std::map<std::string, std::string> strings;
  {
    engine::PersistentStore store(db, fuzzing::quiet);
    for (size_t i = 0; i + 3 <= bytes.size(); i += 3) {
      const std::string key(1, bytes[i + 1]);
      if (bytes[i] & 1) {
        const std::string value(static_cast<size_t>(static_cast<uint8_t>(bytes[i + 2]) % 8), bytes[i + 2]);
        store.setString(key, value);
        strings[key] = value;
      } else {
        const int value = static_cast<int8_t>(bytes[i + 2]) * 1000003;
        store.setInt(key, value);
        ints[key] = value;
      }
      if (bytes[i] & 2) store.flush();
    }
  }
  engine::PersistentStore back(db, fuzzing::quiet);
  for (const auto& [k, v] : ints)
    if (back.getInt(k) != v) __builtin_trap();
  for (const auto& [k, v] : strings)
    if (back.getString(k) != v) __builtin_trap();
  return 0;
}
