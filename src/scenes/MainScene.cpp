// The play scene "Main": the camera with the controller, lights, the toy in the middle, the
// celebration effects and the UI around it (back button, color controls, praise, rating prompt).
#include "scenes/MainScene.h"

#include <cmath>
#include <vector>

#include "coloring/ChangeColor.h"
#include "coloring/ToyLook.h"
#include "gameplay/Appreciation.h"
#include "gameplay/DestroyParticle.h"
#include "gameplay/GameController.h"
#include "gameplay/Match.h"
#include "gameplay/Rotate.h"
#include "gameplay/RotateSelf.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_bindings.h"
#include "platform/ui/review_dialog_view.h"
#include "platform/ui/text.h"
#include "scenes/SettingsMenu.h"
#include "scenes/UiKit.h"
#include "sound/MusicManager.h"

namespace {

// The praise lettering the picture generator draws: "Praise/0" to "Praise/5".
constexpr int kPraisePictures = 6;

engine::ParticleSystem& Confetti(engine::Object& o, bool burst_up) {
  auto& ps = o.add_component<engine::ParticleSystem>();
  ps.duration = 1.2f;
  ps.burst_count = burst_up ? 60 : 40;
  ps.lifetime_min = 0.7f;
  ps.lifetime_max = 1.3f;
  ps.speed_min = burst_up ? 2.5f : 1.5f;
  ps.speed_max = burst_up ? 4.5f : 3.0f;
  ps.spread_degrees = burst_up ? 40.0f : 180.0f;
  ps.size_min = 0.06f;
  ps.size_max = 0.13f;
  ps.end_size = 0.2f;
  ps.start_colors = {{1.0f, 0.55f, 0.68f, 1},
                     {0.55f, 0.86f, 0.74f, 1},
                     {1.0f, 0.82f, 0.35f, 1},
                     {0.62f, 0.6f, 0.98f, 1},
                     {0.5f, 0.8f, 1.0f, 1}};
  return ps;
}

// As many swatches as the most colorful toy has parts, and one more place for the badge.
constexpr int kSwatches = 7;
constexpr float kSwatchSize = 100.0f;
constexpr float kSwatchPitch = 112.0f;

// Answers the swatches, in slot order.
std::vector<engine::Object*> BuildSwatchBar(engine::Object& bar) {
  const float left = -390.0f;
  engine::Object& badge =
      ui::Disc(bar, "Palette", {left, 0}, 116, {.color = ui::kCream, .shadow = ui::shadow::kPalette}).object();
  // Three dabs of paint on the badge.
  const glm::vec4 dabs[3] = {ui::kPink, ui::kMint, ui::kGold};
  for (int i = 0; i < 3; ++i) {
    const float a = 1.5708f + 2.0944f * static_cast<float>(i);
    ui::Disc(badge, "Dab", {24.0f * std::cos(a), 24.0f * std::sin(a) - 2.0f}, 36, dabs[i]);
  }
  std::vector<engine::Object*> swatches;
  for (int i = 0; i < kSwatches; ++i) {
    engine::Object& swatch =
        ui::Disc(bar, std::to_string(i), {left + kSwatchPitch * static_cast<float>(i + 1), 0}, kSwatchSize,
                 {.outline = {glm::vec4(1.0f), 8.0f}, .shadow = ui::shadow::kSwatch, .takes_pointer = true})
            .object();
    swatch.add_component<engine::Button>();
    swatch.set_active(false);
    swatches.push_back(&swatch);
  }
  return swatches;
}

// The color panel over the hidden toy: a title with a close button, the color picker dialog,
// and under it one row of a reset of every part, cancel and done. It stays clear of the swatch
// bar at the bottom, where the part being colored changes with the picker, wherever the banner
// puts the bar.
struct ColorPanelParts {
  engine::Object& panel;
  engine::Object& picker;
  engine::Object& close;
  engine::Object& reset;
  engine::Object& cancel;
  engine::Object& done;
};
ColorPanelParts BuildColorPanel(engine::World& world, engine::Object& canvas) {
  engine::Object& panel = ui::Element(canvas, "ColorPanel", {0, 0}, engine::kCanvasReference);
  ui::Label(panel, "Title", "Pick a color", {0, 712}, {640, 120}, {.size = 84});
  // The close button sits beside the title, clear of the coin bar in the top corner.
  engine::Object& close = ui::IconButton(panel, "offColorPanel", ui::Icon(world, "UI/close"), {420, 712}, 110);
  engine::Object& picker = ui::Element(panel, "colorPicker", {0, 155}, {960, 1000});
  picker.add_component<engine::ColorPicker>();
  constexpr glm::vec2 kButton{310, 130};
  engine::Object& reset = ui::TextButton(panel, "setDefaultColor", "Reset all", {-340, -440}, kButton, ui::kMint);
  engine::Object& cancel = ui::TextButton(panel, "CloseColorPanel", "Cancel", {0, -440}, kButton, ui::kLilac);
  engine::Object& done = ui::TextButton(panel, "DoneColorPanel", "Done", {340, -440}, kButton, ui::kPink);
  panel.set_active(false);
  return {panel, picker, close, reset, cancel, done};
}

// "Last pop loses": the mode button in the top bar, the mode chooser, the turn banner with its
// "Done" button under the top bar, and the end panel. The match lives on the banner's holder.
Match& BuildMatch(engine::World& world, engine::Object& canvas) {
  engine::Object& open = ui::Anchored(ui::IconButton(canvas, "Modes", ui::Icon(world, "UI/players"), {420, -130}, 132),
                                      engine::kAnchorTopLeft);

  engine::Object& holder = ui::Anchored(ui::Element(canvas, "Match", {0, -300}, {760, 120}), engine::kAnchorTop);
  auto& match = holder.add_component<Match>();
  ui::OnClick<&Match::OpenModes>(open, match);
  const ui::PanelParts banner = ui::Panel(holder, "Banner", {0, 0}, {760, 120}, {.radius = 60});
  match.banner = &banner.object;
  match.bannerBack = &banner.image;
  match.bannerText = &ui::Label(banner, "Turn", "", {0, 0}, {720, 100}, {.size = 56}).text;
  engine::Object& done = ui::TextButton(holder, "Done", "Done", {0, -150}, {300, 120}, ui::kMint);
  ui::OnClick<&Match::Done>(done, match);
  match.doneButton = &done;

  const glm::vec2 size{860, 980};
  const auto [modes, body] = ui::Modal(canvas, "ModePanel", {.size = size, .header = "Play"});
  struct Choice {
    const char* name;
    const char* label;
    glm::vec2 pos;
    glm::vec2 size;
    glm::vec4 color;
    void (Match::*op)();
  };
  const Choice choices[] = {
      {"PopAlone", "Pop alone", {0, 250}, {640, 140}, ui::kPink, &Match::ChooseAlone},
      {"WithFriend", "With a friend", {0, 70}, {640, 140}, ui::kLilac, &Match::ChooseFriend},
      {"Easy", "Easy", {-165, -260}, {310, 140}, ui::kMint, &Match::ChooseEasy},
      {"Hard", "Hard", {165, -260}, {310, 140}, ui::kGold, &Match::ChooseHard},
  };
  for (const Choice& c : choices)
    ui::OnClick(ui::TextButton(body, c.name, c.label, c.pos, c.size, c.color), match, c.op);
  ui::Label(body, "Against", "Against Poptoy", {0, -110}, {640, 90}, {.size = 54});
  ui::Label(body, "Rule", "Take turns, one row at a time. The last pop loses!", {0, -400}, {760, 70},
            {.size = 34, .bold = false});
  ui::OnClick<&Match::CloseModes>(ui::IconButton(body, "CloseModes", ui::Icon(world, "UI/close"),
                                                 {size.x * 0.5f - 70.0f, size.y * 0.5f - 70.0f}, 100),
                                  match);
  match.modePanel = &modes;

  const auto [end, end_body] = ui::Modal(canvas, "MatchEnd", {.size = {820, 700}, .header = "Game over"});
  match.endTitle = &ui::Label(end_body, "Winner", "", {0, 130}, {740, 120}, {.size = 80}).text;
  match.endNote = &ui::Label(end_body, "Note", "", {0, 10}, {740, 80}, {.size = 40, .bold = false}).text;
  ui::OnClick<&Match::Rematch>(ui::TextButton(end_body, "Rematch", "Rematch", {-185, -180}, {330, 130}), match);
  ui::OnClick<&Match::ChooseAlone>(
      ui::TextButton(end_body, "PopAlone", "Pop alone", {185, -180}, {330, 130}, ui::kLilac), match);
  match.endPanel = &end;
  return match;
}

}  // namespace

