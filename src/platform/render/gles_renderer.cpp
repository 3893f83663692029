#include "platform/render/gles_renderer.h"

#include <GLES3/gl3.h>

#include "platform/core/log.h"
#include "platform/render/gl_util.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

constexpr uint64_t kSweepEvery = 240;
// What a rectangle more of a frame in 3D redrawn around its decorations costs, in pixels: the
// meshes that reach it are drawn again.
constexpr int64_t kDecorationRectangleCost = 65536;
// Frames of flat pictures (menus, lists) prepare the first frame in 3D, one step a frame from
// this frame on: a software rasterizer builds a shader variant for each kind of draw at its
// first use, tens of milliseconds each, which would otherwise all fall into the play scene's
// first frame. The start-up frames are left alone.
constexpr uint64_t kWarmAfter = 30;
constexpr int kWarmSteps = 5;
// A frame the driver has not drawn in this long is waited for no more (a driver that lost its
// device must not hang the game).
constexpr GLuint64 kFrameWaitNanos = 2'000'000'000;

}  // namespace

GlesRenderer::GlesRenderer(Log& log, RendererOptions options)
    : log_(log), options_(options), programs_(log, options.program_cache), gpu_(log), target_(log, programs_) {}

GlesRenderer::~GlesRenderer() {
  if (in_flight_) glDeleteSync(static_cast<GLsync>(in_flight_));
}

bool GlesRenderer::init() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    log_.error("render: no current OpenGL ES context");
    return false;
  }
  // The 3D programs are linked with the first frame that draws in 3D (menus never do).
  if (!programs_.link_overlay()) return false;
  scene_.init();
  particles_.init();
  overlay_pass_.init();
  overlay_pass_.leave_out_hidden(options_.leave_out_hidden);
  // Its glGenerateMipmap compiles a shader at the first picture, for a good tenth of a second.
  gpu_.init(scene_.instance_buffer(), software_rasterizer());
  target_.init(options_.msaa_samples, options_.presents);
  ready_ = true;
  return true;
}

void GlesRenderer::render(World& world, const ScreenMapping& mapping, const DrawList* overlay) {
  prepare(world, mapping, overlay);
  submit();
}

void GlesRenderer::prepare(World& world, const ScreenMapping& mapping, const DrawList* overlay) {
  prepared_ = false;
  if (!ready_) return;
  mapping_ = mapping;
  overlay_ = overlay;
  scene_.prepare(world, mapping, gpu_);
  particles_.build(scene_.particle_systems());
  if (overlay) overlay_pass_.build(*overlay, gpu_);
  prepared_ = true;
}

