#include "platform/drive/drive.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/prefs/pref_store.h"
#include "platform/prefs/stored_date.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A frame count per command is capped so that a mistyped number cannot hang the game.
constexpr int64_t kMaxFrames = 10'000'000;

std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  std::string cur;
  for (char ch : line) {
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (!cur.empty()) words.push_back(std::move(cur)), cur.clear();
    } else {
      cur.push_back(ch);
    }
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  return words;
}

// The text after the first `skip` words of the line, leading blanks removed.
std::string_view rest_after(std::string_view line, size_t skip) {
  size_t i = 0;
  for (size_t w = 0; w < skip; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string_view r = line.substr(i);
  while (!r.empty() && (r.back() == '\r' || r.back() == '\n')) r.remove_suffix(1);
  return r;
}

// Game time to the microsecond: steps of 1/60 s are kept in whole nanoseconds.
double seconds_rounded(const Time& t) { return static_cast<double>((t.nanos() + 500) / 1000) / 1e6; }

Json vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

const char* kind_name(PrefStore::Kind k) {
  switch (k) {
    case PrefStore::Kind::Int: return "int";
    case PrefStore::Kind::Float: return "float";
    case PrefStore::Kind::Text: return "text";
    case PrefStore::Kind::Absent: return "absent";
  }
  return "absent";
}

Json pref_answer(const PrefStore& prefs, const std::string& key) {
  Json a{{"key", key}, {"kind", kind_name(prefs.kind(key))}};
  switch (prefs.kind(key)) {
    case PrefStore::Kind::Int: a["value"] = prefs.get_int(key); break;
    case PrefStore::Kind::Float: a["value"] = prefs.get_float(key); break;
    case PrefStore::Kind::Text: a["value"] = prefs.get_text(key); break;
    case PrefStore::Kind::Absent: a["value"] = nullptr; break;
  }
  return a;
}

}  // namespace

double parse_number(const std::string& text, const char* what) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
    throw Drive::Error{std::string(what) + " must be a number, not \"" + text + "\""};
  }
  return v;
}

int64_t parse_integer(const std::string& text, const char* what) {
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    throw Drive::Error{std::string(what) + " must be a whole number, not \"" + text + "\""};
  }
  return v;
}

