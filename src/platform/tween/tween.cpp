#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/core/world.h"

namespace engine {

// Durations are compared with a microsecond of tolerance, like routine waits, so a 0.45 s
// tween at 60 frames a second ends on frame 27.
static constexpr int64_t kToleranceNs = 1000;

TweenService::TweenService(World& world) : world_(world) {}

void TweenService::reserve(size_t n) {
  tweens_.reserve(n);
  free_.reserve(n);
}

uint32_t TweenService::allocate() {
  if (!free_.empty()) {
    uint32_t i = free_.back();
    free_.pop_back();
    return i;
  }
  tweens_.emplace_back();
  return static_cast<uint32_t>(tweens_.size() - 1);
}

void TweenService::release(uint32_t index) {
  Tween& tw = tweens_[index];
  clear_slot(tw, index);
  tw.active = false;
  tw.object.reset();
  tw.on_update = {};
  tw.on_complete = {};
  ++tw.generation;
  free_.push_back(index);
  --active_;
}

void TweenService::clear_slot(Tween& tw, uint32_t index) {
  if (tw.kind == TweenKind::Value) return;
  if (Object* o = tw.object.get()) {
    uint32_t& slot = o->tween_slot[static_cast<int>(tw.kind)];
    if (slot == index + 1) slot = 0;
  }
}

// Takes the start when the delay is over. Moves and rotations are asked for in world space;
// where the object's parent allows, the endpoints are turned into its local space once, so a
// frame only writes a local value. A move is affine, so its path is the same in either space;
// a rotation's Euler path is, only while the parent turns the object not at all.
void TweenService::begin(const Object& o, Tween& tw) const {
  tw.end = tw.to;
  tw.local = true;
  const Object* parent = o.parent();
  switch (tw.kind) {
    case TweenKind::Scale: tw.from = o.local_scale(); break;
    case TweenKind::Move:
      tw.from = o.local_position();
      if (parent) {
        const glm::mat4 inv = glm::inverse(parent->world_matrix());
        // A punch's end is an offset, a direction; a plain end is a point.
        tw.end = tw.ease == Ease::Punch ? glm::mat3(inv) * tw.to : glm::vec3(inv * glm::vec4(tw.to, 1.0f));
      }
      break;
    case TweenKind::Rotate: {
      tw.from = o.euler();
      const glm::quat turn = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
      tw.local = std::abs(std::abs(turn.w) - 1.0f) < 1e-6f;
      break;
    }
    case TweenKind::Value: break;
  }
}

void TweenService::apply(Object& o, const Tween& tw, const glm::vec3& v) const {
  switch (tw.kind) {
    case TweenKind::Scale: o.set_local_scale(v); break;
    case TweenKind::Move: o.set_local_position(v); break;
    case TweenKind::Rotate:
      if (tw.local) {
        o.set_local_euler(v);
      } else {
        o.set_euler(v);
      }
      break;
    case TweenKind::Value: break;
  }
}

TweenId TweenService::start(Object& object, TweenKind kind, const glm::vec3& from, const glm::vec3& to,
                            const TweenOptions& options) {
  if (kind != TweenKind::Value) {
    uint32_t& slot = object.tween_slot[static_cast<int>(kind)];
    if (slot != 0 && slot <= tweens_.size()) {
      Tween& running = tweens_[slot - 1];
      if (running.active && running.object.get() == &object && running.kind == kind) {
        const bool same = running.to == to && running.duration == options.duration &&
                          running.ease == options.ease && running.delay == options.delay &&
                          running.loop == options.loop && running.on_update.same_as(options.on_update) &&
                          running.on_complete.same_as(options.on_complete);
        if (same) return TweenId{slot, running.generation};
        release(slot - 1);  // replaced: it never completes
      }
      slot = 0;
    }
  }
  const uint32_t index = allocate();
  Tween& tw = tweens_[index];
  tw.object = Ref<Object>(&object);
  tw.on_update = options.on_update;
  tw.on_complete = options.on_complete;
  tw.from = from;
  tw.to = to;
  tw.start_ns = world_.time().nanos();
  tw.born_in_pass = updating_ ? pass_ : 0;
  tw.delay_ns = Time::to_nanos(std::max(0.0f, options.delay));
  tw.duration_ns = Time::to_nanos(std::max(0.0f, options.duration));
  tw.duration = options.duration;
  tw.delay = options.delay;
  tw.kind = kind;
  tw.ease = options.ease;
  tw.loop = options.loop;
  tw.active = true;
  tw.begun = false;
  ++active_;
  if (kind != TweenKind::Value) object.tween_slot[static_cast<int>(kind)] = index + 1;
  return TweenId{index + 1, tw.generation};
}

TweenId TweenService::scale(Object& object, const glm::vec3& to, const TweenOptions& options) {
  return start(object, TweenKind::Scale, glm::vec3(0.0f), to, options);
}

TweenId TweenService::move(Object& object, const glm::vec3& world_to, const TweenOptions& options) {
  return start(object, TweenKind::Move, glm::vec3(0.0f), world_to, options);
}

TweenId TweenService::rotate(Object& object, const glm::vec3& euler_to, const TweenOptions& options) {
  return start(object, TweenKind::Rotate, glm::vec3(0.0f), euler_to, options);
}

TweenId TweenService::value(Object& object, float from, float to, const TweenOptions& options) {
  return start(object, TweenKind::Value, glm::vec3(from, 0, 0), glm::vec3(to, 0, 0), options);
}

void TweenService::cancel(const Object& object) {
  for (uint32_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i].active && tweens_[i].object.address() == &object) release(i);
  }
}