void GlesRenderer::submit() {
  if (!prepared_) return;
  prepared_ = false;
  stats_ = RenderStats{};
  const ScreenMapping& mapping = mapping_;
  if ((!scene_.batches().empty() || !particles_.empty()) && !programs_.link_scene()) {
    scene_.drop_meshes();
    particles_.clear();
  }
  // Under a panel that covers the whole window nothing of the 3D view shows. Only a frame with
  // meshes or particles to show is drawn multisampled; one of flat pictures and text (whose
  // shapes smooth their own edges) goes straight into the final frame.
  const bool covered =
      options_.leave_out_hidden && overlay_ && OverlayPass::covering_quad(*overlay_, mapping.window) >= 0;
  const bool flat = covered || (scene_.batches().empty() && particles_.empty());
  const bool deep = target_.samples() > 0 && !flat;
  wait_for_last_frame();
  // The first flat frame from the 30th on links the program of flat colors and the copy of the
  // wash (its own step: a frame in 3D never uses them), the ones after prepare the first frame
  // in 3D. Not in a browser: WebGL links behind the page's back and the first draw waits for it
  // (1.2-2.1 s in headless chromium's software GL), and a phone's GPU samples white for nothing.
#ifdef __EMSCRIPTEN__
  const bool link_flat = false;
#else
  const bool link_flat = flat && !flat_tried_ && frame_count_ >= kWarmAfter;
#endif
  if (!flat) {
    warm_step_ = kWarmSteps;  // a frame in 3D builds all it needs itself
  } else if (!link_flat && warm_step_ < kWarmSteps && frame_count_ >= kWarmAfter) {
    warm_up_step(mapping.window);
  }
  const bool had_frame = target_.exists();
  if (!target_.make(mapping.window, deep)) return;
  std::vector<ClipRect>& damage = damage_;
  const bool multisampled = deep && target_.has_multisampled();
  // A frame in 3D where only decorations moved since the kept one: their boxes, then and now.
  std::vector<glm::ivec4> decorations;
  uint64_t activity = 0;
  if (!flat) {
    activity = fingerprint().activity;
    const std::vector<uint8_t>& is_decoration = scene_.decoration();
    for (size_t k = 0; k < is_decoration.size(); ++k) {
      if (is_decoration[k]) decorations.push_back(scene_.window_box(k));
    }
  }
  const bool partial =
      had_frame && (flat ? partial_redraw(damage) : decorations_redraw(activity, multisampled, decorations, damage));
  const SceneView& view = scene_.view();
  kept_flat_ = flat && overlay_;
  kept_3d_ = !flat;
  kept_multisampled_ = multisampled;
  kept_activity_ = activity;
  kept_decorations_ = std::move(decorations);
  kept_window_ = mapping.window;
  kept_viewport_ = view.viewport;
  kept_clear_[0] = view.clear;
  kept_clear_[1] = view.clear_bottom;
  glBindFramebuffer(GL_FRAMEBUFFER, target_.draw_fbo(multisampled));
  glViewport(0, 0, mapping.window.x, mapping.window.y);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  overlay_pass_.allow_parts(!multisampled);
  if (link_flat) flat_tried_ = true;
  // Flat frames draw their plain shapes with it once it is there, and on software rasterizers
  // copy the backdrop's wash from a picture of it; frames in 3D sample white and draw the wash,
  // so that their first frame builds no variant more.
  const OverlayProgram* flat_program =
      flat && flat_tried_ && programs_.link_overlay_flat() ? &programs_.overlay_flat() : nullptr;
  wash_copy_ = flat_program && target_.copies_by_draw() && programs_.link_copy() ? &programs_.copy() : nullptr;
  // A partial redraw draws each rectangle of its damage as a frame of its own.
  const size_t passes = partial ? damage.size() : 1;
  for (size_t k = 0; k < passes; ++k) {
    const ClipRect* only = partial ? &damage[k] : nullptr;
    if (!covered) draw_scene(only);
    if (overlay_) overlay_pass_.draw(*overlay_, mapping.window, programs_.overlay(), flat_program, gpu_, stats_, only);
  }
  if (!overlay_) overlay_pass_.forget_drawn();
  if (multisampled) target_.resolve(partial ? &damage : nullptr);
  stats_.pixels = mapping.window.x * mapping.window.y;
  if (partial) {
    stats_.pixels = 0;
    for (const ClipRect& d : damage) stats_.pixels += (d.max.x - d.min.x) * (d.max.y - d.min.y);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  overlay_ = nullptr;
#ifndef __EMSCRIPTEN__
  // (The browser shows one frame per animation frame: frames never pile up in a page.)
  in_flight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
  if (++frame_count_ % kSweepEvery == 0) gpu_.sweep();
}

bool GlesRenderer::ready_for_3d() const { return warm_step_ >= kWarmSteps; }

bool GlesRenderer::partial_redraw(std::vector<ClipRect>& damage) const {
  const SceneView& view = scene_.view();
  if (!kept_flat_ || !overlay_ || kept_window_ != mapping_.window || kept_viewport_ != view.viewport ||
      kept_clear_[0] != view.clear || kept_clear_[1] != view.clear_bottom) {
    return false;
  }
  if (!overlay_pass_.damage(damage)) return false;
  // Within the window. The parts redrawn must lie in the backdrop's wash, which paints them
  // over opaquely: the letterbox bars around it are only cleared, with a whole frame.
  const glm::ivec4& vp = view.viewport;
  const glm::ivec2 lo(vp.x, mapping_.window.y - vp.y - vp.w), hi(vp.x + vp.z, mapping_.window.y - vp.y);
  for (size_t k = 0; k < damage.size();) {
    ClipRect& d = damage[k];
    d.min = glm::clamp(d.min, glm::ivec2(0), mapping_.window);
    d.max = glm::clamp(d.max, d.min, mapping_.window);
    if (d.max.x <= d.min.x || d.max.y <= d.min.y) {
      damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(k));
      continue;
    }
    if (d.min.x < lo.x || d.min.y < lo.y || d.max.x > hi.x || d.max.y > hi.y) return false;
    ++k;
  }
  return true;
}

