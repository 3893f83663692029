/*
 * Turns a toy model into a square picture with transparency. `paint` loads and tilts the model in
 * a world of its own, gathers its world-space vertices, and places the camera from them with
 * `frame_points`. It then renders the same view over black and over white, recovers color and
 * alpha from the pair, averages the samples down, and lays a shadow underneath. `init` must have
 * succeeded first, since `paint` uses the renderer it creates. Between averaging and output the
 * pixels are premultiplied floats, which both the averaging and `add_shadow` depend on.
 */
#include "pictures/toy_picture.h"

#include <algorithm>
#include <cmath>

#include "coloring/ToyLook.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gles_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "state/Catalog.h"

namespace pictures {

namespace {

// Shared by the framing calculation and the camera; if the two differed, the computed distance
// would no longer fit the toy to the square.
constexpr float kFovDegrees = 30.0f;
// The renderer's view is the portrait canvas; the picture is the square across its middle.
constexpr float kViewAspect = engine::ScreenMapping::kReferenceWidth / engine::ScreenMapping::kReferenceHeight;

// Appends the mesh vertices of the object and its descendants in world space. An inactive object
// ends the walk for its whole branch, so hidden parts do not influence the framing.
void collect_points(const engine::Object& object, std::vector<glm::vec3>& out) {
  if (!object.active_self()) return;
  if (const auto* r = object.get_component<engine::Renderer>(); r && r->mesh) {
    const glm::mat4 m = object.world_matrix();
    const engine::Mesh& mesh = *r->mesh;
    float weight = 0.0f;
    if (const auto* s = dynamic_cast<const engine::SkinnedMeshRenderer*>(r))
      weight = s->get_blend_shape_weight(0) * 0.01f;
    // The morph is applied so that the framing follows the deformed shape; a weight of 50 adds
    // half of each offset. The size check keeps the index below inside `morph_positions`.
    const bool morph = weight != 0.0f && mesh.morph_positions.size() == mesh.positions.size();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      glm::vec3 p = mesh.positions[i];
      if (morph) p += mesh.morph_positions[i] * weight;
      out.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
  }
  for (const auto& child : object.children()) collect_points(*child, out);
}

// A soft shadow of the picture's own outline, dropped a little below it, behind the toy.
void add_shadow(std::vector<float>& premul, int size) {
  const size_t n = static_cast<size_t>(size) * size;
  std::vector<float> a(n), tmp(n);
  // Both distances scale with the picture: at 192 pixels the shadow drops 4 and the blur radius is
  // 4, a window of 9 pixels. The minimum of 1 keeps a small picture's shadow from vanishing behind
  // the toy.
  const int drop = std::max(1, size / 40);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int sy = y - drop;
      a[static_cast<size_t>(y) * size + x] = sy >= 0 ? premul[(static_cast<size_t>(sy) * size + x) * 4 + 3] : 0.0f;
    }
  }
  // Three box passes each way come close to a Gaussian.
  const int r = std::max(1, size / 48);
  for (int pass = 0; pass < 6; ++pass) {
    // Even passes blur along rows and odd ones along columns, three of each. The swap after a pass
    // makes its result the next one's input, so the final blur ends up in `a`.
    const bool horizontal = pass % 2 == 0;
    for (int line = 0; line < size; ++line) {
      float sum = 0.0f;
      auto at = [&](int i) -> float {
        // Indices past the border repeat the edge pixel, so the window always holds 2r + 1 values
        // and the divisor stays right.
        i = std::clamp(i, 0, size - 1);
        return horizontal ? a[static_cast<size_t>(line) * size + i] : a[static_cast<size_t>(i) * size + line];
      };
      for (int i = -r; i <= r; ++i) sum += at(i);
      for (int i = 0; i < size; ++i) {
        (horizontal ? tmp[static_cast<size_t>(line) * size + i] : tmp[static_cast<size_t>(i) * size + line]) =
            sum / static_cast<float>(2 * r + 1);
        // Slides the window one pixel by adding the value that enters and dropping the one that
        // leaves, so the cost does not grow with the radius. Writing to `tmp` keeps the values
        // still to be read unblurred.
        sum += at(i + r + 1) - at(i - r);
      }
    }
    a.swap(tmp);
  }
  // A deep lilac at low strength reads as shade on the pastel cells rather than as grey dirt.
  const glm::vec3 shade(0.30f, 0.22f, 0.36f);
  constexpr float kStrength = 0.30f;
  for (size_t i = 0; i < n; ++i) {
    const float sa = a[i] * kStrength;
    float* p = &premul[i * 4];
    // Composites the shadow behind the toy: an opaque pixel has keep = 0 and does not change,
    // while an empty one under full blurred coverage gets alpha 0.30. The color is multiplied by
    // the same `sa * keep`, so the buffer stays premultiplied.
    const float keep = 1.0f - p[3];
    p[0] += shade.r * sa * keep;
    p[1] += shade.g * sa * keep;
    p[2] += shade.b * sa * keep;
    p[3] += sa * keep;
  }
}

}  // namespace

