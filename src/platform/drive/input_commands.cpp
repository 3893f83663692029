#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/ref.h"
#include "platform/drive/builtin_commands.h"
#include "platform/drive/drive.h"

namespace engine {
namespace {

// The case does not matter, so "A.PNG" passes. The length test comes first because size() - 4
// would wrap around for a shorter name.
bool ends_with_png(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  // The cast to unsigned char is needed: tolower is undefined for the negative values that bytes
  // above 127 can have.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

}  // namespace

void add_input_commands(Drive& drive) {
  using Json = Drive::Json;
  using Error = Drive::Error;
  const DriveHost& host = drive.host();

  drive.add_command("tap", [&drive, &host](const auto& args, std::string_view rest) {
    if (args.empty()) throw Error{"usage: tap PATH"};
    if (!host.pointer_down || !host.screen_position) throw Error{"tap needs input, which this run has none of"};
    Object* o = drive.resolve(std::string(rest));
    // A point outside the window, or outside a list view that clips the object, would press
    // something else or nothing: refused, never answered as done.
    auto at = drive.tap_point(*o);
    if (!at) throw Error{"\"" + std::string(rest) + "\" is not on screen"};
    host.pointer_down(*at);
    drive.step(1);
    host.pointer_up();
    drive.step(1);
    return Json{{"at", Json::array({at->x, at->y})}};
  });

  // Scrolls every list that clips the object, innermost first, with finger drags through the
  // list (each starting at the view's centre and held still before it lifts, so the list stops
  // where it was left), until the object's box is inside each view, or a drag moves it no more.
  drive.add_command("reveal", [&drive, &host](const auto& args, std::string_view rest) {
    if (args.empty()) throw Error{"usage: reveal PATH"};
    if (!host.pointer_down || !host.pointer_move || !host.rect || !host.clip_rects) {
      throw Error{"reveal needs input, which this run has none of"};
    }
    const std::string path(rest);
    Ref<Object> target(drive.resolve(path));
    constexpr int kMostDrags = 40;
    // Past the drag threshold at any window scale, so even a short scroll is a drag.
    constexpr float kPastThreshold = 60.0f;
    for (int drag = 0; drag < kMostDrags; ++drag) {
      Object* o = target.get();
      if (!o) throw Error{"\"" + path + "\" went away while its list scrolled"};
      const std::optional<glm::vec4> box = host.rect(*o);
      if (!box) throw Error{"\"" + path + "\" is not a UI element on screen"};
      float dy = 0.0f;
      glm::vec4 view{};
      for (const glm::vec4& clip : host.clip_rects(*o)) {
        const float top = box->y, bottom = box->y + box->w, view_top = clip.y, view_bottom = clip.y + clip.w;
        if (box->w > clip.w || top < view_top - 0.5f) {
          dy = view_top - top;  // rows move down: the finger goes down
        } else if (bottom > view_bottom + 0.5f) {
          dy = view_bottom - bottom;
        }
        if (dy != 0.0f) {
          view = clip;
          break;
        }
      }
      if (dy == 0.0f) break;
      const float most = 0.45f * view.w;
      dy = std::clamp(dy, -most, most);
      const glm::vec2 from(view.x + view.z / 2.0f, view.y + view.w / 2.0f);
      const float sign = dy > 0.0f ? 1.0f : -1.0f;
      std::vector<float> path_y;
      if (std::fabs(dy) < kPastThreshold) path_y.push_back(sign * std::min(kPastThreshold, most));
      for (float y = sign * 10.0f; std::fabs(y) < std::fabs(dy); y += sign * 10.0f) {
        if (path_y.empty() || std::fabs(y) > std::fabs(path_y.front())) path_y.push_back(y);
      }
      path_y.push_back(dy);
      host.pointer_down(from);
      drive.step(1);
      for (float y : path_y) {
        host.pointer_move(from + glm::vec2(0.0f, y));
        drive.step(1);
      }
      drive.step(30);
      host.pointer_up();
      drive.step(2);
      const std::optional<glm::vec4> after = target ? host.rect(*target) : std::nullopt;
      if (!after || std::fabs(after->y - box->y) < 0.5f) break;  // the list is at its end
    }
    Object* o = target.get();
    if (!o) throw Error{"\"" + path + "\" went away while its list scrolled"};
    return Json{{"object", drive.describe(*o)}};
  });

  auto point = [](const auto& args, size_t i) {
    const double x = parse_number(args[i], "X"), y = parse_number(args[i + 1], "Y");
    // Window pixels: anything this far out is a typo, not a place on any screen.
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) throw Error{"X and Y must be window pixels within 1000000"};
    return glm::vec2(static_cast<float>(x), static_cast<float>(y));
  };
  // down X Y, move X Y: the pointer at a window point, then one frame.
  // (The pair's members are copied out: clang 14 cannot capture a structured binding.)
  for (const auto& command :
       {std::pair{"down", &DriveHost::pointer_down}, std::pair{"move", &DriveHost::pointer_move}}) {
    const char* name = command.first;
    auto press = command.second;
    drive.add_command(name, [&drive, &host, point, name, press](const auto& args, std::string_view) {
      if (args.size() != 2) throw Error{std::string("usage: ") + name + " X Y"};
      if (!(host.*press)) throw Error{"no input in this run"};
      (host.*press)(point(args, 0));
      drive.step(1);
      return Json::object();
    });
  }
  drive.add_command("up", [&drive, &host](const auto& args, std::string_view) {
    if (!args.empty()) throw Error{"usage: up"};
    if (!host.pointer_up) throw Error{"no input in this run"};
    host.pointer_up();
    drive.step(1);
    return Json::object();
  });
  drive.add_command("slide", [&drive, &host, point](const auto& args, std::string_view) {
    if (args.size() != 5) throw Error{"usage: slide X1 Y1 X2 Y2 SECONDS"};
    if (!host.pointer_down) throw Error{"no input in this run"};
    glm::vec2 a = point(args, 0), b = point(args, 2);
    double s = parse_number(args[4], "SECONDS");
    if (s < 0 || s > Drive::kMaxSeconds) {
      throw Error{"SECONDS must be between 0 and " + std::to_string(static_cast<int>(Drive::kMaxSeconds))};
    }
    const int64_t frames = std::max<int64_t>(1, drive.frames_for(s));
    host.pointer_down(a);
    drive.step(1);
    for (int64_t i = 1; i <= frames; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(frames);
      host.pointer_move(a + (b - a) * f);
      drive.step(1);
    }
    host.pointer_up();
    drive.step(1);
    return Json{{"frames", frames + 2}};
  });
  drive.add_command("key", [&drive, &host](const auto& args, std::string_view) {
    if (args.size() != 1 || args[0] != "back") throw Error{"usage: key back"};
    if (!host.back_key) throw Error{"no input in this run"};
    host.back_key();
    drive.step(1);
    return Json::object();
  });
  drive.add_command("screenshot", [&host](const auto& args, std::string_view rest) {
    if (args.empty()) throw Error{"usage: screenshot FILE"};
    const std::string file(rest);
    // The picture is written as PNG whatever the name says, so the name must say PNG.
    if (!ends_with_png(file)) throw Error{"FILE must end in .png, not \"" + file + "\""};
    if (!host.screenshot) throw Error{"screenshots need the window or --offscreen"};
    std::string err = host.screenshot(file);
    if (!err.empty()) throw Error{err};
    return Json{{"file", file}};
  });
}

}  // namespace engine
