#include "platform/tween/tween.h"

#include <algorithm>
#include <limits>

#include "platform/core/world.h"

namespace engine {

// Durations are compared with a microsecond of tolerance, like routine waits, so a 0.45 s
// tween at 60 frames a second ends on frame 27.
static constexpr int64_t kToleranceNs = 1000;

TweenService::TweenService(World& world) : world_(world) {}

void TweenService::reserve(size_t n) {
  hot_.reserve(n);
  cold_.reserve(n);
  free_.reserve(n);
}

uint32_t TweenService::allocate() {
  if (!free_.empty()) {
    uint32_t i = free_.back();
    free_.pop_back();
    return i;
  }
  hot_.emplace_back();
  cold_.emplace_back();
  return static_cast<uint32_t>(hot_.size() - 1);
}

void TweenService::release(uint32_t index) {
  clear_slot(index);
  Hot& h = hot_[index];
  h.stage = Stage::Free;
  h.object = nullptr;
  h.token = nullptr;
  Cold& c = cold_[index];
  c.object.reset();
  c.on_update = {};
  c.on_complete = {};
  ++c.generation;
  free_.push_back(index);
  --active_;
}

void TweenService::clear_slot(uint32_t index) {
  const Hot& h = hot_[index];
  if (h.kind == TweenKind::Value) return;
  if (Object* o = h.live()) {
    uint32_t& slot = o->tween_slot[static_cast<int>(h.kind)];
    if (slot == index + 1) slot = 0;
  }
}

// Counts down a waiting tween: false while it waits for its first pass or its delay (or has
// lost its object, and is released); once the delay is over, takes its start and runs.
bool TweenService::ready(uint32_t index, int64_t now) {
  Hot& tw = hot_[index];
  Cold& c = cold_[index];
  // Tweens started by callbacks during a pass take their first step in the next one.
  if (c.born != 0) {
    if (c.born == pass_) return false;
    c.born = 0;
  }
  const Object* o = tw.live();
  if (!o) {
    release(index);
    return false;
  }
  if (now + kToleranceNs < tw.begin_ns) return false;
  tw.stage = Stage::Running;
  if (tw.kind != TweenKind::Value) begin(*o, tw, c.to);
  return true;
}

// Takes the start when the delay is over. Moves and rotations are asked for in world space;
// where the object's parent allows, the endpoints are turned into its local space once, so a
// frame only writes a local value. A move is affine, so its path is the same in either space;
// a rotation's Euler path is, only while the parent turns the object not at all.
void TweenService::begin(const Object& o, Hot& tw, const glm::vec3& to) const {
  glm::vec3 end = to;
  tw.world_rotation = false;
  const Object* parent = o.parent();
  switch (tw.kind) {
    case TweenKind::Scale: tw.from = o.local_scale(); break;
    case TweenKind::Move:
      tw.from = o.local_position();
      if (parent) {
        const glm::mat4 inv = glm::inverse(parent->world_matrix());
        // A punch's end is an offset, a direction; a plain end is a point.
        end = tw.ease == Ease::Punch ? glm::mat3(inv) * to : glm::vec3(inv * glm::vec4(to, 1.0f));
      }
      break;
    case TweenKind::Rotate: {
      tw.from = o.euler();
      const glm::quat turn = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
      tw.world_rotation = !(std::abs(std::abs(turn.w) - 1.0f) < 1e-6f);
      break;
    }
    case TweenKind::Value: break;
  }
  tw.delta = tw.ease == Ease::Punch ? end : end - tw.from;
}

TweenId TweenService::start(Object& object, TweenKind kind, const glm::vec3& from, const glm::vec3& to,
                            const TweenOptions& options) {
  if (kind != TweenKind::Value) {
    uint32_t& slot = object.tween_slot[static_cast<int>(kind)];
    if (slot != 0 && slot <= hot_.size()) {
      const Hot& h = hot_[slot - 1];
      const Cold& c = cold_[slot - 1];
      if (h.active() && h.live() == &object && h.kind == kind) {
        const bool same = c.to == to && c.duration == options.duration && h.ease == options.ease &&
                          c.delay == options.delay && h.ping_pong == (options.loop == Loop::PingPong) &&
                          c.on_update.same_as(options.on_update) && c.on_complete.same_as(options.on_complete);
        if (same) return TweenId{slot, c.generation};
        release(slot - 1);  // replaced: it never completes
      }
      slot = 0;
    }
  }
  const uint32_t index = allocate();
  Hot& h = hot_[index];
  Cold& c = cold_[index];
  c.object = Ref<Object>(&object);
  c.on_update = options.on_update;
  c.on_complete = options.on_complete;
  c.to = to;
  c.duration = options.duration;
  c.delay = options.delay;
  c.duration_ns = Time::to_nanos(std::max(0.0f, options.duration));
  c.born = updating_ ? pass_ : 0;
  h.object = &object;
  h.token = object.life_token().get();
  h.from = from;
  h.delta = options.ease == Ease::Punch ? to : to - from;  // a value's; the others' are taken in begin()
  h.begin_ns = world_.time().nanos() + Time::to_nanos(std::max(0.0f, options.delay));
  // Far-off ends are clamped rather than overflowed.
  h.finish_ns = h.begin_ns + std::min(c.duration_ns - kToleranceNs,
                                      std::numeric_limits<int64_t>::max() - std::max<int64_t>(0, h.begin_ns));
  h.per_ns = c.duration_ns > 0 ? 1.0f / static_cast<float>(c.duration_ns) : 0.0f;
  h.kind = kind;
  h.ease = options.ease;
  h.stage = Stage::Waiting;
  h.ping_pong = options.loop == Loop::PingPong;
  h.world_rotation = false;
  h.has_update = static_cast<bool>(options.on_update);
  ++active_;
  if (kind != TweenKind::Value) object.tween_slot[static_cast<int>(kind)] = index + 1;
  return TweenId{index + 1, c.generation};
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
  for (uint32_t i = 0; i < hot_.size(); ++i) {
    if (hot_[i].active() && hot_[i].object == &object) release(i);
  }
}

void TweenService::cancel(TweenId id) {
  if (running(id)) release(id.slot - 1);
}

bool TweenService::running(TweenId id) const {
  if (!id || id.slot > hot_.size()) return false;
  const Hot& h = hot_[id.slot - 1];
  return h.active() && cold_[id.slot - 1].generation == id.generation && h.live();
}

bool TweenService::is_tweening(const Object& object) const {
  return std::any_of(hot_.begin(), hot_.end(), [&](const Hot& h) { return h.active() && h.live() == &object; });
}

// The eased fraction of a ping-pong tween, which runs there and back until cancelled.
float TweenService::fraction(uint32_t index, int64_t at, bool& finished) const {
  finished = false;
  const int64_t duration = cold_[index].duration_ns;
  if (duration <= 0) return 1.0f;
  const int64_t run = at - hot_[index].begin_ns;
  const int64_t cycle = run / duration;
  const float frac = static_cast<float>(run % duration) / static_cast<float>(duration);
  return (cycle % 2 == 0) ? frac : 1.0f - frac;
}

// The end of a tween that ran out, unless its update callback already cancelled or replaced
// it: it is released, then its completion called.
void TweenService::complete(uint32_t index, uint32_t generation) {
  if (!hot_[index].active() || cold_[index].generation != generation) return;
  TweenCall done = cold_[index].on_complete;
  release(index);
  if (!done) return;
  // A completion whose target or argument is gone is skipped; the callee is never handed a
  // dangling object.
  Component* target = done.target.get();
  Object* arg = done.arg.get();
  if (target && (arg || !done.arg.address())) done.fn(target, arg);
}

void TweenService::update() {
  const int64_t now = world_.time().nanos();
  if (++pass_ == 0) ++pass_;  // 0 marks tweens started outside a pass, or that have run
  updating_ = true;
  // Tweens started by callbacks during this pass take their first step next frame: the pass
  // ends before the new places, and reused ones wait for their pass in ready().
  const size_t n = hot_.size();
  Hot* hot = hot_.data();  // moves only in a callback
  for (uint32_t i = 0; i < n; ++i) {
    Hot& tw = hot[i];
    if (tw.stage != Stage::Running && (tw.stage == Stage::Free || !ready(i, now))) continue;
    Object* o = tw.object;
    if (!tw.token->alive) [[unlikely]] {
      release(i);
      continue;
    }
    // Time runs from the moment the tween was asked for, as for routine waits and delayed calls:
    // a tween started in an update shows its start value that frame and ends with a wait of the
    // same length.
    if (now + kToleranceNs < tw.begin_ns) continue;
    const int64_t at = std::max(now, tw.begin_ns);
    bool finished = false;
    float t;
    if (tw.ping_pong) [[unlikely]] {
      t = fraction(i, at, finished);
    } else if (at >= tw.finish_ns) {
      t = 1.0f;
      finished = true;
    } else {
      t = static_cast<float>(at - tw.begin_ns) * tw.per_ns;
    }

    const float k = ease_factor(tw.ease, t);
    const glm::vec3 v = tw.from + tw.delta * k;
    switch (tw.kind) {
      case TweenKind::Scale: o->set_local_scale(v); break;
      case TweenKind::Move: o->set_local_position(v); break;
      case TweenKind::Rotate:
        if (tw.world_rotation) [[unlikely]] {
          o->set_euler(v);
        } else {
          o->set_local_euler(v);
        }
        break;
      case TweenKind::Value: break;
    }
    if (!tw.has_update && !finished) continue;
    // From here on the callbacks may start, replace or cancel tweens, which may move the pool:
    // only the index is held across them.
    const uint32_t generation = finished ? cold_[i].generation : 0;
    if (tw.has_update) {
      const TweenUpdate& up = cold_[i].on_update;
      if (Component* target = up.target.get()) up.fn(target, tw.kind == TweenKind::Value ? v.x : k);
      hot = hot_.data();
    }
    if (finished) {
      complete(i, generation);
      hot = hot_.data();
    }
  }
  updating_ = false;
}

}  // namespace engine
