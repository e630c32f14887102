// Delayed calls of named steps, timed sequences, and work posted from other threads, each run at its turn.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour_ref.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/sequence.h"

namespace engine {

class Scheduler {
 public:
  Scheduler(ObjectStore& objects, const FrameClock& clock, Log& log);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls the behaviour's step after `seconds` of game time; never in the frame's timer pass that made it.
  void invoke(const Behaviour& b, std::string_view step, float seconds);
  // Runs the sequence at once up to its first wait; it needs a live behaviour on an active object.
  void startSequence(Behaviour& b, Sequence seq);
  // Sequences of the object and everything under it stop: it has gone inactive or been destroyed.
  void stopSequencesOf(ObjectId obj);
  // Everything the behaviour scheduled, when it is removed.
  void forget(const Behaviour& b);
  // Everything an object's behaviours scheduled, when it is destroyed.
  void forgetObject(ObjectId obj);

  // Any thread: runs at the start of the next frame, in posting order.
  void post(std::function<void()> fn);
  void runPosted();
  // Due delayed calls, in the order they fall due; then due sequences.
  void runInvokes();
  void runSequences();

 private:
  struct Invoke {
    uint64_t seq;
    Ref<> target;
    std::string step;
    double due;
    bool dead = false;
  };
  struct SeqSlot {
    Sequence::Handle h;
    Ref<> owner;
    double due;
    Clock clock;
    bool dead = false;
  };
  double now(Clock c) const { return c == Clock::Real ? clock_.realTime : clock_.gameTime; }

  ObjectStore& objects_;
  const FrameClock& clock_;
  Log& log_;
  std::vector<Invoke> invokes_;
  uint64_t invokeSeq_ = 0;
  std::vector<SeqSlot> seqs_;
  std::vector<std::function<void()>> posted_, running_;
  std::mutex postMutex_;
};

}  // namespace engine
