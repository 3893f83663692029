/*
 * Turns one line of text into one line of JSON. execute splits the line, looks the first word up
 * in commands_, gives that handler the other words plus the raw remainder, and merges its result
 * behind "ok"; a thrown Error becomes an error answer instead. step and advance move game time by
 * calling host_.step_frame and give up early once the host asks to stop. run repeats execute until
 * quit_ is set, by the quit command or the world's own request, or until the host stops or the
 * input ends.
 */
#include "platform/drive/drive.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/drive/builtin_commands.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Any whitespace byte separates words, so a stray vertical tab or form feed does not glue
// itself to a command name.
bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

// There is no quoting or escaping. A run of blanks counts as one separator, so no word is ever
// empty and a blank line gives an empty list.
std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  std::string cur;
  for (char ch : line) {
    if (is_blank(ch)) {
      // A moved-from string has no specified content, so it is cleared before the next word is
      // gathered.
      if (!cur.empty()) words.push_back(std::move(cur)), cur.clear();
    } else {
      cur.push_back(ch);
    }
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  return words;
}

Json vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Text from the command line, objects and the store may hold any bytes; an answer is valid JSON
// whatever they are.
std::string dump(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// With skip 1, "find A  B\r\n" gives "A  B": inner blanks survive, and of the trailing ones only
// line ends are cut. Too few words give an empty view. The view points into line and must not
// outlive it.
std::string_view rest_after(std::string_view line, size_t skip) {
  size_t i = 0;
  for (size_t w = 0; w < skip; ++w) {
    while (i < line.size() && is_blank(line[i])) ++i;
    while (i < line.size() && !is_blank(line[i])) ++i;
  }
  while (i < line.size() && is_blank(line[i])) ++i;
  std::string_view r = line.substr(i);
  while (!r.empty() && (r.back() == '\r' || r.back() == '\n')) r.remove_suffix(1);
  return r;
}

// The whole text must be consumed, so "1.5x" is refused, as is a leading blank or plus sign.
// from_chars also accepts "inf" and "nan", which isfinite then rejects.
double parse_number(const std::string& text, const char* what) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
    throw Drive::Error{std::string(what) + " must be a number, not \"" + text + "\""};
  }
  return v;
}

// "3.0" fails because parsing stops at the dot, and a value beyond 64 bits fails through r.ec.
int64_t parse_integer(const std::string& text, const char* what) {
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    throw Drive::Error{std::string(what) + " must be a whole number, not \"" + text + "\""};
  }
  return v;
}

// The fallback frame and the built-in handlers hold this object's address, so a Drive must stay
// where it was constructed.
Drive::Drive(World& world, DriveHost host) : world_(world), host_(std::move(host)) {
  if (!host_.step_frame) host_.step_frame = [this] { world_.frame(host_.step_ns); };
  add_object_commands();
  add_time_commands(*this, world_);
  add_prefs_commands(*this, host_.prefs);
  add_input_commands(*this);
}

// The scene and its objects, the log, and the end of the session.
void Drive::add_object_commands() {
  add_command("scene", [this](const auto&, std::string_view) { return Json{{"scene", world_.active_scene()}}; });

  // The path is the raw remainder, so object names may contain spaces; tree takes its path from
  // args[0] and cannot accept them.
  add_command("find", [this](const auto& args, std::string_view rest) {
    if (args.empty()) throw Error{"usage: find PATH"};
    Object* o = resolve(std::string(rest));
    return Json{{"object", describe(*o)}};
  });

  add_command("tree", [this](const auto& args, std::string_view) {
    int depth = 1000;
    Json list = Json::array();
    if (!args.empty() && args.size() <= 2) {
      if (args.size() == 2) depth = static_cast<int>(parse_integer(args[1], "DEPTH"));
      Object* o = resolve(args[0]);
      list.push_back(tree(*o, depth));
    } else if (args.empty()) {
      for (const auto& r : world_.roots()) {
        if (!r->destroying()) list.push_back(tree(*r, depth));
      }
    } else {
      throw Error{"usage: tree [PATH] [DEPTH]"};
    }
    return Json{{"tree", list}};
  });

  add_command("log", [this](const auto&, std::string_view) {
    Json lines = Json::array();
    for (const auto& l : world_.log().take()) {
      lines.push_back(Json{{"level", l.level == LogLevel::Error ? "error" : "debug"}, {"text", l.text}});
    }
    return Json{{"lines", lines}};
  });

  // Only the flag is set here; run still writes this answer before it looks at the flag.
  add_command("quit", [this](const auto&, std::string_view) {
    quit_ = true;
    return Json::object();
  });
}

// Registering a name again replaces the earlier handler, built-in ones included.
void Drive::add_command(std::string name, Handler handler) { commands_[std::move(name)] = std::move(handler); }

bool Drive::stopping() const { return host_.stopping && host_.stopping(); }

