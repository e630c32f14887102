// The sound controller: play-once-while-playing and stop-if-playing over the world's sounds by name.
#include "game/sound_controller.h"

namespace game {

SoundController& SoundController::Inst(engine::World& w) {
  SoundController& s = w.service<SoundController>();
  s.world_ = &w;
  return s;
}

void SoundController::SoundPlaying(std::string_view SName) {
  if (!world_->media().isPlaying(SName)) world_->media().playSound(SName);
}

void SoundController::SoundStop(std::string_view SName) {
  if (world_->media().isPlaying(SName)) world_->media().stopSound(SName);
}

}  // namespace game
