#include "engine/particles.h"

#include <cmath>

namespace engine {
namespace {

float unit(std::mt19937& rng) {
  return static_cast<float>(rng() >> 8) / static_cast<float>(1u << 24);
}

void spawn(Particles& p, Vec2 origin, std::mt19937& rng) {
  for (auto& q : p.pool) {
    if (q.life > 0 && q.age < q.life) continue;
    const EmitterDef& d = p.def;
    float a = (d.direction + (unit(rng) - 0.5f) * d.spread) * DEG2RAD;
    float v = d.speed * (0.5f + unit(rng));
    q.pos = origin;
    q.vel = {std::cos(a) * v, std::sin(a) * v};
    q.age = 0;
    q.life = d.lifetime * (0.6f + 0.8f * unit(rng));
    q.size = d.size * (0.6f + 0.8f * unit(rng));
    q.spin = (unit(rng) - 0.5f) * 360;
    ++p.alive;
    return;
  }
}

}  // namespace

void startParticles(Particles& p, std::mt19937& rng) {
  p.playing = true;
  p.elapsed = 0;
  p.emitted = 0;
  // Burst particles appear at the emitter's place at the next step.
  p.emitted = static_cast<float>(p.def.burst);
  (void)rng;
}

void stepParticles(Particles& p, Vec2 origin, float dt, std::mt19937& rng) {
  p.alive = 0;
  for (auto& q : p.pool) {
    if (q.life <= 0 || q.age >= q.life) continue;
    q.age += dt;
    q.vel.y += p.def.gravity * dt;
    q.pos.x += q.vel.x * dt;
    q.pos.y += q.vel.y * dt;
    if (q.age < q.life) ++p.alive;
  }
  if (!p.playing) return;
  p.elapsed += dt;
  p.emitted += p.def.rate * dt;
  // More than the pool holds would only replace each other; counting them down one by one could take for
  // ever.
  if (p.emitted > static_cast<float>(p.pool.size())) p.emitted = static_cast<float>(p.pool.size());
  while (p.emitted >= 1) {
    spawn(p, origin, rng);
    p.emitted -= 1;
  }
  if (p.elapsed >= p.def.duration) {
    if (p.def.loop)
      p.elapsed = 0, p.emitted += static_cast<float>(p.def.burst);
    else
      p.playing = false;
  }
}

}  // namespace engine
