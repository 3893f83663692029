/*
 * Describes an object for the drive interface as JSON and works out where it lies in window
 * pixels. One registered callback probes the object for components and writes keys for what it
 * finds, so a missing key mostly means a missing component. The geometry functions keep no state:
 * the caller passes the screen mapping in. TapPoint takes its point from ScreenPosition and its
 * limits from ClipRects, which, like the "rect" key, rests on WindowRect.
 */
#include "app/inspectors.h"

#include <limits>

#include "gameplay/Match.h"

#include "platform/audio/audio_source.h"
#include "platform/drive/drive.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

nlohmann::ordered_json color(const glm::vec4& c) { return nlohmann::ordered_json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

// The callback owns `window` by move and calls it afresh for each object, so the box follows the
// mapping of that moment. An empty function is allowed and leaves "rect" out.
void AddInspectors(engine::Drive& drive, std::function<engine::ScreenMapping()> window) {
  drive.add_inspector([window = std::move(window)](const engine::Object& o, engine::Drive::Json& j) {
    if (window) {
      if (const auto r = WindowRect(window(), o)) j["rect"] = nlohmann::ordered_json::array({r->x, r->y, r->z, r->w});
    }
    if (auto* t = o.get_component<engine::Text>()) {
      j["text"] = t->text;
      j["color"] = color(t->color);
      // The lettering on its own, for an element that also has an image (whose color wins above).
      j["textColor"] = color(t->color);
      j["fontSize"] = t->font_size;
      // Without an outline the key is absent, not null.
      if (t->outline) j["outlineColor"] = color(t->outline_color);
    }
    // Must stay after the text block: both write "color", and the later write is the one that
    // stays.
    if (auto* img = o.get_component<engine::Image>()) {
      // Both arms are made JSON by hand, so a missing sprite comes out as null and ?: has no other
      // common type to look for.
      j["sprite"] = img->sprite ? nlohmann::ordered_json(img->sprite->name) : nlohmann::ordered_json(nullptr);
      j["color"] = color(img->color);
      j["fill"] = img->fill_amount;
    }
    if (engine::canvas_root(o)) j["alpha"] = engine::group_alpha(o);
    if (auto* c = o.get_component<engine::Control>()) j["interactable"] = c->is_interactable();
    if (auto* t = o.get_component<engine::Toggle>()) j["on"] = t->is_on();
    if (auto* r = o.get_component<engine::SkinnedMeshRenderer>()) j["blend"] = r->get_blend_shape_weight(0);
    // Every source of the object, in component order: the music's state after the switches,
    // a sound still ringing.
    nlohmann::ordered_json sources = nlohmann::ordered_json::array();
    // Walks the whole component list because one object may carry several sources.
    for (const auto& c : o.components()) {
      if (const auto* s = dynamic_cast<const engine::AudioSource*>(c.get())) {
        // Inner pairs that each begin with a string make nlohmann build an object here, not an
        // array.
        sources.push_back(
            {{"clip", s->clip() ? nlohmann::ordered_json(s->clip()->name()) : nlohmann::ordered_json(nullptr)},
             {"volume", s->volume()},
             {"muted", s->mute()},
             {"playing", s->is_playing()}});
      }
    }
    if (!sources.empty()) j["audio"] = std::move(sources);
    if (auto* p = o.get_component<engine::ParticleSystem>()) j["particles"] = {{"playing", p->is_playing()}};
    // A renderer's slots, in order: what each part is drawn in now (null for an empty slot).
    if (auto* r = o.get_component<engine::Renderer>()) {
      auto slots = nlohmann::ordered_json::array();
      // Null holds the place of an empty slot, so an index in the array is also the slot's index.
      for (const auto& m : r->materials) slots.push_back(m ? color(m->color) : nlohmann::ordered_json(nullptr));
      j["materials"] = std::move(slots);
    }
    if (auto* list = o.get_component<engine::ScrollList>()) {
      j["rows"] = list->row_count();
      j["scroll"] = list->scroll_position();
    }
    // A match of "last pop loses": its mode, whose turn, the bubbles left in each row, the winner.
    if (auto* m = o.get_component<Match>()) {
      nlohmann::ordered_json match;
      match["mode"] = MatchModeName(m->mode());
      match["running"] = m->running();
      match["turn"] = m->turn();
      match["turnText"] = m->TurnText();
      // Row 0 is a real row, hence the test against zero: 0 is written as 0, -1 as null.
      match["row"] = m->turnRow() >= 0 ? nlohmann::ordered_json(m->turnRow()) : nlohmann::ordered_json(nullptr);
      match["rows"] = m->rows();
      match["winner"] = m->winner() >= 0 ? nlohmann::ordered_json(m->WinnerText()) : nlohmann::ordered_json(nullptr);
      match["hardWins"] = m->HardWins();
      j["match"] = std::move(match);
    }
    // A row view of a scroll list tells which row of the data it shows (null while pooled).
    if (const engine::Object* content = o.parent(); content && content->parent()) {
      // The view must be a direct child of an object named "Content" right under the list; another
      // name or a level in between silently drops "row".
      if (auto* list = content->parent()->get_component<engine::ScrollList>(); list && content->name() == "Content") {
        const int row = list->row_of(o);
        j["row"] = row >= 0 ? nlohmann::ordered_json(row) : nlohmann::ordered_json(nullptr);
      }
    }
  });
}

std::optional<glm::vec4> WindowRect(const engine::ScreenMapping& mapping, const engine::Object& o) {
  if (!o.active_in_hierarchy() || !engine::canvas_root(o) || !o.get_component<engine::UiRect>()) return std::nullopt;
  // The box's corners through the mapping; a turned element gets the box around them.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  // `hi` starts from lowest(), since min() is the smallest positive float and would be wrong for a
  // box wholly at negative coordinates.
  for (const glm::vec2& c : engine::ui_corners(o)) {
    const glm::vec2 p = mapping.canvas_to_window(c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Corners (20,0), (40,20), (20,40) and (0,20) of a turned square give lo (0,0) and hi (40,40),
  // so [0, 0, 40, 40].
  return glm::vec4(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// The walk starts at the parent, so a list is not clipped by its own box.
std::vector<glm::vec4> ClipRects(const engine::ScreenMapping& mapping, const engine::Object& o) {
  std::vector<glm::vec4> out;
  for (const engine::Object* up = o.parent(); up; up = up->parent()) {
    const auto* list = up->get_component<engine::ScrollList>();
    // Goes on past a list that does not clip, since one further out still may.
    if (!list || !list->clip) continue;
    if (const auto r = WindowRect(mapping, *up)) out.push_back(*r);
  }
  return out;
}

// Tests the centre alone: an element whose centre has scrolled out of its list gives nothing, even
// while an edge still shows.
std::optional<glm::vec2> TapPoint(const engine::World& world, const engine::ScreenMapping& mapping,
                                  const engine::Object& o) {
  const std::optional<glm::vec2> p = ScreenPosition(world, mapping, o);
  if (!p) return std::nullopt;
  // Left and top edges count as inside, right and bottom do not: a window 800 wide takes x from 0
  // to just under 800.
  auto inside = [&](const glm::vec4& r) { return p->x >= r.x && p->y >= r.y && p->x < r.x + r.z && p->y < r.y + r.w; };
  if (!inside(glm::vec4(0.0f, 0.0f, static_cast<float>(mapping.window.x), static_cast<float>(mapping.window.y)))) {
    return std::nullopt;
  }
  for (const glm::vec4& clip : ClipRects(mapping, o)) {
    if (!inside(clip)) return std::nullopt;
  }
  return p;
}

std::optional<glm::vec2> ScreenPosition(const engine::World& world, const engine::ScreenMapping& mapping,
                                        const engine::Object& object) {
  if (!object.active_in_hierarchy()) return std::nullopt;
  // Answered before the camera is looked up, so UI elements have a position in a world without a
  // main camera.
  if (engine::canvas_root(object)) return mapping.canvas_to_window(engine::ui_center(object));
  const engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return std::nullopt;
  return mapping.world_to_window(*camera, object.position());
}