void Drive::step(int64_t frames) {
  for (int64_t i = 0; i < frames && !stopping(); ++i) host_.step_frame();
}

// Rounds up to whole frames: at a 20 ms step, 0.05 s is 2.5 and becomes 3. The small subtraction
// keeps a quotient a hair above 5 from costing a sixth frame. Negative times give 0.
int64_t Drive::frames_for(double seconds) const {
  const double step_s = static_cast<double>(host_.step_ns) / Time::kNanosPerSecond;
  const double frames = std::ceil(seconds / step_s - 1e-6);
  // Written as a negated comparison so that NaN is refused too, before the cast to an integer.
  if (!(frames <= static_cast<double>(kMaxFrames))) {
    throw Error{"that is more than " + std::to_string(kMaxFrames) + " frames at this run's step"};
  }
  return std::max<int64_t>(0, static_cast<int64_t>(frames));
}

// The target is fixed once on the game clock, so the last frame may overshoot it: if frames add 20
// ms, 0.05 s ends at 60 ms. The loop relies on step_frame moving that clock.
void Drive::advance(double seconds) {
  const int64_t target = world_.time().nanos() + Time::to_nanos(seconds);
  // A microsecond of tolerance, as the loop's own waits use.
  while (world_.time().nanos() + 1000 < target && !stopping()) host_.step_frame();
}

// Never returns null, which is why callers dereference the result unchecked.
Object* Drive::resolve(const std::string& path) const {
  Object* o = world_.find_path(path);
  if (!o) throw Error{"no object at \"" + path + "\""};
  return o;
}

Drive::Json Drive::describe(const Object& o) const {
  Json components = Json::array();
  for (const auto& c : o.components()) components.push_back(c->type_name());
  Json j{{"name", o.name()},
         {"path", o.path()},
         {"tag", o.tag()},
         {"active", o.active_self()},
         {"visible", o.active_in_hierarchy()},
         {"screen", nullptr},
         {"position", vec(o.position())},
         {"euler", vec(o.euler())},
         {"scale", vec(o.local_scale())},
         {"components", components},
         {"childCount", o.child_count()}};
  // "screen" stays null when the hook yields no point, and "onscreen" is left out altogether when
  // the host has no such hook.
  if (host_.screen_position) {
    if (auto p = host_.screen_position(o)) j["screen"] = Json::array({p->x, p->y});
    j["onscreen"] = tap_point(o).has_value();
  }
  // Inspectors run last, in the order they were added, so they can read or replace the fields
  // above.
  for (const auto& inspect : inspectors_) inspect(o, j);
  return j;
}

std::optional<glm::vec2> Drive::tap_point(const Object& o) const {
  // When this hook is set its answer is final: an empty result does not fall back to the screen
  // position.
  if (host_.tap_point) return host_.tap_point(o);
  if (host_.screen_position) return host_.screen_position(o);
  return std::nullopt;
}

Drive::Json Drive::tree(const Object& o, int depth) const {
  Json j = describe(o);
  Json kids = Json::array();
  // At depth 0 or below the object is still described, with an empty "children"; its "childCount"
  // shows whether the tree was cut.
  if (depth > 0) {
    for (const auto& c : o.children()) {
      if (!c->destroying()) kids.push_back(tree(*c, depth - 1));
    }
  }
  j["children"] = kids;
  return j;
}

std::string Drive::execute(std::string_view line) {
  auto words = split_words(line);
  if (words.empty()) return dump(Json{{"ok", false}, {"error", "empty command"}});
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) return dump(Json{{"ok", false}, {"error", "unknown command \"" + words[0] + "\""}});
  std::vector<std::string> args(words.begin() + 1, words.end());
  Json answer;
  try {
    Json result = it->second(args, rest_after(line, 1));
    answer = Json{{"ok", true}};
    // A result that is not an object is dropped, leaving only "ok". A field named "ok" in the
    // result would overwrite the one set above.
    if (result.is_object()) {
      for (auto& [k, v] : result.items()) answer[k] = v;
    }
  } catch (const Error& e) {
    answer = Json{{"ok", false}, {"error", e.message}};
  } catch (const std::exception& e) {
    answer = Json{{"ok", false}, {"error", std::string("command failed: ") + e.what()}};
  }
  return dump(answer);
}

void Drive::run(std::istream& in, std::ostream& out) {
  run([&in](std::string& line) { return static_cast<bool>(std::getline(in, line)); }, out);
}

void Drive::run(const std::function<bool(std::string& line)>& next_line, std::ostream& out) {
  std::string line;
  // quit_ and stopping are tested before next_line, so a finished session does not block waiting
  // for another line.
  while (!quit_ && !stopping() && next_line(line)) {
    // Every line is answered, a blank one too: a client waits for one answer per line.
    out << execute(line) << '\n';
    out.flush();
    // A control that quits the game is answered first, then the session ends.
    if (world_.quit_requested()) quit_ = true;
  }
}

}  // namespace engine