Drive::Drive(World& world, DriveHost host) : world_(world), host_(std::move(host)) {
  if (!host_.step_frame) host_.step_frame = [this] { world_.frame(host_.step_ns); };

  add_command("scene", [this](const auto&, std::string_view) { return Json{{"scene", world_.active_scene()}}; });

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

  add_command("step", [this](const auto& args, std::string_view) {
    int64_t n = 1;
    if (args.size() > 1) throw Error{"usage: step [N]"};
    if (!args.empty()) n = parse_integer(args[0], "N");
    if (n < 0 || n > kMaxFrames) throw Error{"N must be between 0 and " + std::to_string(kMaxFrames)};
    step(n);
    return Json{{"frame", world_.time().frame()}, {"time", seconds_rounded(world_.time())}};
  });

  add_command("wait", [this](const auto& args, std::string_view) {
    if (args.size() != 1) throw Error{"usage: wait SECONDS"};
    double s = parse_number(args[0], "SECONDS");
    if (s < 0 || s > 86400.0) throw Error{"SECONDS must be between 0 and 86400"};
    advance(s);
    return Json{{"frame", world_.time().frame()}, {"time", seconds_rounded(world_.time())}};
  });

  add_command("time", [this](const auto&, std::string_view) {
    return Json{{"time", seconds_rounded(world_.time())}, {"frame", world_.time().frame()}, {"now", world_.now().iso()}};
  });

  add_command("clock", [this](const auto& args, std::string_view) {
    auto* clock = dynamic_cast<GameClock*>(&world_.mutable_clock());
    auto* manual = dynamic_cast<ManualClock*>(&world_.mutable_clock());
    if (!clock && !manual) throw Error{"the wall clock cannot be moved in this run"};
    if (args.size() == 2 && args[0] == "set") {
      auto t = DateTime::parse_iso(args[1]);
      if (!t) throw Error{"not a date-time: \"" + args[1] + "\" (use YYYY-MM-DDTHH:MM:SS)"};
      clock ? clock->set(*t) : manual->set(*t);
    } else if (args.size() == 2 && args[0] == "add") {
      double s = parse_number(args[1], "SECONDS");
      if (std::fabs(s) > 1e11) throw Error{"SECONDS is too large"};
      auto secs = static_cast<int64_t>(std::llround(s));
      clock ? clock->add_seconds(secs) : manual->add_seconds(secs);
    } else {
      throw Error{"usage: clock set ISO8601 | clock add SECONDS"};
    }
    return Json{{"now", world_.now().iso()}};
  });

  add_command("prefs", [this](const auto& args, std::string_view line_rest) {
    PrefStore* prefs = host_.prefs;
    if (!prefs) throw Error{"no preference store in this run"};
    if (args.empty()) throw Error{"usage: prefs get|set|delete|dump ..."};
    const std::string& verb = args[0];
    if (verb == "get" && args.size() == 2) return pref_answer(*prefs, args[1]);
    if (verb == "delete" && args.size() == 2) {
      prefs->delete_key(args[1]);
      return pref_answer(*prefs, args[1]);
    }
    if (verb == "dump" && args.size() == 1) {
      Json entries = Json::array();
      for (const auto& e : prefs->dump()) entries.push_back(pref_answer(*prefs, e.key));
      return Json{{"prefs", entries}};
    }
    if (verb == "set" && args.size() >= 4) {
      const std::string& key = args[1];
      const std::string& kind = args[2];
      if (kind == "int") {
        if (args.size() != 4) throw Error{"usage: prefs set KEY int VALUE"};
        int64_t v = parse_integer(args[3], "VALUE");
        if (v < INT32_MIN || v > INT32_MAX) throw Error{"VALUE does not fit a 32-bit integer"};
        prefs->set_int(key, static_cast<int>(v));
      } else if (kind == "float") {
        if (args.size() != 4) throw Error{"usage: prefs set KEY float VALUE"};
        prefs->set_float(key, static_cast<float>(parse_number(args[3], "VALUE")));
      } else if (kind == "text") {
        // The text is the rest of the line, spaces included.
        prefs->set_text(key, std::string(rest_after(line_rest, 3)));
      } else {
        throw Error{"kind must be int, float or text, not \"" + kind + "\""};
      }
      return pref_answer(*prefs, key);
    }
    throw Error{"usage: prefs get KEY | prefs set KEY int|float|text VALUE | prefs delete KEY | prefs dump"};
  });

  add_command("log", [this](const auto&, std::string_view) {
    Json lines = Json::array();
    for (const auto& l : world_.log().take()) {
      lines.push_back(Json{{"level", l.level == LogLevel::Error ? "error" : "debug"}, {"text", l.text}});
    }
    return Json{{"lines", lines}};
  });

  add_command("quit", [this](const auto&, std::string_view) {
    quit_ = true;
    return Json::object();
  });

  add_command("tap", [this](const auto& args, std::string_view rest) {
    if (args.empty()) throw Error{"usage: tap PATH"};
    if (!host_.pointer_down || !host_.screen_position) throw Error{"tap needs input, which this run has none of"};
    Object* o = resolve(std::string(rest));
    auto at = host_.screen_position(*o);
    if (!at) throw Error{"\"" + std::string(rest) + "\" is not on screen"};
    host_.pointer_down(*at);
    step(1);
    host_.pointer_up();
    step(1);
    return Json{{"at", Json::array({at->x, at->y})}};
  });

  auto point = [](const auto& args, size_t i) {
    const double x = parse_number(args[i], "X"), y = parse_number(args[i + 1], "Y");
    // Window pixels: anything this far out is a typo, not a place on any screen.
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) throw Error{"X and Y must be window pixels within 1000000"};
    return glm::vec2(static_cast<float>(x), static_cast<float>(y));
  };
  add_command("down", [this, point](const auto& args, std::string_view) {
    if (args.size() != 2) throw Error{"usage: down X Y"};
    if (!host_.pointer_down) throw Error{"no input in this run"};
    host_.pointer_down(point(args, 0));
    step(1);
    return Json::object();
  });
  add_command("move", [this, point](const auto& args, std::string_view) {
    if (args.size() != 2) throw Error{"usage: move X Y"};
    if (!host_.pointer_move) throw Error{"no input in this run"};
    host_.pointer_move(point(args, 0));
    step(1);
    return Json::object();
  });
  add_command("up", [this](const auto& args, std::string_view) {
    if (!args.empty()) throw Error{"usage: up"};
    if (!host_.pointer_up) throw Error{"no input in this run"};
    host_.pointer_up();
    step(1);
    return Json::object();
  });
  add_command("slide", [this, point](const auto& args, std::string_view) {
    if (args.size() != 5) throw Error{"usage: slide X1 Y1 X2 Y2 SECONDS"};
    if (!host_.pointer_down) throw Error{"no input in this run"};
    glm::vec2 a = point(args, 0), b = point(args, 2);
    double s = parse_number(args[4], "SECONDS");
    if (s < 0 || s > 600) throw Error{"SECONDS must be between 0 and 600"};
    const double step_s = static_cast<double>(host_.step_ns) / Time::kNanosPerSecond;
    auto frames = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(s / step_s - 1e-6)));
    host_.pointer_down(a);
    step(1);
    for (int64_t i = 1; i <= frames; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(frames);
      host_.pointer_move(a + (b - a) * f);
      step(1);
    }
    host_.pointer_up();
    step(1);
    return Json{{"frames", frames + 2}};
  });
  add_command("key", [this](const auto& args, std::string_view) {
    if (args.size() != 1 || args[0] != "back") throw Error{"usage: key back"};
    if (!host_.back_key) throw Error{"no input in this run"};
    host_.back_key();
    step(1);
    return Json::object();
  });
  add_command("screenshot", [this](const auto& args, std::string_view rest) {
    if (args.empty()) throw Error{"usage: screenshot FILE"};
    if (!host_.screenshot) throw Error{"screenshots need the window or --offscreen"};
    std::string err = host_.screenshot(std::string(rest));
    if (!err.empty()) throw Error{err};
    return Json{{"file", std::string(rest)}};
  });
}

