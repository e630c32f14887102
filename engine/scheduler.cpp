/*
 * Runs three kinds of deferred work: posted functions, delayed steps and coroutine sequences.
 * Posted work crosses threads under a mutex; the other two lists have no lock, so they must be
 * used from one thread. Because running work may schedule or cancel more, cancelling only marks
 * entries dead, and the timer and sequence passes erase them at their end. The scheduler owns the
 * coroutine frames it takes over and has to destroy them.
 */
#include "engine/scheduler.h"

#include <cstdint>

namespace engine {

Scheduler::Scheduler(ObjectStore& objects, const FrameClock& clock, Log& log)
    : objects_(objects), clock_(clock), log_(log) {
  invokes_.reserve(256);
  seqs_.reserve(64);
  posted_.reserve(16);
  running_.reserve(16);
}

Scheduler::~Scheduler() {
  for (auto& s : seqs_)
    if (s.h) s.h.destroy();
}

void Scheduler::invoke(const Behaviour& b, std::string_view step, float seconds) {
  if (b.removed()) return;
  invokes_.push_back({++invokeSeq_, Ref<>(b), std::string(step), clock_.gameTime + seconds});
}

void Scheduler::forget(const Behaviour& b) {
  for (auto& inv : invokes_)
    if (inv.target.serial() == b.serial()) inv.dead = true;
  for (auto& s : seqs_)
    if (s.owner.serial() == b.serial()) s.dead = true;
}

void Scheduler::forgetObject(ObjectId obj) {
  for (auto& inv : invokes_)
    if (inv.target.owner() == obj) inv.dead = true;
  stopSequencesOf(obj);
}

void Scheduler::startSequence(Behaviour& b, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return;
  GameObject* o = objects_.get(b.objectId());
  if (b.removed() || !o || !objects_.activeInHierarchy(*o)) {
    h.destroy();
    return;
  }
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  Clock c = h.promise().clock;
  seqs_.push_back({h, Ref<>(b), now(c) + h.promise().seconds, c});
}

void Scheduler::stopSequencesOf(ObjectId obj) {
  for (auto& s : seqs_)
    if (s.owner.owner() == obj) s.dead = true;
  // Children go inactive with their parent.
  if (GameObject* o = objects_.get(obj))
    for (size_t i = 0; i < o->children.size(); ++i) stopSequencesOf(objects_.get(obj)->children[i]);
}

void Scheduler::post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

void Scheduler::runPosted() {
  {
    std::lock_guard lock(postMutex_);
    // Swapped out so the functions run without the lock and may post again; what they post waits
    // for the next call.
    running_.swap(posted_);
  }
  for (auto& fn : running_) fn();
  running_.clear();
}

void Scheduler::runInvokes() {
  // Calls made while this pass runs wait for the next frame.
  uint64_t seqLimit = invokeSeq_;
  for (;;) {
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < invokes_.size(); ++i) {
      const auto& inv = invokes_[i];
      // The small tolerance absorbs rounding: a delay of 0.1f is slightly more than 0.1 as a
      // double.
      if (inv.dead || inv.seq > seqLimit || clock_.gameTime + 1e-6 < inv.due) continue;
      if (best == SIZE_MAX || inv.due < invokes_[best].due) best = i;
    }
    if (best == SIZE_MAX) break;
    Invoke& inv = invokes_[best];
    inv.dead = true;
    // Moved out before the call, because the step may invoke() again, which can reallocate
    // invokes_ and leave inv dangling.
    std::string step = std::move(inv.step);
    Behaviour* b = inv.target.get(objects_);
    if (b && !b->runStep(step))
      log_.contentError(std::string(b->typeName()) + ": no step named \"" + step + "\"");
  }
  std::erase_if(invokes_, [](const Invoke& i) { return i.dead; });
}

void Scheduler::runSequences() {
  size_t n = seqs_.size();
  for (size_t i = 0; i < n; ++i) {
    if (seqs_[i].dead) continue;
    if (now(seqs_[i].clock) + 1e-9 < seqs_[i].due) continue;
    Sequence::Handle h = seqs_[i].h;
    h.promise().waiting = false;
    h.resume();
    // Fetched again after resume(), since the sequence may have started others and grown seqs_.
    // The next wait counts from now, not from the old due time: due at 1.0 but resumed at 1.03, a
    // 0.5 wait ends at 1.53.
    SeqSlot& s = seqs_[i];
    if (h.done()) {
      s.dead = true;
    } else if (h.promise().waiting) {
      s.clock = h.promise().clock;
      s.due = now(s.clock) + h.promise().seconds;
    }
  }
  // Frames are destroyed only here because a sequence can stop its own object, marking itself dead
  // while still running.
  for (auto& s : seqs_)
    if (s.dead && s.h) s.h.destroy(), s.h = {};
  std::erase_if(seqs_, [](const SeqSlot& s) { return s.dead; });
}

}  // namespace engine
