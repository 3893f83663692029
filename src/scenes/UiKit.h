// Small builders for the screens' UI in the game's look: its palette and shadows, panels, labels,
// pictures and buttons, the modal and the dialog every pop-in panel is made as, and the one way a
// click is bound, so that a screen file reads as its layout. A call takes the element's place and
// size and, for the rest, a style with defaults; it answers the object it made together with the
// parts of it a screen sets or keeps (a label's text, a button's Button), and the answer stands for
// the object wherever one is asked for (ui::Anchored, ui::OnClick, a field).
//
//   const ui::TextButtonParts play = ui::TextButton(menu, "Play", "PLAY", {0, -330}, {640, 210});
//   ui::Label(body, "Message", "Come back every day!", {0, -220}, {740, 70}, {.size = 40, .bold = false});
//   ui::OnClick<&Home::Play>(play, home);
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {
class Toggle;
class World;
struct Sprite;
}  // namespace engine

namespace ui {

// The game's palette.
inline constexpr glm::vec4 kInk{0.24f, 0.17f, 0.34f, 1.0f};    // text on light panels and buttons
inline constexpr glm::vec4 kCream{1.0f, 0.98f, 0.95f, 1.0f};   // panel bodies
inline constexpr glm::vec4 kPink{0.98f, 0.55f, 0.68f, 1.0f};   // primary buttons
inline constexpr glm::vec4 kLilac{0.70f, 0.62f, 0.95f, 1.0f};  // secondary buttons
inline constexpr glm::vec4 kMint{0.55f, 0.86f, 0.74f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.30f, 1.0f};
inline constexpr glm::vec4 kShade{0.16f, 0.10f, 0.24f, 0.55f};  // backdrops behind panels

// The game's shadows, named for what casts them, from the highest above its ground to the lowest:
// a panel floats well above the screen, a button sits on it, a badge or a knob just off it.
namespace shadow {
using engine::ImageShadow;
//                                 color                      offset          softness
inline constexpr ImageShadow kNone{};
inline constexpr ImageShadow kPanel{{0.2f, 0.1f, 0.3f, 0.22f}, {0.0f, -12.0f}, 28.0f};
inline constexpr ImageShadow kButton{{0.25f, 0.1f, 0.3f, 0.25f}, {0.0f, -10.0f}, 18.0f};
inline constexpr ImageShadow kRoundButton{{0.25f, 0.1f, 0.3f, 0.25f}, {0.0f, -8.0f}, 16.0f};
inline constexpr ImageShadow kCard{{0.25f, 0.1f, 0.3f, 0.22f}, {0.0f, -8.0f}, 14.0f};    // the calendar's days
inline constexpr ImageShadow kToggle{{0.25f, 0.1f, 0.3f, 0.25f}, {0.0f, -6.0f}, 12.0f};  // the drop-down's icons
inline constexpr ImageShadow kBadge{{0.2f, 0.1f, 0.3f, 0.3f}, {0.0f, -6.0f}, 12.0f};     // a lock on a card
inline constexpr ImageShadow kKnob{{0.2f, 0.1f, 0.3f, 0.3f}, {0.0f, -4.0f}, 8.0f};       // a switch's knob
// The swatch bar's color swatches and its palette badge, over the toy's room.
inline constexpr ImageShadow kSwatch{{0.3f, 0.15f, 0.4f, 0.28f}, {0.0f, -6.0f}, 12.0f};
inline constexpr ImageShadow kPalette{{0.3f, 0.15f, 0.4f, 0.22f}, {0.0f, -6.0f}, 14.0f};
}  // namespace shadow

// The contrast ratio of two colors (alpha ignored), 1 to 21, as the accessibility guidelines
// measure it: labels need 4.5, lettering of 48 canvas pixels or more 3.
float Contrast(glm::vec4 a, glm::vec4 b);
// The lettering for a fill: white where it reads at 4.5:1, else the ink (the pastel buttons).
glm::vec4 LabelOn(glm::vec4 fill);

// Anchors the element to a point of its parent's box (engine::kAnchorTopLeft, ...): its
// position then counts from there, so that it keeps to that edge on any window.
engine::Object& Anchored(engine::Object& element, glm::vec2 anchor);
// The soft wash behind the play scene and the gallery: warm blush at the top, lilac at the bottom.
inline constexpr glm::vec4 kWashTop{0.99f, 0.92f, 0.91f, 1.0f};
inline constexpr glm::vec4 kWashBottom{0.89f, 0.87f, 0.99f, 1.0f};

// A picture of the game's resources by name ("UI/coin"), or nothing when there is none.
std::shared_ptr<engine::Sprite> Icon(engine::World& world, const std::string& name);

// The scene's camera, "Main Camera" tagged "MainCamera", clearing to a wash from top to bottom.
engine::Object& SceneCamera(engine::World& world, glm::vec4 top = kWashTop, glm::vec4 bottom = kWashBottom);
// A UI canvas root.
engine::Object& Canvas(engine::World& world, const std::string& name, int sort_order = 0);
// A plain element with a box.
engine::Object& Element(engine::Object& parent, const std::string& name, glm::vec2 pos, glm::vec2 size);
// A rounded, shadowed panel.
struct PanelStyle {
  glm::vec4 color = kCream;
  float radius = 56.0f;
  engine::ImageShadow shadow = shadow::kPanel;
  engine::ImageOutline outline{};  // none
  bool takes_pointer = true;
};
struct PanelParts {
  engine::Object& object;
  engine::Image& image;
  operator engine::Object&() const { return object; }
};
PanelParts Panel(engine::Object& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                 const PanelStyle& style = {});
// A full-screen dimmed backdrop that takes the pointer.
engine::Object& Backdrop(engine::Object& parent, const std::string& name);
// Lettering in a box.
struct TextStyle {
  float size = 48.0f;  // canvas pixels
  glm::vec4 color = kInk;
  bool bold = true;
  engine::TextAlign align = engine::TextAlign::Center;
  bool wrap = true;
  // Drawn smaller to fit a box it outgrows (a counter), and never broken into lines.
  bool shrink_to_fit = false;
  // A line around each letter, for lettering over pictures; none while its alpha is 0.
  glm::vec4 outline{0.0f};
  float outline_width = 3.0f;
};
struct LabelParts {
  engine::Object& object;
  engine::Text& text;
  operator engine::Object&() const { return object; }
};
LabelParts Label(engine::Object& parent, const std::string& name, const std::string& text, glm::vec2 pos,
                 glm::vec2 size, const TextStyle& style = {});
// A line of text that takes a tap (the gallery's links to its pages): quiet lettering on a clear box.
LabelParts TextLink(engine::Object& parent, const std::string& name, const std::string& text, glm::vec2 pos,
                    glm::vec2 size);
// A notice that never takes the pointer: a holder (its canvas group fades it) with a dark pill
// ("Body") of `width` and a line of white text ("Text") on it; answers the holder and the text.
//   ui::Notice(canvas, "Toast", {0, -640}, 860, 46);   // the gallery's toast
LabelParts Notice(engine::Object& parent, const std::string& name, glm::vec2 pos, float width, float font_size,
                  const std::string& text = "");
// A round disc (a badge, a dot, a glow, a swatch); by default of one color, flat, and letting the
// pointer through. Answers its image, whose object holds what stands on the disc.
struct DiscStyle {
  glm::vec4 color{1.0f};
  engine::ImageOutline outline{};  // none
  engine::ImageShadow shadow = shadow::kNone;
  bool takes_pointer = false;
};
engine::Image& Disc(engine::Object& parent, const std::string& name, glm::vec2 pos, float diameter,
                    const DiscStyle& style);
inline engine::Image& Disc(engine::Object& parent, const std::string& name, glm::vec2 pos, float diameter,
                           glm::vec4 color) {
  return Disc(parent, name, pos, diameter, DiscStyle{.color = color});
}
// A picture (an icon); raycast_target off so it does not take the pointer from its button.
struct PictureParts {
  engine::Object& object;
  engine::Image& image;
  operator engine::Object&() const { return object; }
};
PictureParts Picture(engine::Object& parent, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                     glm::vec2 pos, glm::vec2 size, glm::vec4 tint = glm::vec4(1.0f));
// A pill button with a label ("Label").
struct TextButtonParts {
  engine::Object& object;
  engine::Button& button;
  engine::Image& pill;
  engine::Text& label;
  operator engine::Object&() const { return object; }
};
TextButtonParts TextButton(engine::Object& parent, const std::string& name, const std::string& text, glm::vec2 pos,
                           glm::vec2 size, glm::vec4 color = kPink);
// A round button with an icon ("Icon", in ink unless the style says otherwise).
struct IconButtonParts {
  engine::Object& object;
  engine::Button& button;
  engine::Image& disc;
  engine::Image& icon;
  operator engine::Object&() const { return object; }
};
struct IconButtonStyle {
  glm::vec4 color = kCream;
  glm::vec4 icon_tint = kInk;
};
IconButtonParts IconButton(engine::Object& parent, const std::string& name, std::shared_ptr<engine::Sprite> icon,
                           glm::vec2 pos, float diameter, const IconButtonStyle& style = {});

// An on/off switch: a pill track with its knob on the left, and over it the "On" graphic (a
// colored track with the knob on the right) that the toggle shows while it is on; answers the toggle.
engine::Toggle& Switch(engine::Object& parent, const std::string& name, glm::vec2 pos, glm::vec4 on_color = kPink);
// The one way a screen binds a click on a control (a kit button, or any object with a Button):
// to an operation of a component, to one chosen from a table, or to a call with its arguments.
// Each stops with the owner.
//   ui::OnClick<&Home::Play>(play, home);
//   ui::OnClick(row_button, home, row.op);                        // void (Home::*)()
//   ui::OnClick(day, calendar, [&calendar, coins] { calendar.OnClaimReward(coins); });
template <auto Op, typename Owner>
void OnClick(engine::Object& control, Owner& owner) {
  control.get_component<engine::Button>()->on_click.template add<Op>(&owner);
}
template <typename Owner>
void OnClick(engine::Object& control, Owner& owner, void (Owner::*op)()) {
  control.get_component<engine::Button>()->on_click.add(&owner, [&owner, op] { (owner.*op)(); });
}
template <typename Owner, std::invocable Call>
void OnClick(engine::Object& control, Owner& owner, Call call) {
  control.get_component<engine::Button>()->on_click.add(&owner, std::move(call));
}

// A modal panel, the one form every pop-in panel has (engine::pop_in): a dimmed backdrop that
// takes the pointer (the panel, only switched on and off) whose first child is the body that pops
// in; it starts hidden.
//   const ui::ModalParts m = ui::Modal(canvas, "settingPanel", {.size = {860, 760}, .header = "Settings"});
struct ModalOptions {
  glm::vec2 size{860, 620};
  glm::vec2 at{0, 0};
  // The title on a colored band along the body's top, like a card's label; none without it.
  std::string header;
  glm::vec4 color = kCream;
  float radius = 56.0f;
};
struct ModalParts {
  engine::Object& panel;
  engine::Object& body;
};
ModalParts Modal(engine::Object& parent, const std::string& name, const ModalOptions& options);

// A dialog: a modal with its title on the header band, a message under it, and a row of one or
// two buttons along the bottom; between the message and the buttons lies a free band for what the
// screen adds (the exit's heart, the rating prompt's stars), centred at `content_y`.
//   auto d = ui::Dialog(canvas, "exitPanel", {.title = "Leaving?", .message = "...",
//                                             .buttons = {{"Exitno", "Stay", ui::kMint}, {"Exityes", "Quit"}}});
//   ui::OnClick<&Home::Exitno>(d.buttons[0], home);
struct DialogButton {
  std::string name;
  std::string label;
  glm::vec4 color = kPink;
};
struct DialogOptions {
  glm::vec2 size{860, 480};
  std::string title;
  std::string message;
  std::vector<DialogButton> buttons;
};
struct DialogParts {
  engine::Object& panel;
  engine::Object& body;
  std::vector<TextButtonParts> buttons;  // in the order given
  float content_y;
};
DialogParts Dialog(engine::Object& parent, const std::string& name, const DialogOptions& options);

// The rating prompt the gallery and the play scene show: a dialog ("ratingPanel") with a row of
// five stars that light up (hidden, under `stars_name`), "Later" (noRating) and "Rate" (yesRating).
struct RatingPrompt {
  engine::Object& panel;
  engine::Object& stars;
  TextButtonParts later;
  TextButtonParts rate;
};
RatingPrompt BuildRatingPrompt(engine::World& world, engine::Object& canvas, const std::string& stars_name);

}  // namespace ui
