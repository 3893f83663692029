// The frame the renderer keeps and draws into: its final part (read by present(), capture() and
// screenshots) and, with the first frame that has something in 3D, a multisampled part that
// resolve() averages into it. On software rasterizers the resolve and the copy to the window
// are draws of our own programs instead of blits (see init()).
//
//   engine::FrameTarget target(log, programs);
//   target.init(4, true);
//   if (target.make(window, true)) glBindFramebuffer(GL_FRAMEBUFFER, target.draw_fbo(true));
//   ...draws...
//   target.resolve();
//   target.present();
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/draw_list.h"

namespace engine {

class Log;
class ProgramCache;
class Texture;

class FrameTarget {
 public:
  FrameTarget(Log& log, ProgramCache& programs);
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Takes the samples the driver allows of `msaa_samples` and chooses blits or draws; with
  // `presents` the program of the copy to the window is linked now rather than by the first
  // present().
  void init(int msaa_samples, bool presents);
  // The frame for `size`, with its multisampled part when `multisampled` and the renderer has one.
  bool make(glm::ivec2 size, bool multisampled);
  // The framebuffer to draw a frame into: the multisampled part when there is one and it is wanted.
  unsigned draw_fbo(bool multisampled) const;
  bool has_multisampled() const;
  // Averages the multisampled part into the final frame; with `only`, only inside those
  // rectangles (window pixels, top-left origin).
  void resolve(const std::vector<ClipRect>* only = nullptr);
  // Copies the final frame into the default framebuffer (before the backend swaps).
  void present();
  // The final frame, top row first, alpha opaque; null (logged) before the first frame.
  std::shared_ptr<Texture> capture();
  bool exists() const { return frame_ != nullptr; }

  int samples() const { return samples_; }
  bool copies_by_draw() const;

 private:
  struct Frame;
  // One triangle over the frame into `target` with the bound program, reading `texture`; with
  // `only`, scissored to each of those rectangles in turn.
  void draw_full_frame(unsigned target, unsigned texture_kind, unsigned texture,
                       const std::vector<ClipRect>* only = nullptr);

  Log& log_;
  ProgramCache& programs_;
  int samples_ = 0;
  bool by_draw_ = false;          // the frame's colors are textures that draws copy
  bool resolve_by_draw_ = false;  // the multisampled part is resolved by the resolve program
  unsigned full_frame_vao_ = 0;
  std::unique_ptr<Frame> frame_;
};

}  // namespace engine
