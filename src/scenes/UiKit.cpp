/*
 * Builds the screens' UI as trees of engine objects: Element makes a named child with a position
 * and a box, and the richer builders add images, text, buttons or toggles to it and then nest
 * further elements inside. Dialog is a Modal with a message and buttons, and the rating prompt is
 * a Dialog with stars in its free band. Nothing is kept between calls; the returned parts are
 * references into the tree, so they last only as long as the objects they name. Click handlers are
 * bound afterwards by the caller.
 */
#include "scenes/UiKit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace ui {

// Takes the relative luminance of both colors and divides the lighter by the darker, so the order
// of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, equal colors give 1.
float Contrast(glm::vec4 a, glm::vec4 b) {
  auto luminance = [](glm::vec4 c) {
    // Undoes the sRGB curve, since the luminance weights hold for linear light only.
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  // The 0.05 on both sides also keeps the division finite when the darker color is black.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// White on kPink reaches only about 2.2, so pink gets ink; the shop's Facebook blue reaches about
// 5.3 and gets white.
glm::vec4 LabelOn(glm::vec4 fill) { return Contrast(glm::vec4(1.0f), fill) >= 4.5f ? glm::vec4(1.0f) : kInk; }

// Changes the anchor alone and leaves the position as it was, so pass a position already meant
// from that anchor. An element without a UiRect comes back unchanged.
engine::Object& Anchored(engine::Object& element, glm::vec2 anchor) {
  if (auto* rect = element.get_component<engine::UiRect>()) rect->anchor = anchor;
  return element;
}

// The Resources service must be registered in the world before the first call, as it is used
// without a check.
std::shared_ptr<engine::Sprite> Icon(engine::World& world, const std::string& name) {
  return world.service<engine::Resources>()->sprite(name);
}

engine::Object& SceneCamera(engine::World& world, glm::vec4 top, glm::vec4 bottom) {
  engine::Object& cam = world.create_object("Main Camera");
  cam.set_tag("MainCamera");
  auto& camera = cam.add_component<engine::Camera>();
  camera.clear_color = top;
  camera.clear_color_bottom = bottom;
  return cam;
}

engine::Object& Canvas(engine::World& world, const std::string& name, int sort_order) {
  engine::Object& root = world.create_object(name);
  root.add_component<engine::Canvas>().sort_order = sort_order;
  root.add_component<engine::UiRect>(engine::kCanvasReference);
  return root;
}

// Every other element builder here starts from this one, which is why they can all count on a
// UiRect being present.
engine::Object& Element(engine::Object& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
  engine::Object& o = parent.create_child(name);
  o.set_local_position({pos.x, pos.y, 0.0f});
  o.add_component<engine::UiRect>(size);
  return o;
}

PanelParts Panel(engine::Object& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                 const PanelStyle& style) {
  engine::Object& o = Element(parent, name, pos, size);
  auto& img = o.add_component<engine::Image>();
  img.color = style.color;
  img.shape = engine::ImageShape::RoundedRect;
  img.corner_radius = style.radius;
  img.shadow = style.shadow;
  img.outline = style.outline;
  // Decoration lying on a button turns this off, so that the tap reaches the button beneath.
  img.raycast_target = style.takes_pointer;
  return {o, img};
}

engine::Object& Backdrop(engine::Object& parent, const std::string& name) {
  // Half as large again as the reference canvas, so the shade still reaches the edges when the
  // window shows more than the reference area.
  engine::Object& o = Element(parent, name, {0, 0}, engine::kCanvasReference * 1.5f);
  auto& img = o.add_component<engine::Image>();
  img.color = kShade;
  return o;
}

LabelParts Label(engine::Object& parent, const std::string& name, const std::string& text, glm::vec2 pos,
                 glm::vec2 size, const TextStyle& style) {
  engine::Object& o = Element(parent, name, pos, size);
  auto& t = o.add_component<engine::Text>(text, style.size);
  t.color = style.color;
  t.bold = style.bold;
  t.align = style.align;
  // Wrapping is on by default in TextStyle, so shrinking has to override it here or a long counter
  // could break into lines.
  t.wrap = style.wrap && !style.shrink_to_fit;
  t.shrink_to_fit = style.shrink_to_fit;
  if (style.outline.a > 0.0f) {
    t.outline = true;
    t.outline_color = style.outline;
    t.outline_width = style.outline_width;
  }
  return {o, t};
}

LabelParts TextLink(engine::Object& parent, const std::string& name, const std::string& text, glm::vec2 pos,
                    glm::vec2 size) {
  const LabelParts link = Label(parent, name, text, pos, size, {.size = 34, .bold = false});
  // The clear image leaves the look of the lettering alone and gives the link a box to be hit on.
  link.object.add_component<engine::Image>().color = glm::vec4(0.0f);
  link.object.add_component<engine::Button>();
  return link;
}

// The three boxes step inwards from the holder: a width of 860 gives a holder of 900, a pill of
// 860 and text of 800. The object answered is the holder, not the pill, so moving or fading it
// takes the whole notice along.
LabelParts Notice(engine::Object& parent, const std::string& name, glm::vec2 pos, float width, float font_size,
                  const std::string& text) {
  constexpr glm::vec4 kNotice{0.29f, 0.23f, 0.40f, 0.92f};
  engine::Object& holder = Element(parent, name, pos, {width + 40.0f, 130});
  holder.add_component<engine::CanvasGroup>().blocks_raycasts = false;
  engine::Object& pill =
      Panel(holder, "Body", {0, 0}, {width, 120}, {.color = kNotice, .radius = 60.0f, .takes_pointer = false});
  return {holder,
          Label(pill, "Text", text, {0, 0}, {width - 60.0f, 100}, {.size = font_size, .color = glm::vec4(1.0f)}).text};
}

engine::Image& Disc(engine::Object& parent, const std::string& name, glm::vec2 pos, float diameter,
                    const DiscStyle& style) {
  engine::Object& o = Element(parent, name, pos, glm::vec2(diameter));
  auto& img = o.add_component<engine::Image>();
  img.color = style.color;
  img.shape = engine::ImageShape::Circle;
  img.outline = style.outline;
  img.shadow = style.shadow;
  img.raycast_target = style.takes_pointer;
  return img;
}

PictureParts Picture(engine::Object& parent, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                     glm::vec2 pos, glm::vec2 size, glm::vec4 tint) {
  engine::Object& o = Element(parent, name, pos, size);
  auto& img = o.add_component<engine::Image>();
  img.sprite = std::move(sprite);
  img.color = tint;
  // The size is a box to fit into, so a sprite of other proportions is not stretched.
  img.preserve_aspect = true;
  img.raycast_target = false;
  return {o, img};
}

TextButtonParts TextButton(engine::Object& parent, const std::string& name, const std::string& text, glm::vec2 pos,
                           glm::vec2 size, glm::vec4 color) {
  engine::Object& o = Element(parent, name, pos, size);
  auto& img = o.add_component<engine::Image>();
  img.color = color;
  img.shape = engine::ImageShape::Pill;
  img.shadow = shadow::kButton;
  auto& button = o.add_component<engine::Button>();
  // Lettering follows the button's height: 100 gives size 42, 130 gives 54.6.
  engine::Text& label = Label(o, "Label", text, {0, 0}, size, {.size = size.y * 0.42f, .color = LabelOn(color)}).text;
  return {o, button, img, label};
}

IconButtonParts IconButton(engine::Object& parent, const std::string& name, std::shared_ptr<engine::Sprite> icon,
                           glm::vec2 pos, float diameter, const IconButtonStyle& style) {
  engine::Object& o = Element(parent, name, pos, {diameter, diameter});
  auto& img = o.add_component<engine::Image>();
  img.color = style.color;
  img.shape = engine::ImageShape::Circle;
  img.shadow = shadow::kRoundButton;
  auto& button = o.add_component<engine::Button>();
  engine::Image& glyph =
      Picture(o, "Icon", std::move(icon), {0, 0}, glm::vec2(diameter * 0.55f), style.icon_tint).image;
  return {o, button, img, glyph};
}

engine::Toggle& Switch(engine::Object& parent, const std::string& name, glm::vec2 pos, glm::vec4 on_color) {
  constexpr glm::vec2 kTrack{180, 96};
  constexpr float kKnob = 76.0f;
  engine::Object& o = Element(parent, name, pos, kTrack);
  auto& track = o.add_component<engine::Image>();
  track.color = {0.86f, 0.84f, 0.9f, 1.0f};
  track.shape = engine::ImageShape::Pill;
  auto& toggle = o.add_component<engine::Toggle>();
  // Must match the name of the child created below, which is the one the toggle shows and hides.
  toggle.graphic = "On";
  auto knob = [](engine::Object& under, float x) {
    engine::Object& k = Element(under, "Knob", {x, 0}, glm::vec2(kKnob));
    auto& img = k.add_component<engine::Image>();
    img.shape = engine::ImageShape::Circle;
    img.raycast_target = false;
    img.shadow = shadow::kKnob;
  };
  // Half the difference of the track's sides, (180 - 96) / 2 = 42, puts the knob in the centre of
  // the pill's round end, with a 10 pixel rim all round.
  knob(o, -(kTrack.x - kTrack.y) * 0.5f);
  // Created after the left knob and as large as the track, so while shown it covers the off state
  // completely.
  engine::Object& on = Element(o, "On", {0, 0}, kTrack);
  auto& fill = on.add_component<engine::Image>();
  fill.color = on_color;
  fill.shape = engine::ImageShape::Pill;
  fill.raycast_target = false;
  knob(on, (kTrack.x - kTrack.y) * 0.5f);
  on.set_active(false);
  return toggle;
}

ModalParts Modal(engine::Object& parent, const std::string& name, const ModalOptions& options) {
  engine::Object& panel = Backdrop(parent, name);
  // The body has to stay the first child of the panel, because that is where the pop-in looks for
  // it.
  engine::Object& body =
      Panel(panel, "Body", options.at, options.size, {.color = options.color, .radius = options.radius});
  if (!options.header.empty()) {
    const glm::vec2 size = options.size;
    // The band straddles the body's top edge: at a height of 760 its centre is at 370 and it spans
    // 305 to 435, 55 above the edge at 380. As a child of the body it pops in together with it.
    engine::Object& head =
        Panel(body, "Header", {0, size.y * 0.5f - 10.0f}, {size.x * 0.72f, 130}, {.color = kPink, .radius = 65});
    Label(head, "Title", options.header, {0, 0}, {size.x * 0.7f, 120}, {.size = 64, .color = LabelOn(kPink)});
  }
  panel.set_active(false);
  return {panel, body};
}

// The message hangs from the top edge and the buttons stand on the bottom one, so extra height
// goes entirely to the band between them, which is the height less 400: 80 at the default 480, 300
// at 700. Lower dialogs leave no band.
DialogParts Dialog(engine::Object& parent, const std::string& name, const DialogOptions& options) {
  const glm::vec2 size = options.size;
  const ModalParts modal = Modal(parent, name, {.size = size, .header = options.title});
  const float top = size.y * 0.5f, bottom = -size.y * 0.5f;
  constexpr float kMessageDrop = 170.0f, kMessageHeight = 90.0f, kButtonRise = 120.0f;
  constexpr glm::vec2 kButton{340, 130};
  Label(modal.body, "Message", options.message, {0, top - kMessageDrop}, {size.x - 100.0f, kMessageHeight},
        {.size = 48, .bold = false});
  DialogParts parts{modal.panel, modal.body, {}, 0.0f};
  const size_t count = options.buttons.size();
  for (size_t i = 0; i < count; ++i) {
    const DialogButton& b = options.buttons[i];
    // One button stands in the middle; two share the row about it.
    const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * (kButton.x + 50.0f);
    parts.buttons.push_back(TextButton(modal.body, b.name, b.label, {x, bottom + kButtonRise}, kButton, b.color));
  }
  const float content_top = top - kMessageDrop - kMessageHeight * 0.5f;
  const float content_bottom = bottom + kButtonRise + kButton.y * 0.5f;
  // With these constants the middle is -15 at any height; for 480 the band runs from 25 down to
  // -55.
  parts.content_y = 0.5f * (content_top + content_bottom);
  return parts;
}

RatingPrompt BuildRatingPrompt(engine::World& world, engine::Object& canvas, const std::string& stars_name) {
  const DialogParts d = Dialog(canvas, "ratingPanel",
                               {.size = {880, 700},
                                .title = "Enjoying Poptoy?",
                                .message = "Tell us with a few stars!",
                                .buttons = {{"noRating", "Later", kLilac}, {"yesRating", "Rate", kPink}}});
  // The row itself stays active and only the stars in it are hidden, so a screen lights them one
  // by one through its children.
  engine::Object& stars = Element(d.body, stars_name, {0, d.content_y}, {700, 140});
  for (int i = 0; i < 5; ++i) {
    Picture(stars, "Star", Icon(world, "UI/star"), {-240.0f + 120.0f * static_cast<float>(i), 0}, {110, 110})
        .object.set_active(false);
  }
  // Relies on the button order given above: "Later" first, then "Rate".
  return {d.panel, stars, d.buttons[0], d.buttons[1]};
}

}  // namespace ui
