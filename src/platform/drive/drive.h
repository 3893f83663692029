// The automation interface: one command per line in, one JSON object per line out. Time moves
// only when a command moves it, so a script is deterministic. Logs go to standard error.
//
//   engine::Drive drive(world, host);
//   drive.add_inspector(...);                       // extra fields for `find` (ui, render, ...)
//   std::string answer = drive.execute("find Canvas/HomePanel/Play");
//   drive.run(std::cin, std::cout);                 // until `quit` or end of input
//
// A malformed or unknown command answers {"ok":false,"error":"..."} and the game goes on.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/world.h"

namespace engine {

class PrefStore;

// What the drive needs of the backend it runs on. Every hook is optional: a backend that cannot
// do a thing leaves it empty and the command answers that it is not available here.
struct DriveHost {
  // Runs one frame of the game (input, loop, render).
  std::function<void()> step_frame;
  // The length of one frame in nanoseconds.
  int64_t step_ns = Time::to_nanos(1.0 / 60.0);
  // An object's centre in window pixels, if it is on screen.
  std::function<std::optional<glm::vec2>(const Object&)> screen_position;
  // The point a tap on the object presses, if a finger could: inside the window and inside every
  // list view that clips the object. Without it, the screen position.
  std::function<std::optional<glm::vec2>(const Object&)> tap_point;
  // A UI element's box in window pixels [x, y, w, h], and the boxes of the list views that clip
  // it, innermost first (for `reveal`).
  std::function<std::optional<glm::vec4>(const Object&)> rect;
  std::function<std::vector<glm::vec4>(const Object&)> clip_rects;
  // Pointer and keys, in window pixels; each takes effect in the next frame.
  std::function<void(glm::vec2)> pointer_down;
  std::function<void(glm::vec2)> pointer_move;
  std::function<void()> pointer_up;
  std::function<void()> back_key;
  // Writes a PNG of the current frame; returns an error text or empty on success.
  std::function<std::string(const std::string& file)> screenshot;
  // True once the process is asked to end (a signal): commands run no more frames and the
  // session ends after the command in hand.
  std::function<bool()> stopping;
  PrefStore* prefs = nullptr;
};

class Drive {
 public:
  using Json = nlohmann::ordered_json;
  // A command handler gets the words after the command name and the rest of the line after
  // the command name, and returns the answer (without "ok", which the drive adds).
  using Handler = std::function<Json(const std::vector<std::string>& args, std::string_view rest)>;
  // Adds fields to an object's description.
  using Inspector = std::function<void(const Object&, Json&)>;

  Drive(World& world, DriveHost host);

  std::string execute(std::string_view line);
  // Reads commands until `quit`, the game's own quit request, a stop or the end of input;
  // answers each line, blank ones too, with exactly one line.
  void run(std::istream& in, std::ostream& out);
  // The same over any source of lines: next_line gives the next one, or false at the end.
  void run(const std::function<bool(std::string& line)>& next_line, std::ostream& out);
  bool quit_requested() const { return quit_; }
  bool stopping() const;

  void add_command(std::string name, Handler handler);
  void add_inspector(Inspector inspector) { inspectors_.push_back(std::move(inspector)); }

  Json describe(const Object& object) const;
  // Where a tap on the object would press, or nothing when it is not on screen.
  std::optional<glm::vec2> tap_point(const Object& object) const;
  // The object at a path; throws Error when there is none.
  Object* resolve(const std::string& path) const;
  const DriveHost& host() const { return host_; }

  // Thrown by handlers for a bad command; becomes {"ok":false,"error":...}.
  struct Error {
    std::string message;
  };

  // One command runs at most this many frames, and waits or slides at most this many seconds
  // of game time (ten minutes at 60 frames a second): a mistyped number cannot hang the game,
  // even in a sanitizer build that runs frames many times slower.
  static constexpr int64_t kMaxFrames = 36'000;
  static constexpr double kMaxSeconds = 600.0;

  // Runs frames until `seconds` of game time have passed (at least one frame for any positive time).
  void advance(double seconds);
  void step(int64_t frames);
  // The frames that `seconds` of game time take at this run's step; throws Error past kMaxFrames.
  int64_t frames_for(double seconds) const;

 private:
  void add_object_commands();
  Json tree(const Object& object, int depth) const;

  World& world_;
  DriveHost host_;
  std::map<std::string, Handler, std::less<>> commands_;
  std::vector<Inspector> inspectors_;
  bool quit_ = false;
};

// Parses a number from a drive argument; throws Drive::Error with a clear message.
double parse_number(const std::string& text, const char* what);
int64_t parse_integer(const std::string& text, const char* what);

}  // namespace engine