bool GlesRenderer::decorations_redraw(uint64_t activity, bool multisampled, const std::vector<glm::ivec4>& now,
                                      std::vector<ClipRect>& damage) const {
  const SceneView& view = scene_.view();
  if (!kept_3d_ || activity != kept_activity_ || multisampled != kept_multisampled_ ||
      kept_window_ != mapping_.window || kept_viewport_ != view.viewport || now.size() != kept_decorations_.size()) {
    return false;
  }
  // The meshes' boxes, within the view (nothing in 3D is drawn outside it), which the backdrop
  // paints over; and what changed of the overlay (only its decorations can have: the rest is in
  // the activity), which must lie within the view too (the letterbox bars are only cleared).
  const glm::ivec4& vp = view.viewport;
  const glm::ivec2 lo(vp.x, mapping_.window.y - vp.y - vp.w), hi(vp.x + vp.z, mapping_.window.y - vp.y);
  std::vector<glm::ivec4> boxes;
  for (const auto* list : {&kept_decorations_, &now}) {
    for (const glm::ivec4& b : *list) {
      const glm::ivec2 b_lo = glm::clamp(glm::ivec2(b), lo, hi);
      boxes.emplace_back(b_lo, glm::clamp(glm::ivec2(b.z, b.w), b_lo, hi));
    }
  }
  if (overlay_) {
    std::vector<ClipRect> quads;
    if (!overlay_pass_.damage(quads)) return false;
    for (const ClipRect& q : quads) {
      if (q.min.x < lo.x || q.min.y < lo.y || q.max.x > hi.x || q.max.y > hi.y) return false;
      boxes.emplace_back(q.min, q.max);
    }
  }
  // Each rectangle draws the scene's meshes that reach it again: only a few, and only while
  // they are a small part of the window.
  damage = disjoint_cover(boxes, kDecorationRectangleCost, 2);
  int64_t area = 0;
  for (const ClipRect& d : damage) area += static_cast<int64_t>(d.max.x - d.min.x) * (d.max.y - d.min.y);
  return area * 4 <= static_cast<int64_t>(mapping_.window.x) * mapping_.window.y;
}

void GlesRenderer::warm_up_step(glm::ivec2 window) {
  // It draws into the kept frame (its resolve over all of it): the next frame is drawn whole.
  kept_flat_ = false;
  const int step = warm_step_++;
  if (step == 0) {
    if (!programs_.link_scene()) warm_step_ = kWarmSteps;
    return;
  }
  if (!target_.make(window, true)) {
    warm_step_ = kWarmSteps;
    return;
  }
  if (step == 1) return;  // the multisampled frame, and its resolve program, are made
  // Into the frame a 3D frame draws into; the flat frame that follows clears it.
  const bool multisampled = target_.has_multisampled();
  glBindFramebuffer(GL_FRAMEBUFFER, target_.draw_fbo(multisampled));
  glViewport(0, 0, window.x, window.y);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  if (step == 2) {
    glDisable(GL_BLEND);
    scene_.warm_up(programs_.mesh(), gpu_);
  } else if (step == 3) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    particles_.warm_up(programs_.particle());
  } else if (multisampled) {
    glDisable(GL_DEPTH_TEST);
    target_.resolve();
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlesRenderer::wait_for_last_frame() {
  // Without a window's swap to hold it back, a loop that submits faster than the driver draws
  // piles frames up in the driver (with their copies of the buffers: hundreds of megabytes on
  // a software rasterizer). At most one frame is in flight: the next one's commands wait until
  // the last one is drawn, while its CPU half (prepare) has overlapped the drawing.
  if (!in_flight_) return;
  auto fence = static_cast<GLsync>(in_flight_);
  glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanos);
  glDeleteSync(fence);
  in_flight_ = nullptr;
}

void GlesRenderer::draw_scene(const ClipRect* only) {
  // A redraw of a part clears only the depth of a 3D one: the backdrop paints over what it
  // covers.
  const bool in_3d = !scene_.batches().empty() || !particles_.empty();
  if (!only) {
    scene_.clear();
  } else if (in_3d) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(only->min.x, mapping_.window.y - only->max.y, only->max.x - only->min.x, only->max.y - only->min.y);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const SceneView& view = scene_.view();
  // A wash drawn, not cleared in bands: a cleared band that is not the whole frame is a draw
  // with a shader of the driver's own, one more to build at a first launch.
  overlay_pass_.draw_backdrop(mapping_.window, view.viewport, view.clear, view.clear_bottom, programs_.overlay(), only,
                              wash_copy_);
  if (!view.has_view) return;
  const glm::ivec4& vp = view.viewport;
  glViewport(vp.x, vp.y, vp.z, vp.w);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  const glm::ivec4 within = only ? glm::ivec4(only->min, only->max) : glm::ivec4(0);
  scene_.draw(programs_.mesh(), stats_, only ? &within : nullptr);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  particles_.draw(programs_.particle(), view.view, view.view_proj, stats_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void GlesRenderer::drop_prepared() {
  prepared_ = false;
  overlay_ = nullptr;
}

void GlesRenderer::present() {
  if (ready_) target_.present();
}

std::shared_ptr<Texture> GlesRenderer::capture() {
  if (!ready_) {
    log_.error("render: no frame has been drawn to capture");
    return nullptr;
  }
  return target_.capture();
}

bool GlesRenderer::screenshot(const std::filesystem::path& png) {
  auto tex = capture();
  return tex && tex->write_png(png, &log_);
}

void GlesRenderer::finish() {
  if (ready_) glFinish();
}

}  // namespace engine
