/*
 * Turns overlaps between Box2D sensor bodies into begin and end events that name the two objects.
 * addCollider and removeCollider keep the body list, the slot table and the collider's own pointer
 * in agreement. Each step moves the bodies to the poses given, matched by index, and hands over
 * what the listener has gathered since the last step.
 */
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <cmath>

namespace engine {

// Only queues: Box2D calls it while the world is locked, when no body may be created or destroyed.
class Physics::Listener : public b2ContactListener {
 public:
  explicit Listener(Physics& p) : p_(p) {}
  void BeginContact(b2Contact* c) override { push(c, true); }
  void EndContact(b2Contact* c) override { push(c, false); }

 private:
  // Owners are looked up at the moment of contact, so an event keeps the generation that held the
  // slot then.
  void push(b2Contact* c, bool begin) {
    p_.events_.push_back({p_.ownerOf(*c->GetFixtureA()), p_.ownerOf(*c->GetFixtureB()), begin});
  }
  Physics& p_;
};

Physics::Physics()
    : world_(std::make_unique<b2World>(b2Vec2(0, 0))), listener_(std::make_unique<Listener>(*this)) {
  world_->SetContactListener(listener_.get());
  events_.reserve(256);
  delivering_.reserve(256);
}

// Defined here because the header knows b2World and Listener only by name, and unique_ptr needs
// them complete to delete them.
Physics::~Physics() = default;

ObjectId Physics::ownerOf(b2Fixture& f) const {
  const uintptr_t slot = f.GetUserData().pointer;
  // A body its slot no longer holds was left by an object that is gone: its contacts are no one's.
  if (slot >= holders_.size() || holders_[slot].body != f.GetBody()) return {};
  return {static_cast<uint32_t>(slot), holders_[slot].gen};
}

void Physics::buildFixture(b2Body* body, const Collider& c, float sx, float sy, ObjectId id) {
  b2FixtureDef fd;
  fd.isSensor = true;
  // The slot alone: Box2D's user data is as wide as a pointer, 32 bits in the browser.
  fd.userData.pointer = id.index;
  b2PolygonShape box;
  b2CircleShape circle;
  // A mirrored object has a negative scale, but a shape needs positive sizes. A circle stays round
  // by the larger axis: radius 0.5 at scale (2, -3) becomes 1.5.
  sx = std::fabs(sx), sy = std::fabs(sy);
  if (c.shape == ShapeType::Circle) {
    circle.m_radius = std::max(0.001f, c.radius * std::max(sx, sy));
    circle.m_p.Set(c.offset.x * sx, c.offset.y * sy);
    fd.shape = &circle;
  } else {
    box.SetAsBox(std::max(0.001f, c.size.x * sx / 2), std::max(0.001f, c.size.y * sy / 2),
                 b2Vec2(c.offset.x * sx, c.offset.y * sy), 0);
    fd.shape = &box;
  }
  body->CreateFixture(&fd);
}

void Physics::addCollider(GameObject& o, const BodyPose& pose) {
  if (!o.collider || !o.collider->trigger || o.collider->physics) return;
  b2BodyDef bd;
  bd.type = o.collider->body == BodyType::Dynamic ? b2_dynamicBody : b2_staticBody;
  bd.gravityScale = 0;
  // A sleeping body's contacts are not updated, and neither SetTransform nor a zero velocity would
  // wake it.
  bd.allowSleep = false;
  bd.position.Set(pose.position.x, pose.position.y);
  bd.angle = pose.rotation * DEG2RAD;
  bd.enabled = pose.enabled;
  b2Body* body = world_->CreateBody(&bd);
  buildFixture(body, *o.collider, pose.scale.x, pose.scale.y, o.id);
  o.collider->physics = body;
  bodies_.push_back({o.id, body, pose.scale.x, pose.scale.y});
  if (o.id.index >= holders_.size()) holders_.resize(o.id.index + 1);
  holders_[o.id.index] = {o.id.gen, body};
}

void Physics::removeCollider(GameObject& o) {
  if (!o.collider || !o.collider->physics) return;
  // The last body fills the gap, so the order changes; poses for `step` must be gathered after any
  // removal.
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (bodies_[i].body == o.collider->physics) {
      bodies_[i] = bodies_.back();
      bodies_.pop_back();
      break;
    }
  }
  // The slot may already hold a newer object's body, which must keep its entry.
  if (o.id.index < holders_.size() && holders_[o.id.index].body == o.collider->physics)
    holders_[o.id.index] = {};
  // Destroying a touching body reports its ends, which belong to no one now.
  world_->SetContactListener(nullptr);
  world_->DestroyBody(o.collider->physics);
  world_->SetContactListener(listener_.get());
  o.collider->physics = nullptr;
}

const std::vector<ContactEvent>& Physics::step(std::span<const BodyPose> poses, float dt) {
  bool anyDynamic = false;
  for (size_t i = 0; i < bodies_.size() && i < poses.size(); ++i) {
    Entry& e = bodies_[i];
    const BodyPose& pose = poses[i];
    if (!pose.collider) continue;
    bool on = pose.enabled;
    if (e.body->IsEnabled() != on) e.body->SetEnabled(on);  // disabling ends its contacts, reported here
    if (!on) continue;
    Vec3 s = pose.scale;
    // The fixture cannot be scaled in place. Replacing it ends its contacts, so a touching body
    // can report an end and then a new begin.
    if (std::fabs(s.x - e.sx) > 1e-3f || std::fabs(s.y - e.sy) > 1e-3f) {
      e.body->DestroyFixture(e.body->GetFixtureList());
      buildFixture(e.body, *pose.collider, s.x, s.y, e.obj);
      e.sx = s.x, e.sy = s.y;
    }
    Vec3 p = pose.position;
    float a = pose.rotation * DEG2RAD;
    const b2Transform& t = e.body->GetTransform();
    if (t.p.x != p.x || t.p.y != p.y || std::fabs(e.body->GetAngle() - a) > 1e-6f)
      e.body->SetTransform({p.x, p.y}, a);
    if (e.body->GetType() == b2_dynamicBody) {
      e.body->SetLinearVelocity({0, 0});
      e.body->SetAngularVelocity(0);
      anyDynamic = true;
    }
  }
  // Without an enabled dynamic body no contact can begin or go on; the step would only read its timers.
  if (anyDynamic) world_->Step(dt > 0 ? dt : 1.0f / 60, 1, 1);
  // Events raised while the caller walks the returned list go to the other buffer. The list holds
  // until the next step.
  delivering_.swap(events_);
  events_.clear();
  return delivering_;
}

}  // namespace engine