void Drive::add_command(std::string name, Handler handler) { commands_[std::move(name)] = std::move(handler); }

void Drive::step(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) host_.step_frame();
}

void Drive::advance(double seconds) {
  const int64_t target = world_.time().nanos() + Time::to_nanos(seconds);
  // A microsecond of tolerance, as the loop's own waits use.
  while (world_.time().nanos() + 1000 < target) host_.step_frame();
}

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
  if (host_.screen_position) {
    if (auto p = host_.screen_position(o)) j["screen"] = Json::array({p->x, p->y});
  }
  for (const auto& inspect : inspectors_) inspect(o, j);
  return j;
}

Drive::Json Drive::tree(const Object& o, int depth) const {
  Json j = describe(o);
  Json kids = Json::array();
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
  Json answer;
  if (words.empty()) {
    answer = Json{{"ok", false}, {"error", "empty command"}};
    return answer.dump();
  }
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) {
    answer = Json{{"ok", false}, {"error", "unknown command \"" + words[0] + "\""}};
    return answer.dump();
  }
  std::vector<std::string> args(words.begin() + 1, words.end());
  try {
    Json result = it->second(args, rest_after(line, 1));
    answer = Json{{"ok", true}};
    if (result.is_object()) {
      for (auto& [k, v] : result.items()) answer[k] = v;
    }
  } catch (const Error& e) {
    answer = Json{{"ok", false}, {"error", e.message}};
  } catch (const std::exception& e) {
    answer = Json{{"ok", false}, {"error", std::string("command failed: ") + e.what()}};
  }
  // Text from objects and the store may hold anything; never let a bad byte end the session.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Drive::run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << execute(line) << '\n';
    out.flush();
  }
}

}  // namespace engine
