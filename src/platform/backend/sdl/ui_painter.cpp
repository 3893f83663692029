/*
 * Flattens the active canvases into a list of quads in window space. paint() puts the mapping,
 * canvas size and target list into members that visit(), quad(), image() and text() read, so those
 * work only while paint() runs. visit() combines each object's matrix, opacity and tint with its
 * parent's, draws the object's own image and label and then recurses into the children. The order
 * in which quads are added is the painting order: shadow, image, label, children. Quads refer to
 * textures without owning them, so sprites and cached text pictures have to outlive the drawing of
 * the list.
 */
#include "platform/backend/sdl/ui_painter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"

namespace engine::sdl {

UiPainter::Part UiPainter::part_of(const Component& c) {
  const std::type_index t(typeid(c));
  // Keyed by the dynamic type, so the chain of casts below runs once for each component class, not
  // for each component in each frame.
  if (auto it = parts_.find(t); it != parts_.end()) return it->second;
  Part p = Part::Other;
  // The first match wins and is remembered: a subclass counts as the first of these bases that it
  // derives from.
  if (dynamic_cast<const Image*>(&c))
    p = Part::Image;
  else if (dynamic_cast<const Text*>(&c))
    p = Part::Text;
  else if (dynamic_cast<const CanvasGroup*>(&c))
    p = Part::Group;
  else if (dynamic_cast<const ScrollList*>(&c))
    p = Part::Scroll;
  else if (dynamic_cast<const Control*>(&c))
    p = Part::Control;
  parts_.emplace(t, p);
  return p;
}

void UiPainter::paint(World& world, const ScreenMapping& mapping, DrawList& out) {
  out.clear();
  mapping_ = mapping;
  canvas_size_ = mapping.canvas_size();
  out_ = &out;
  // Clearing keeps the vector's capacity, so later frames need no new allocation for it.
  canvases_.clear();
  for (const auto& root : world.roots()) {
    // Only roots are looked at; a Canvas deeper in the tree does not start a canvas of its own.
    if (root->active_self() && root->get_component<Canvas>()) canvases_.push_back(root.get());
  }
  // A stable insertion sort: there are only a few canvases, and std::stable_sort would take a
  // scratch buffer from the heap every frame.
  for (size_t i = 1; i < canvases_.size(); ++i) {
    const Object* c = canvases_[i];
    const int order = c->get_component<Canvas>()->sort_order;
    size_t j = i;
    // The strict comparison keeps equal orders in root order: 2, 0, 2 becomes 0, then the first 2,
    // then the second.
    for (; j > 0 && canvases_[j - 1]->get_component<Canvas>()->sort_order > order; --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  // The canvas root's own transform takes no part: the mapping alone places the canvas.
  for (const Object* canvas : canvases_) {
    float alpha = 1.0f;
    // visit() starts at the children, so a group on the canvas root has to be applied here.
    if (const auto* g = canvas->get_component<CanvasGroup>(); g && g->enabled()) alpha = g->alpha;
    for (const auto& child : canvas->children()) visit(*child, glm::mat4(1.0f), alpha, glm::vec4(1.0f));
  }
  // Pictures used in this frame carry the current frame number and survive the sweep, so the text
  // textures in `out` stay valid.
  text_.end_frame();
  out_ = nullptr;
}

void UiPainter::visit(const Object& object, const glm::mat4& parent, float alpha, const glm::vec4& parent_tint) {
  // Opacity only multiplies downward, so a fully transparent object hides its whole subtree and
  // the walk can stop.
  if (!object.active_self() || alpha <= 0.0f) return;
  glm::mat4 m = parent * ui_local_matrix(object, canvas_size_);
  glm::vec4 tint = parent_tint;
  const Image* img = nullptr;
  const Text* label = nullptr;
  const ScrollList* scroll = nullptr;
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    // Of several enabled images or labels on one object the last one is drawn, while group alphas
    // and control tints multiply.
    switch (part_of(*c)) {
      case Part::Image: img = static_cast<const Image*>(c.get()); break;
      case Part::Text: label = static_cast<const Text*>(c.get()); break;
      case Part::Group: alpha *= static_cast<const CanvasGroup*>(c.get())->alpha; break;
      case Part::Scroll: scroll = static_cast<const ScrollList*>(c.get()); break;
      case Part::Control: {
        const auto* control = static_cast<const Control*>(c.get());
        tint *= control->feedback_tint();
        const float s = control->feedback_scale();
        if (s != 1.0f) {
          glm::vec2 centre(0.0f);
          if (const auto* rect = object.get_component<UiRect>()) centre = rect->local_center();
          // Scales about the box's centre rather than the local origin: with centre (50, 20) and s
          // = 0.9, the point (100, 20) moves to (95, 20). Children inherit this through `m`.
          m = m * glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0.0f)) *
              glm::scale(glm::mat4(1.0f), glm::vec3(s, s, 1.0f)) *
              glm::translate(glm::mat4(1.0f), glm::vec3(-centre, 0.0f));
        }
        break;
      }
      case Part::Other: break;
    }
  }
  if (alpha <= 0.0f) return;
  // Taken before anything is added, so that mark_decoration() below starts at this object's first
  // quad, with its descendants' quads following.
  const size_t first = out_->quads().size();
  if (img) image(object, *img, m, alpha, tint);
  if (label) text(object, *label, m, alpha, tint);
  bool clipped = false;
  if (scroll && scroll->clip) {
    if (const auto* rect = object.get_component<UiRect>()) {
      // Starts inside out so that the first corner sets both ends. The clip is an axis-aligned
      // window box, so a rotated list clips to the bounds of its four corners.
      glm::vec2 lo(1e9f), hi(-1e9f);
      const glm::vec2 a = rect->local_min(), b = rect->local_max();
      for (const glm::vec2 corner : {a, glm::vec2(b.x, a.y), b, glm::vec2(a.x, b.y)}) {
        const glm::vec2 w = mapping_.canvas_to_window(glm::vec2(m * glm::vec4(corner, 0.0f, 1.0f)));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      // Pushed after the object's own image and label, so it clips the children alone; the flag
      // pairs it with the pop below.
      out_->push_clip(lo, hi);
      clipped = true;
    }
  }
  for (const auto& child : object.children()) visit(*child, m, alpha, tint);
  if (clipped) out_->pop_clip();
  if (object.decoration()) out_->mark_decoration(first);
}

Quad2D UiPainter::quad(const glm::mat4& m, glm::vec2 center, glm::vec2 half) const {
  Quad2D q;
  const glm::vec2 local[4] = {center + glm::vec2(-half.x, -half.y), center + glm::vec2(half.x, -half.y),
                              center + glm::vec2(half.x, half.y), center + glm::vec2(-half.x, half.y)};
  for (size_t i = 0; i < 4; ++i) {
    q.corners[i] = mapping_.canvas_to_window(glm::vec2(m * glm::vec4(local[i], 0.0f, 1.0f)));
  }
  // Stays in the element's own units, unlike the corners, so the shape's box, radius and cut can
  // be given in the same units.
  q.half_size = half;
  return q;
}

void UiPainter::image(const Object& object, const Image& img, const glm::mat4& m, float alpha, const glm::vec4& tint) {
  const auto* rect = object.get_component<UiRect>();
  if (!rect) return;
  glm::vec2 lo = rect->local_min(), hi = rect->local_max();
  const Sprite* sprite = img.sprite.get();
  const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
  if (tex && img.preserve_aspect && sprite->rect.z > 0 && sprite->rect.w > 0) {
    const glm::vec2 box = hi - lo;
    const float aspect = sprite->rect.z / sprite->rect.w;
    // Fits the sprite inside the box by the tighter side: a square sprite in a 200 by 100 box
    // becomes 100 by 100, centred.
    glm::vec2 fit = box.x / box.y > aspect ? glm::vec2(box.y * aspect, box.y) : glm::vec2(box.x, box.x / aspect);
    const glm::vec2 c = (lo + hi) * 0.5f;
    lo = c - fit * 0.5f;
    hi = c + fit * 0.5f;
  }
  const glm::vec2 center = (lo + hi) * 0.5f;
  const glm::vec2 half = glm::abs(hi - lo) * 0.5f;
  if (half.x <= 0.0f || half.y <= 0.0f) return;

  // The shape's box and corner radius in the element's own reference pixels.
  glm::vec2 shape_half = half;
  // A negative radius stands for no shape at all, while 0 is a shape with square corners.
  float radius = -1.0f;
  switch (img.shape) {
    case ImageShape::None: break;
    case ImageShape::RoundedRect: radius = std::clamp(img.corner_radius, 0.0f, std::min(half.x, half.y)); break;
    case ImageShape::Circle:
      // A circle shrinks the shape to the shorter side: a 200 by 100 box gives radius 50. A pill
      // has the same radius but keeps the whole box.
      shape_half = glm::vec2(std::min(half.x, half.y));
      radius = shape_half.x;
      break;
    case ImageShape::Pill: radius = std::min(half.x, half.y); break;
  }
  // A shadow or outline on a plain rectangle needs the shape path too.
  if (radius < 0.0f && (img.shadow.color.a > 0.0f || img.outline.width > 0.0f)) radius = 0.0f;

  if (img.shadow.color.a > 0.0f && radius >= 0.0f) {
    const float soft = std::max(img.shadow.softness, 0.0f);
    // The quad grows by the softness on every side to give the blurred edge room, while the shape
    // inside keeps the image's size: half 50 by 20 with softness 8 gives 58 by 28.
    Quad2D s = quad(m, center + img.shadow.offset, half + glm::vec2(soft));
    s.shape_half_size = shape_half;
    s.radius = radius;
    s.softness = soft * 2.0f;
    // Only the tint's alpha is applied, so a control's feedback colour does not recolour the
    // shadow.
    s.color = img.shadow.color * glm::vec4(1, 1, 1, alpha * tint.a);
    out_->add(s);
  }

  Quad2D q = quad(m, center, half);
  q.color = img.color * tint * glm::vec4(1, 1, 1, alpha);
  q.texture = tex;
  if (tex) {
    // A picture the frame shows is decoded now if nothing has started it yet (see
    // Resources::hold_prefetch): beside the frame where there are threads, else when it is drawn.
    tex->prefetch(true);
    const float tw = static_cast<float>(std::max(tex->width(), 1)), th = static_cast<float>(std::max(tex->height(), 1));
    // The larger v comes first, because sprite rows count from the top while the quad starts at
    // its bottom edge. A 32 by 32 sprite at the origin of a 64 by 64 texture gives (0, 0.5, 0.5,
    // 0).
    q.uv = glm::vec4(sprite->rect.x / tw, (sprite->rect.y + sprite->rect.w) / th,
                     (sprite->rect.x + sprite->rect.z) / tw, sprite->rect.y / th);
  }
  q.shape_half_size = shape_half;
  q.radius = radius;
  q.outline_width = img.outline.width;
  q.outline_color = img.outline.color * tint * glm::vec4(1, 1, 1, alpha);
  // Measured from the centre, running from the left edge to the right: half width 50 and a fill of
  // 0.25 put the cut at -25.
  q.cut_x = -half.x + 2.0f * half.x * img.clamped_fill();
  if (img.clamped_fill() <= 0.0f) return;
  // With a transparent colour the quad is still needed when its outline shows.
  if (q.color.a <= 0.0f && (q.outline_width <= 0.0f || q.outline_color.a <= 0.0f)) return;
  out_->add(q);
}

void UiPainter::text(const Object& object, const Text& label, const glm::mat4& m, float alpha, const glm::vec4& tint) {
  if (label.text.empty()) return;
  const float scale = mapping_.scale();
  glm::vec2 lo(0.0f), hi(0.0f);
  if (const auto* rect = object.get_component<UiRect>()) {
    lo = rect->local_min();
    hi = rect->local_max();
  }
  TextKey key;
  key.text = label.text;
  // Rasterized at the size it has in the window: font size 24 at scale 1.5 asks for 36 pixels.
  key.pixel_size = std::max(1, static_cast<int>(std::lround(label.font_size * scale)));
  key.bold = label.bold;
  // Rounded down so that lines do not exceed the box. Without a box of positive width this is 0,
  // which turns wrapping off.
  key.wrap_width = label.wrap && hi.x > lo.x ? static_cast<int>(std::floor((hi.x - lo.x) * scale)) : 0;
  key.align = label.align == TextAlign::Left    ? LineAlign::Left
              : label.align == TextAlign::Right ? LineAlign::Right
                                                : LineAlign::Center;
  key.outline = label.outline ? std::max(1, static_cast<int>(std::lround(label.outline_width * scale))) : 0;
  const TextImage* img = text_.get(key);
  if (!img) return;
  if (label.shrink_to_fit && key.wrap_width == 0 && hi.x > lo.x) {
    const int text_px = img->size.x - 2 * img->padding;
    const float box_px = (hi.x - lo.x) * scale;
    if (static_cast<float>(text_px) > box_px) {
      // One proportional step: text 300 pixels wide at size 40 in a box of 200 goes to 26. The
      // outline width is left unchanged.
      key.pixel_size = std::max(
          1, static_cast<int>(std::floor(static_cast<float>(key.pixel_size) * box_px / static_cast<float>(text_px))));
      img = text_.get(key);
      if (!img) return;
    }
  }
  // The picture's size in reference pixels; its padding sits around the text's own box.
  const glm::vec2 size = glm::vec2(img->size) / scale;
  const float pad = static_cast<float>(img->padding) / scale;
  // Alignment uses the box without padding, so adding an outline does not shift the glyphs.
  const glm::vec2 inner = size - glm::vec2(2.0f * pad);
  float x = (lo.x + hi.x - inner.x) * 0.5f;
  if (label.align == TextAlign::Left) x = lo.x;
  if (label.align == TextAlign::Right) x = hi.x - inner.x;
  float y = (lo.y + hi.y - inner.y) * 0.5f;
  if (label.valign == TextVAlign::Top) y = hi.y - inner.y;
  if (label.valign == TextVAlign::Bottom) y = lo.y;
  // Snap to whole window pixels so that unscaled text samples its picture one to one.
  const glm::vec2 centre_px = glm::round((glm::vec2(x, y) - glm::vec2(pad) + size * 0.5f) * scale) / scale;
  // Snaps only when the matrix leaves the axes unscaled; during a scale animation, rounding would
  // make the text jump. The added term cancels the fraction in the object's position: at scale 1,
  // a translation of 10.3 adds -0.3.
  const glm::vec2 centre = glm::abs(m[0][0] - 1.0f) < 1e-6f && glm::abs(m[1][1] - 1.0f) < 1e-6f
                               ? centre_px + (glm::round(glm::vec2(m[3]) * scale) / scale - glm::vec2(m[3]))
                               : glm::vec2(x, y) - glm::vec2(pad) + size * 0.5f;
  // The outline goes in first so that the fill covers its inner edge; both masks have the same
  // size and share one quad geometry.
  if (img->outline && label.outline_color.a > 0.0f) {
    Quad2D o = quad(m, centre, size * 0.5f);
    o.texture = img->outline.get();
    o.alpha_mask = true;
    o.color = label.outline_color * tint * glm::vec4(1, 1, 1, alpha);
    out_->add(o);
  }
  Quad2D q = quad(m, centre, size * 0.5f);
  q.texture = img->fill.get();
  q.alpha_mask = true;
  q.color = label.color * tint * glm::vec4(1, 1, 1, alpha);
  out_->add(q);
}

}  // namespace engine::sdl
