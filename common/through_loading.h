// Every scene change but the splash's and the selection's goes through the loading screen.
#pragma once

namespace engine {
class World;
}

namespace game {

// Opens the loading screen, which opens scene `index` when its bar is full.
void openThroughLoading(engine::World& w, int index);

}  // namespace game