// Returns an invalid framing for no points, for a non-positive tangent or fill, and when all
// points coincide, since there is then no extent to fit.
Framing frame_points(std::span<const glm::vec3> points, float half_tangent, float fill) {
  Framing f;
  if (points.empty() || half_tangent <= 0.0f || fill <= 0.0f) return f;
  glm::vec3 lo(points[0]), hi(points[0]);
  for (const glm::vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float reach = half_tangent * fill;
  glm::vec3 cam((lo + hi) * 0.5f);
  // The distance that keeps every point inside, then a sideways shift that centres the
  // projected extent; the shift changes the distance a little, so a few rounds settle both.
  for (int round = 0; round < 4; ++round) {
    float z = -INFINITY;
    for (const glm::vec3& p : points) {
      // A point fits when its sideways offset divided by its distance is at most `reach`. With
      // reach 0.2, a point 1 unit off the axis needs the camera 5 units in front of it; the
      // largest such z over all points wins.
      const float need = std::max(std::abs(p.x - cam.x), std::abs(p.y - cam.y)) / reach;
      z = std::max(z, p.z + need);
    }
    cam.z = z;
    glm::vec2 smin(INFINITY), smax(-INFINITY);
    for (const glm::vec3& p : points) {
      // The point that sets the distance may lie on the axis with no offset, which puts the camera
      // level with it; the floor avoids dividing by zero.
      const float d = std::max(cam.z - p.z, 1e-6f);
      const glm::vec2 s((p.x - cam.x) / d, (p.y - cam.y) / d);
      smin = glm::min(smin, s);
      smax = glm::max(smax, s);
    }
    // The projected centre is a slope, so it is multiplied by the distance to the middle of the
    // depth range to become a shift in world units.
    const float depth = cam.z - (lo.z + hi.z) * 0.5f;
    cam.x += (smin.x + smax.x) * 0.5f * depth;
    cam.y += (smin.y + smax.y) * 0.5f * depth;
  }
  // The last round moved the camera sideways after choosing its distance, so the distance is
  // worked out once more for the final x and y.
  float z = -INFINITY;
  for (const glm::vec3& p : points) {
    z = std::max(z, p.z + std::max(std::abs(p.x - cam.x), std::abs(p.y - cam.y)) / reach);
  }
  cam.z = z;
  f.position = cam;
  f.valid = std::isfinite(cam.x) && std::isfinite(cam.y) && std::isfinite(cam.z) && hi != lo;
  return f;
}

std::vector<std::uint8_t> alpha_from_backgrounds(std::span<const std::uint8_t> over_black,
                                                 std::span<const std::uint8_t> over_white) {
  std::vector<std::uint8_t> out(over_black.size());
  for (size_t i = 0; i + 3 < over_black.size() && i + 3 < over_white.size(); i += 4) {
    // Over black a pixel is alpha * color; over white it is that plus (1 - alpha).
    int see_through = 0;
    // Half-covered red reads (128, 0, 0) over black and (255, 127, 127) over white. The
    // differences add up to 381, alpha is 1 - 381 / 765 = 0.502, and red comes back as 128 / 0.502
    // = 255.
    for (int c = 0; c < 3; ++c) see_through += over_white[i + c] - over_black[i + c];
    const float alpha = std::clamp(1.0f - static_cast<float>(see_through) / (3.0f * 255.0f), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
      // Fully clear pixels get black instead of a division by zero, and the cap below catches
      // rounding that pushes a recovered color past 255.
      const float v = alpha > 0.0f ? static_cast<float>(over_black[i + c]) / alpha : 0.0f;
      out[i + c] = static_cast<std::uint8_t>(std::lround(std::min(v, 255.0f)));
    }
    out[i + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
  }
  return out;
}

ToyPainter::ToyPainter(engine::Log& log, PictureOptions options) : log_(log), options_(options) {
  // At least 8 pixels and 1 to 4 samples per side, so the later divisions by these values are
  // never by zero.
  options_.size = std::max(options_.size, 8);
  options_.supersample = std::clamp(options_.supersample, 1, 4);
}

// Defined here, where `GlesRenderer` is a complete type; the header only declares it, and
// `unique_ptr` needs the full type to delete it.
ToyPainter::~ToyPainter() = default;

bool ToyPainter::init(std::string& error) {
  renderer_ = std::make_unique<engine::GlesRenderer>(
      log_, engine::RendererOptions{.msaa_samples = options_.msaa, .presents = false});
  if (!renderer_->init()) {
    error = "the renderer cannot start on this OpenGL ES context";
    return false;
  }
  return true;
}

// `out` is written only after the last step that can fail, so a false return leaves it as it was
// and puts the reason in `error`.
bool ToyPainter::paint(const std::filesystem::path& glb, int category, icongen::Image& out, std::string& error) {
  engine::World world;
  world.log().set_echo(false);
  engine::Object* model = engine::load_model(world, glb, nullptr, error);
  if (!model) return false;
  // Themed toys keep the materials they were made with; every other toy wears its color list.
  if (!Catalog::KeepsOwnMaterials(category)) {
    std::vector<glm::vec4> colors;
    ReadColorList(*model, glb.string(), log_, colors);
    PaintParts(*model, colors, nullptr);
  }
  // The tilt has to come before the points are collected, because the camera is fitted to the pose
  // that will be drawn.
  model->set_local_euler(model->local_euler() + glm::vec3(options_.tilt, 0.0f));

  AddLights(world, kPictureLights);

  std::vector<glm::vec3> points;
  collect_points(*model, points);
  // The angle spans the portrait view's height; multiplying by width over height gives the tangent
  // for half its width, which is also half the square.
  const float half_tangent = std::tan(glm::radians(kFovDegrees) * 0.5f) * kViewAspect;
  const Framing framing = frame_points(points, half_tangent, options_.fill);
  if (!framing.valid) {
    error = glb.string() + " has nothing to draw";
    return false;
  }
  engine::Object& eye = world.create_object("Main Camera");
  eye.set_tag("MainCamera");
  eye.set_local_position(framing.position);
  auto& camera = eye.add_component<engine::Camera>();
  camera.fov_degrees = kFovDegrees;
  camera.near_plane = 0.01f;
  camera.far_plane = 1000.0f;

  // A portrait window as wide as the drawn square; the square is cut from the middle of it.
  const int side = options_.size * options_.supersample;
  const auto mapping = engine::ScreenMapping::for_window(side, static_cast<int>(std::ceil(side / kViewAspect)));
  const int top =
      static_cast<int>(std::lround(mapping.viewport_origin().y + mapping.viewport_size().y * 0.5f)) - side / 2;
  std::vector<std::uint8_t> drawn[2];
  // Pass 0 clears to black and pass 1 to white. Nothing else may change between them, because any
  // other difference would be read as transparency.
  for (int pass = 0; pass < 2; ++pass) {
    const float bg = static_cast<float>(pass);
    camera.clear_color = {bg, bg, bg, 1.0f};
    renderer_->render(world, mapping, nullptr);
    auto frame = renderer_->capture();
    if (!frame) {
      error = "the renderer drew no frame for " + glb.string();
      return false;
    }
    const auto& px = frame->pixels();
    // Checked before the copy, which takes whole rows and would read outside the frame if the
    // square did not fit or the width differed.
    if (top < 0 || frame->width() != side || top + side > frame->height()) {
      error = "the renderer's frame does not hold the picture's square";
      return false;
    }
    const size_t row = static_cast<size_t>(side) * 4;
    drawn[pass].assign(px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(top) * row),
                       px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(top + side) * row));
  }
  const std::vector<std::uint8_t> big = alpha_from_backgrounds(drawn[0], drawn[1]);

  // Average down in premultiplied terms so that edges do not pick up the background's color.
  const int s = options_.size, k = options_.supersample;
  std::vector<float> premul(static_cast<size_t>(s) * s * 4, 0.0f);
  for (int y = 0; y < s; ++y) {
    for (int x = 0; x < s; ++x) {
      float* p = &premul[(static_cast<size_t>(y) * s + x) * 4];
      for (int dy = 0; dy < k; ++dy) {
        for (int dx = 0; dx < k; ++dx) {
          const std::uint8_t* q = &big[(static_cast<size_t>(y * k + dy) * side + static_cast<size_t>(x * k + dx)) * 4];
          const float a = q[3] / 255.0f;
          // Weighting by alpha matters at the edges: one opaque red sample and three clear ones
          // average to red 0.25 at alpha 0.25, which divides back to pure red instead of a dark
          // one.
          for (int c = 0; c < 3; ++c) p[c] += q[c] / 255.0f * a;
          p[3] += a;
        }
      }
      for (int c = 0; c < 4; ++c) p[c] /= static_cast<float>(k * k);
    }
  }
  add_shadow(premul, s);

  out.width = s;
  out.height = s;
  out.rgba.assign(static_cast<size_t>(s) * s * 4, 0);
  for (size_t i = 0; i < static_cast<size_t>(s) * s; ++i) {
    const float a = premul[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      // Back to straight alpha, the form in which the picture is handed out; empty pixels become
      // zero.
      const float v = a > 0.0f ? premul[i * 4 + c] / a : 0.0f;
      out.rgba[i * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
  }
  return true;
}

}  // namespace pictures
