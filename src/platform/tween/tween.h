// Tweens: animations of an object's scale, position, rotation or of a plain value over a
// duration, with an ease curve (default easeOutExpo), a delay, a loop mode, a per-update
// callback and a completion callback that names an operation, its target and an argument.
//
// A new scale, move or rotate tween on an object replaces the running one of the same kind
// (which then never completes), unless every argument is the same, in which case the new
// request is dropped. Value tweens never replace one another. A tween whose object is
// destroyed ends silently; a callback whose target (or argument object) is gone is skipped.
//
// A tween's time runs from the moment it is asked for, on the same clock as routine waits and
// delayed calls: one started in an update shows its start value in that frame, and a 0.45 s
// tween ends in the same frame as a 0.45 s wait started beside it (27 frames later at 60 Hz).
//
//   auto& tw = world.tweens();
//   tw.scale(body, glm::vec3(1.0f), {.duration = 0.35f, .ease = engine::Ease::OutBack});
//   tw.value(bubble, 0, 100, {.duration = 0.45f,
//                             .on_update = engine::TweenUpdate::to<&Pop::PopAnimation>(this),
//                             .on_complete = engine::TweenCall::to<&Pop::OnAnimationComplete>(this)});
//   tw.scale(panelBody, glm::vec3(0.7f), {.duration = 0.3f, .ease = engine::Ease::InBack,
//       .on_complete = engine::TweenCall::to<&GameController::deactivePanel>(this, panel)});
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

namespace engine {

class World;

enum class Loop : uint8_t { None, PingPong };
enum class TweenKind : uint8_t { Scale = 0, Move = 1, Rotate = 2, Value = 3 };

// A completion callback: an operation of a component, with an optional object argument.
struct TweenCall {
  Ref<Component> target;
  void (*fn)(Component*, Object*) = nullptr;
  Ref<Object> arg;

  template <auto Op, class T>
  static TweenCall to(T* target, Object* arg = nullptr) {
    TweenCall c;
    c.target = Ref<Component>(target);
    c.fn = &thunk<Op, T>;
    c.arg = Ref<Object>(arg);
    return c;
  }
  explicit operator bool() const { return fn != nullptr; }
  bool same_as(const TweenCall& o) const {
    return fn == o.fn && target.address() == o.target.address() && arg.address() == o.arg.address();
  }

 private:
  template <auto Op, class T>
  static void thunk(Component* c, Object* a) {
    T* self = static_cast<T*>(c);
    if constexpr (std::is_invocable_v<decltype(Op), T*, Object*>) {
      (self->*Op)(a);
    } else {
      (void)a;
      (self->*Op)();
    }
  }
};

// A per-update callback: an operation of a component taking, for a value tween, its current
// value, and for a scale, move or rotate tween, the eased fraction of the way.
struct TweenUpdate {
  Ref<Component> target;
  void (*fn)(Component*, float) = nullptr;

  template <auto Op, class T>
  static TweenUpdate to(T* target) {
    TweenUpdate u;
    u.target = Ref<Component>(target);
    u.fn = &thunk<Op, T>;
    return u;
  }
  explicit operator bool() const { return fn != nullptr; }
  bool same_as(const TweenUpdate& o) const { return fn == o.fn && target.address() == o.target.address(); }

 private:
  template <auto Op, class T>
  static void thunk(Component* c, float v) {
    (static_cast<T*>(c)->*Op)(v);
  }
};

struct TweenOptions {
  float duration = 1.0f;
  Ease ease = Ease::OutExpo;
  float delay = 0.0f;
  Loop loop = Loop::None;
  TweenUpdate on_update;
  TweenCall on_complete;
};

struct TweenId {
  uint32_t slot = 0;  // index + 1; 0 is no tween
  uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
};

class TweenService {
 public:
  explicit TweenService(World& world);

  // Scale and rotation are local; move targets a world position. Rotation is in Euler degrees.
  TweenId scale(Object& object, const glm::vec3& to, const TweenOptions& options = {});
  TweenId move(Object& object, const glm::vec3& world_to, const TweenOptions& options = {});
  TweenId rotate(Object& object, const glm::vec3& euler_to, const TweenOptions& options = {});
  TweenId value(Object& object, float from, float to, const TweenOptions& options = {});

  // Ends every tween of the object without completion.
  void cancel(const Object& object);
  void cancel(TweenId id);
  bool running(TweenId id) const;
  bool is_tweening(const Object& object) const;
  size_t active_count() const { return active_; }
  void reserve(size_t n);

  // One step of every tween by the frame's time; called by the loop.
  void update();

 private:
  // The pool is two parallel arrays. `Hot` is what every frame's pass reads, one cache line
  // per tween; `Cold` is what only a start, a replacement, a completion or the rarer modes read.
  enum class Stage : uint8_t { Free, Waiting, Running };  // Waiting: for its first pass or its delay
  struct Hot {
    Object* object = nullptr;          // valid while *token says it is alive
    const LifeToken* token = nullptr;  // kept alive by Cold::object
    int64_t begin_ns = 0;              // game time when the delay is over
    int64_t finish_ns = 0;             // from then on a one-shot tween is at its end
    glm::vec3 from{0.0f};              // the start, in the space the tween writes (see begin())
    glm::vec3 delta{0.0f};             // end - from in that space; for a punch, the amount
    float per_ns = 0.0f;               // 1 / duration in ns: the fraction of the way each nanosecond
    TweenKind kind = TweenKind::Value;
    Ease ease = Ease::OutExpo;
    Stage stage = Stage::Free;
    bool ping_pong : 1 = false;
    bool world_rotation : 1 = false;  // writes the world rotation each frame, not the local one
    bool has_update : 1 = false;      // Cold::on_update is set

    bool active() const { return stage != Stage::Free; }
    Object* live() const { return token && token->alive ? object : nullptr; }
  };
  static_assert(sizeof(Hot) <= 64, "a tween's per-frame state fits one cache line");
  // The per-update callback leads, on a 32-byte boundary, so that calling it reads one line.
  struct alignas(32) Cold {
    TweenUpdate on_update;
    Ref<Object> object;
    TweenCall on_complete;
    glm::vec3 to{0.0f};     // the end as asked (world space for moves and rotations)
    float duration = 0.0f;  // as asked, for comparing requests
    float delay = 0.0f;
    int64_t duration_ns = 0;
    uint32_t generation = 0;
    uint8_t born = 0;  // the low byte of the pass that started it, 0 once it has run
  };

  TweenId start(Object& object, TweenKind kind, const glm::vec3& from, const glm::vec3& to,
                const TweenOptions& options);
  uint32_t allocate();
  void release(uint32_t index);
  void clear_slot(uint32_t index);
  bool ready(uint32_t index, int64_t now);
  void begin(const Object& o, Hot& tw, const glm::vec3& to) const;
  float fraction(uint32_t index, int64_t at, bool& finished) const;
  void complete(uint32_t index, uint32_t generation);

  World& world_;
  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::vector<uint32_t> free_;
  size_t active_ = 0;
  uint8_t pass_ = 0;  // the low byte of the update passes run so far, never 0
  bool updating_ = false;
};

}  // namespace engine
