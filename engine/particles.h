// Particle effects as plain data: a fixed pool per emitter, stepped by the runtime and drawn by the front
// end.
#pragma once

#include <random>

#include "engine/object.h"

namespace engine {

void startParticles(Particles& p, std::mt19937& rng);
void stepParticles(Particles& p, Vec2 origin, float dt, std::mt19937& rng);

}  // namespace engine
