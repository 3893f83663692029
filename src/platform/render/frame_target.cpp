/*
 * Keeps the renderer's offscreen frame: a final framebuffer and, once 3D needs it, a multisampled
 * one that is averaged into it. init() settles the sample count and whether copies are blits or
 * draws; make() then allocates or reuses the buffers, and resolve(), present() and capture() work
 * on what it made. The frame outlives its presentation, so a later redraw may touch only some
 * rectangles of it. Those arrive with a top-left origin and are flipped here to GL's bottom-left
 * one.
 */
#include "platform/render/frame_target.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <GLES3/gl31.h>

#include "platform/core/log.h"
#include "platform/render/gl_util.h"
#include "platform/render/program_cache.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// Multisampled textures, which the resolve by a draw reads, came with OpenGL ES 3.1.
bool has_multisampled_textures() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 3 || (major == 3 && minor >= 1);
}

}  // namespace

// Owns the GL objects of one frame size. Names still 0 are ignored by the glDelete calls, so a
// half-built frame can be destroyed as well; the context must be current then.
struct FrameTarget::Frame {
  glm::ivec2 size{0};
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  GLuint fbo = 0, color = 0, depth = 0;
  // With copies by draws the colors are textures instead of msaa_color and color.
  GLuint msaa_texture = 0, color_texture = 0;
  int msaa_texture_samples = 0;
  ~Frame() {
    GLuint fbos[2] = {msaa_fbo, fbo};
    GLuint rbs[4] = {msaa_color, msaa_depth, color, depth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, rbs);
    GLuint textures[2] = {msaa_texture, color_texture};
    glDeleteTextures(2, textures);
  }
};

FrameTarget::FrameTarget(Log& log, ProgramCache& programs) : log_(log), programs_(programs) {}

FrameTarget::~FrameTarget() {
  frame_.reset();
  if (full_frame_vao_) glDeleteVertexArrays(1, &full_frame_vao_);
}

void FrameTarget::init(int msaa_samples, bool presents) {
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Asking for 4 where the driver allows 2 gives 2; a negative request gives 0, which means no
  // multisampling.
  samples_ = std::clamp(msaa_samples, 0, std::max(max_samples, 0));
  if (software_rasterizer()) {
    // The copy's program is linked now when frames will be presented (an offscreen frame
    // never is), the resolve's with the first multisampled frame. Should one not link, a blit
    // does its work, as on GPUs.
    by_draw_ = true;
    if (presents) programs_.link_copy();
    resolve_by_draw_ = samples_ > 0 && has_multisampled_textures();
    // No attribute is set up in this array: the full-frame triangle reads no vertex buffer.
    glGenVertexArrays(1, &full_frame_vao_);
  }
}

bool FrameTarget::copies_by_draw() const { return by_draw_; }

unsigned FrameTarget::draw_fbo(bool multisampled) const {
  // Needs a successful make() before it, as frame_ is not checked. Where multisampling was
  // refused, asking for it yields the final framebuffer.
  return multisampled && frame_->msaa_fbo ? frame_->msaa_fbo : frame_->fbo;
}

bool FrameTarget::has_multisampled() const { return frame_ && frame_->msaa_fbo != 0; }

// A frame of the same size is kept with its contents; a new size drops both parts. False means
// that the final framebuffer could not be made, and then no frame is left, not even the old one.
bool FrameTarget::make(glm::ivec2 size, bool multisampled) {
  auto storage = [&](GLuint& rb, int samples, GLenum format) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 0) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
  };
  if (!frame_ || frame_->size != size) {
    frame_.reset();
    auto f = std::make_unique<Frame>();
    f->size = size;
    glGenFramebuffers(1, &f->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, f->fbo);
    if (copies_by_draw()) {
      glGenTextures(1, &f->color_texture);
      glBindTexture(GL_TEXTURE_2D, f->color_texture);
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glBindTexture(GL_TEXTURE_2D, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f->color_texture, 0);
    } else {
      storage(f->color, 0, GL_RGBA8);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f->color);
    }
    // With multisampling the depth lives in the multisampled part; flat frames need none.
    if (samples_ == 0) {
      storage(f->depth, 0, GL_DEPTH24_STENCIL8);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, f->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log_.error("render: cannot make a " + std::to_string(size.x) + "x" + std::to_string(size.y) + " frame");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &f->fbo);
      // Zeroed so that the destructor, which runs on return, does not delete the name again.
      f->fbo = 0;
      return false;
    }
    frame_ = std::move(f);
  }
  // Once made, the multisampled part stays through flat frames too, until the whole frame is
  // dropped.
  if (!multisampled || samples_ == 0 || frame_->msaa_fbo) return true;

  // The multisampled part comes with the first frame that has something in 3D to draw (the
  // menus never need it): at 4x it is the largest allocation the renderer makes.
  Frame& f = *frame_;
  // Should its program not link, the blit resolves, as it does on GPUs.
  if (resolve_by_draw_) resolve_by_draw_ = programs_.link_resolve();
  glGenFramebuffers(1, &f.msaa_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, f.msaa_fbo);
  if (resolve_by_draw_) {
#ifndef __EMSCRIPTEN__
    // (WebGL 2 is OpenGL ES 3.0, without multisampled textures: the page always blits.)
    glGenTextures(1, &f.msaa_texture);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, f.msaa_texture);
    // The sample locations must be fixed (GL_TRUE): a framebuffer that mixes textures with
    // renderbuffers, as the depth is here, is incomplete otherwise.
    glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, size.x, size.y, GL_TRUE);
    // The driver may round the count up; the resolve averages what is there.
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &f.msaa_texture_samples);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, f.msaa_texture, 0);
#endif
  } else {
    storage(f.msaa_color, samples_, GL_RGBA8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.msaa_color);
  }
  storage(f.msaa_depth, samples_, GL_DEPTH24_STENCIL8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, f.msaa_depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_.error("render: multisampling is not available here; drawing without it");
    // With samples_ at 0 no later call tries again. The final part was made without a depth
    // buffer, so it is rebuilt to get one; the inner call returns before reaching this branch, so
    // it recurses only once.
    samples_ = 0;
    frame_.reset();
    return make(size, false);
  }
  return true;
}