void TweenService::cancel(TweenId id) {
  if (running(id)) release(id.slot - 1);
}

bool TweenService::running(TweenId id) const {
  if (!id || id.slot > tweens_.size()) return false;
  const Tween& tw = tweens_[id.slot - 1];
  return tw.active && tw.generation == id.generation && tw.object;
}

bool TweenService::is_tweening(const Object& object) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return t.active && t.object.address() == &object && t.object; });
}

void TweenService::update() {
  const int64_t now = world_.time().nanos();
  if (++pass_ == 0) ++pass_;  // 0 marks tweens started outside a pass
  updating_ = true;
  // Tweens started by callbacks during this pass take their first step next frame.
  const size_t n = tweens_.size();
  for (uint32_t i = 0; i < n; ++i) {
    Tween& tw = tweens_[i];
    if (!tw.active || tw.born_in_pass == pass_) continue;
    Object* o = tw.object.get();
    if (!o) {
      release(i);
      continue;
    }
    // Time runs from the moment the tween was asked for, as for routine waits and delayed calls:
    // a tween started in an update shows its start value that frame and ends with a wait of the
    // same length.
    const int64_t elapsed_ns = now - tw.start_ns;
    if (elapsed_ns + kToleranceNs < tw.delay_ns) continue;
    if (!tw.begun) {
      tw.begun = true;
      if (tw.kind != TweenKind::Value) {
        begin(*o, tw);
      } else {
        tw.end = tw.to;
      }
    }
    const int64_t run_ns = std::max<int64_t>(0, elapsed_ns - tw.delay_ns);
    bool finished = false;
    float t;
    if (tw.duration_ns <= 0) {
      t = 1.0f;
      finished = tw.loop == Loop::None;
    } else if (tw.loop == Loop::PingPong) {
      const int64_t cycle = run_ns / tw.duration_ns;
      const float frac = static_cast<float>(run_ns % tw.duration_ns) / static_cast<float>(tw.duration_ns);
      t = (cycle % 2 == 0) ? frac : 1.0f - frac;
    } else if (run_ns + kToleranceNs >= tw.duration_ns) {
      t = 1.0f;
      finished = true;
    } else {
      t = static_cast<float>(run_ns) / static_cast<float>(tw.duration_ns);
    }

    const float k = ease_factor(tw.ease, t);
    const glm::vec3 v = tw.ease == Ease::Punch ? tw.from + tw.end * k : tw.from + (tw.end - tw.from) * k;
    const uint32_t generation = tw.generation;
    if (tw.kind != TweenKind::Value) apply(*o, tw, v);
    if (tw.on_update) {
      if (Component* target = tw.on_update.target.get()) {
        tw.on_update.fn(target, tw.kind == TweenKind::Value ? v.x : k);
      }
    }
    // The update callback may have replaced or cancelled this very tween, and a new one may
    // have taken its place in the pool (which may also have moved).
    Tween& after = tweens_[i];
    if (!finished || !after.active || after.generation != generation) continue;
    TweenCall done = after.on_complete;
    release(i);
    if (!done) continue;
    // A completion whose target or argument is gone is skipped; the callee is never handed a
    // dangling object.
    Component* target = done.target.get();
    Object* arg = done.arg.get();
    if (target && (arg || !done.arg.address())) done.fn(target, arg);
  }
  updating_ = false;
}

}  // namespace engine
