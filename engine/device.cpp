/*
 * Applies what the game asks of its device and traces settings, URLs and quitting. The setters
 * only reach the store; save() and saveAtClose() flush it.
 */
#include "engine/device.h"

namespace engine {

// A null store is replaced by a default one, so the other methods use store_ unchecked.
Device::Device(std::unique_ptr<PersistentStore> store, Trace& trace)
    : store_(store ? std::move(store) : std::make_unique<PersistentStore>()), trace_(trace) {}

bool Device::save() {
  // A store with nothing to write also ends the streak of failures.
  if (!store_->dirty() || store_->flush()) {
    failuresInARow_ = 0;
    return true;
  }
  ++failuresInARow_;
  saveFailed_ = true;
  return false;
}

bool Device::saveAtClose() {
  if (store_->flushAtClose()) return true;
  saveFailed_ = true;
  return false;
}

void Device::setInt(std::string_view key, int v) {
  store_->setInt(key, v);
  trace_.line("pref").str("key", key).integer("value", v);
}

void Device::setString(std::string_view key, std::string_view v) {
  store_->setString(key, v);
  trace_.line("pref").str("key", key).str("value", v);
}

void Device::openUrl(std::string_view url) {
  lastUrl_ = std::string(url);
  trace_.line("url").str("url", url);
  if (urlHook_) urlHook_(url);
}

void Device::quit() {
  flags_.quitRequested = true;
  trace_.line("quit");
}

}  // namespace engine
