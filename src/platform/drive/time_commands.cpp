/*
 * Registers the drive commands that run the game forward and read or move its clocks. Stepping
 * goes by a frame count or by seconds, and both forms answer with the frame and game time reached.
 * The wall clock is reported beside game time by one command and moved by another. Arguments are
 * checked before anything moves, and a bad one is thrown as an error.
 */
#include <cmath>

#include "platform/drive/builtin_commands.h"
#include "platform/drive/drive.h"

namespace engine {
namespace {

// Game time to the microsecond: steps of 1/60 s are kept in whole nanoseconds.
double seconds_rounded(const Time& t) { return static_cast<double>((t.nanos() + 500) / 1000) / 1e6; }

}  // namespace

void add_time_commands(Drive& drive, World& world) {
  using Json = Drive::Json;
  using Error = Drive::Error;
  // The handlers keep a copy of this lambda, since the local is gone when they run. The world and
  // the drive are held by reference, so both must outlive the commands.
  auto position = [&world] { return Json{{"frame", world.time().frame()}, {"time", seconds_rounded(world.time())}}; };

  drive.add_command("step", [&drive, position](const auto& args, std::string_view) {
    int64_t n = 1;
    if (args.size() > 1) throw Error{"usage: step [N]"};
    if (!args.empty()) n = parse_integer(args[0], "N");
    if (n < 0 || n > Drive::kMaxFrames) throw Error{"N must be between 0 and " + std::to_string(Drive::kMaxFrames)};
    drive.step(n);
    return position();
  });

  drive.add_command("wait", [&drive, position](const auto& args, std::string_view) {
    if (args.size() != 1) throw Error{"usage: wait SECONDS"};
    double s = parse_number(args[0], "SECONDS");
    if (s < 0 || s > Drive::kMaxSeconds) {
      throw Error{"SECONDS must be between 0 and " + std::to_string(static_cast<int>(Drive::kMaxSeconds))};
    }
    drive.frames_for(s);  // refuses a time that would take more frames than a command may run
    drive.advance(s);
    return position();
  });

  drive.add_command("time", [&world](const auto&, std::string_view) {
    return Json{{"time", seconds_rounded(world.time())}, {"frame", world.time().frame()}, {"now", world.now().iso()}};
  });

  drive.add_command("clock", [&world](const auto& args, std::string_view) {
    // With a clock of neither type both casts give null, and the command refuses whatever its
    // arguments.
    auto* clock = dynamic_cast<GameClock*>(&world.mutable_clock());
    auto* manual = dynamic_cast<ManualClock*>(&world.mutable_clock());
    if (!clock && !manual) throw Error{"the wall clock cannot be moved in this run"};
    if (args.size() == 2 && args[0] == "set") {
      auto t = DateTime::parse_iso(args[1]);
      if (!t) throw Error{"not a date-time: \"" + args[1] + "\" (use YYYY-MM-DDTHH:MM:SS)"};
      clock ? clock->set(*t) : manual->set(*t);
    } else if (args.size() == 2 && args[0] == "add") {
      double s = parse_number(args[1], "SECONDS");
      if (std::fabs(s) > 1e11) throw Error{"SECONDS is too large"};
      // Moves by whole seconds, halves rounding away from zero: 2.5 adds 3, -2.5 takes off 3, 0.4
      // adds nothing. The limit above keeps the rounded value well inside int64_t.
      auto secs = static_cast<int64_t>(std::llround(s));
      clock ? clock->add_seconds(secs) : manual->add_seconds(secs);
    } else {
      throw Error{"usage: clock set ISO8601 | clock add SECONDS"};
    }
    return Json{{"now", world.now().iso()}};
  });
}

}  // namespace engine