// The caller binds the program and points its sampler at unit 0 first. Blending, depth test,
// culling and scissor are left off, and the target and the full viewport stay set, so later passes
// must set what they need.
void FrameTarget::draw_full_frame(unsigned target, unsigned texture_kind, unsigned texture,
                                  const std::vector<ClipRect>* only) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, frame_->size.x, frame_->size.y);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(texture_kind, texture);
  glBindVertexArray(full_frame_vao_);
  if (only) {
    glEnable(GL_SCISSOR_TEST);
    for (const ClipRect& r : *only) {
      // In a frame 600 high, a rectangle from y 100 to 150 is scissored from 600 - 150 = 450, 50
      // rows up. An empty list draws nothing, whereas a null one draws the whole frame.
      glScissor(r.min.x, frame_->size.y - r.max.y, r.max.x - r.min.x, r.max.y - r.min.y);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  } else {
    glDisable(GL_SCISSOR_TEST);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glBindTexture(texture_kind, 0);
}

void FrameTarget::resolve(const std::vector<ClipRect>* only) {
  const Frame& f = *frame_;
  // The texture exists only if the resolve program linked when this part was made, so the program
  // can be used without another check.
  if (f.msaa_texture) {
    glUseProgram(programs_.resolve().id);
    glUniform1i(programs_.resolve().frame, 0);
    glUniform1i(programs_.resolve().samples, std::max(f.msaa_texture_samples, 1));
    draw_full_frame(f.fbo, GL_TEXTURE_2D_MULTISAMPLE, f.msaa_texture, only);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.msaa_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.fbo);
  if (!only) {
    glBlitFramebuffer(0, 0, f.size.x, f.size.y, 0, 0, f.size.x, f.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return;
  }
  // Source and destination bounds are equal because OpenGL ES 3 refuses a multisampled blit that
  // moves or scales pixels.
  for (const ClipRect& r : *only) {
    const int y0 = f.size.y - r.max.y, y1 = f.size.y - r.min.y;
    glBlitFramebuffer(r.min.x, y0, r.max.x, y1, r.min.x, y0, r.max.x, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
}

void FrameTarget::present() {
  if (!frame_) return;
  // Where frames are blitted color_texture is 0 and nothing is linked. If the program does not
  // link, the blit below reads the same framebuffer, texture or not.
  if (frame_->color_texture && programs_.link_copy()) {
    glUseProgram(programs_.copy().id);
    glUniform1i(programs_.copy().frame, 0);
    draw_full_frame(0, GL_TEXTURE_2D, frame_->color_texture);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, frame_->size.x, frame_->size.y, 0, 0, frame_->size.x, frame_->size.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the kept final part rather than the window, so it works before or after present().
// glReadPixels into memory waits for the drawing to finish, which makes this slow for use in each
// frame.
std::shared_ptr<Texture> FrameTarget::capture() {
  if (!frame_) {
    log_.error("render: no frame has been drawn to capture");
    return nullptr;
  }
  const int w = frame_->size.x, h = frame_->size.y;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom-up; pictures run top-down.
  std::vector<uint8_t> out(px.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // With h = 3, picture row 0 comes from GL row 2 and row 2 from GL row 0.
    std::memcpy(&out[static_cast<size_t>(y) * row], &px[static_cast<size_t>(h - 1 - y) * row], row);
  }
  // Blending can leave alpha below 255 in the frame, which would show as transparency in a saved
  // picture.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return Texture::from_pixels(w, h, std::move(out));
}

}  // namespace engine