void BuildMain(engine::World& world) {
  // Lights first.
  AddLights(world);

  // Celebration effects in front of the toy.
  engine::Object& psa = world.create_object("PSa");
  psa.set_local_position({0.0f, -0.6f, 0.8f});
  auto& PSa = Confetti(psa, true);
  engine::Object& psb = world.create_object("PSb");
  psb.set_local_position({0.0f, 0.3f, 0.8f});
  auto& PSb = Confetti(psb, false);

  // Three little bubbles circling each other above the toy, and an opening puff that clears
  // itself away.
  engine::Object& sparkle = world.create_object("Sparkle");
  sparkle.set_local_position({-0.78f, 1.52f, -0.4f});
  sparkle.add_component<Rotate>();
  sparkle.set_decoration(true);
  auto ball = std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 12, 18));
  const glm::vec4 tints[3] = {{1.0f, 0.62f, 0.74f, 1}, {0.58f, 0.84f, 1.0f, 1}, {1.0f, 0.85f, 0.45f, 1}};
  for (int i = 0; i < 3; ++i) {
    const float a = 2.0944f * static_cast<float>(i);
    engine::Object& b = sparkle.create_child("Bubble");
    b.set_local_position({0.2f * std::cos(a), 0.06f * static_cast<float>(i - 1), 0.2f * std::sin(a)});
    b.set_local_scale(glm::vec3(0.085f - 0.012f * static_cast<float>(i)));
    auto& r = b.add_component<engine::MeshRenderer>();
    r.mesh = ball;
    auto m = std::make_shared<engine::Material>();
    m->color = tints[i];
    r.materials = {m};
  }
  engine::Object& puff = world.create_object("OpeningPuff");
  puff.set_local_position({0.0f, 0.0f, 0.6f});
  auto& puffs = Confetti(puff, false);
  puffs.burst_count = 24;
  puffs.play_on_awake = true;
  puff.add_component<DestroyParticle>();

  // The UI.
  engine::Object& canvas = ui::Canvas(world, "Canvas");
  // The back button and the coin bar keep to the top corners; the swatches and the places
  // they move between (above the banner, or in its place) to the bottom edge.
  engine::Object& back = ui::Anchored(ui::IconButton(canvas, "Back", ui::Icon(world, "UI/back"), {120, -130}, 132),
                                      engine::kAnchorTopLeft);
  BuildSettingsMenu(world, canvas, {270, -130}, engine::kAnchorTopLeft);

  // The swatch bar: a little palette badge first (no swatch), then a round swatch per color part,
  // named by its slot. The swatches wait hidden until the toy's colors show them.
  engine::Object& colorsBtns =
      ui::Anchored(ui::Element(canvas, "colorsBtns", {0, 140}, {900, 150}), engine::kAnchorBottom);
  const std::vector<engine::Object*> swatches = BuildSwatchBar(colorsBtns);
  engine::Object& onad = ui::Anchored(ui::Element(canvas, "Onadpos", {0, 280}, {10, 10}), engine::kAnchorBottom);
  engine::Object& offad = ui::Anchored(ui::Element(canvas, "OffAdPos", {0, 140}, {10, 10}), engine::kAnchorBottom);

  engine::Object& praise = ui::Element(canvas, "Appreciation", {0, 520}, {800, 300});
  auto& appreciation = praise.add_component<Appreciation>();
  for (int i = 0; i < kPraisePictures; ++i) {
    if (auto s = ui::Icon(world, "Praise/" + std::to_string(i))) appreciation.sprites.push_back(s);
  }
  ui::Picture(praise, "Image", nullptr, {0, 0}, {800, 300}).object.set_active(false);

  engine::Object& star_deco = ui::Picture(canvas, "StarDeco", ui::Icon(world, "UI/star"), {420, -560}, {90, 90});
  star_deco.add_component<RotateSelf>();
  star_deco.set_decoration(true);

  // The rating prompt: a backdrop whose first child is the body that pops in and out.
  const ui::RatingPrompt rating = ui::BuildRatingPrompt(world, canvas, "starPanel");

  const ColorPanelParts colorPanel = BuildColorPanel(world, canvas);
  colorPanel.panel.add_component<engine::Covers>().covered = {&star_deco, &sparkle};

  Match& match = BuildMatch(world, canvas);

  // The store's review dialog, over the play scene while a review the controller launched is open.
  ui::Element(canvas, "ReviewFlow", {0, 0}, {10, 10}).add_component<engine::ReviewDialogView>();

  // The camera carries the controller, which creates the toy when it wakes.
  engine::Object& cam = ui::SceneCamera(world);
  cam.set_local_position({0.0f, 0.0f, 6.2f});
  cam.get_component<engine::Camera>()->fov_degrees = 40.0f;
  // The color panel first: it is ready when the controller, waking after it, hands it the toy.
  auto& cc = cam.add_component<ChangeColor>();
  cc.ColorButtons = &colorsBtns;
  cc.ColorPanel = &colorPanel.panel;
  for (engine::Object* swatch : swatches) ui::OnClick(*swatch, cc, [&cc, swatch] { cc.ColorSelection(swatch); });
  ui::OnClick<&ChangeColor::DoneColorPanel>(colorPanel.done, cc);
  ui::OnClick<&ChangeColor::CloseColorPanel>(colorPanel.cancel, cc);
  ui::OnClick<&ChangeColor::offColorPanel>(colorPanel.close, cc);
  ui::OnClick<&ChangeColor::setDefaultColor>(colorPanel.reset, cc);

  auto& gc = cam.add_component<GameController>();
  auto template_material = std::make_shared<engine::Material>();
  gc.material = template_material;
  gc.PSa = &PSa;
  gc.PSb = &PSb;
  gc.colorPicker = &colorPanel.picker;
  gc.colorsBtns = &colorsBtns;
  gc.Onadpos = &onad;
  gc.OffAdPos = &offad;
  gc.ratingPanel = &rating.panel;
  gc.starPanel = &rating.stars;
  gc.match = &match;
  match.controller = &gc;

  ui::OnClick<&GameController::Back>(back, gc);
  ui::OnClick<&GameController::noRating>(rating.later, gc);
  ui::OnClick<&GameController::yesRating>(rating.rate, gc);
}
