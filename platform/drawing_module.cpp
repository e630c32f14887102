// The drawing as a module of its own beside the program, loaded on first use: a headless run that takes no
// screenshot never loads SDL and the libraries it brings.
#include <dlfcn.h>

#include <filesystem>

#include "platform/drawing.h"

namespace platform {

namespace {

struct Loaded {
  const Drawing* table = nullptr;
  std::string why;
};

Loaded load() {
  Loaded l;
  std::error_code ec;
  const auto module =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "libcoolfix_draw.so";
  void* lib = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    l.why = "cannot load the drawing module " + module.string() + ": " + (e ? e : "not found");
    return l;
  }
  l.table = static_cast<const Drawing*>(dlsym(lib, "coolfix_drawing"));
  if (!l.table) l.why = module.string() + " is not the drawing module of this program";
  return l;
}

}  // namespace

const Drawing* drawing(std::string& why) {
  static const Loaded loaded = load();
  if (!loaded.table) why = loaded.why;
  return loaded.table;
}

}  // namespace platform
