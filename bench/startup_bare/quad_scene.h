// The bare programs' one picture: the shaders of a textured quad, a small checkered texture and
// the quad's vertex buffer, shared by the desktop's start-up yardstick and the browser's.
//
//   const GLuint program = link(kQuadVertex, kQuadFragment);   // however the program is made
//   make_quad_scene();                                         // texture and buffers, bound
//   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>

inline const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
out vec2 v_uv;
void main() {
  v_uv = a_pos * 0.5 + 0.5;
  gl_Position = vec4(a_pos * 0.8, 0.0, 1.0);
})";

inline const char* const kQuadFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_picture;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = texture(u_picture, v_uv); })";

// Uploads the 64x64 checkered picture to texture unit 0 and binds the quad's buffers to
// attribute 0.
inline void make_quad_scene() {
  static uint8_t pixels[64 * 64 * 4];
  for (int i = 0; i < 64 * 64; ++i) {
    const uint8_t v = ((i / 64 / 8 + i % 64 / 8) % 2) ? 250 : 200;
    pixels[i * 4 + 0] = v;
    pixels[i * 4 + 1] = 190;
    pixels[i * 4 + 2] = 220;
    pixels[i * 4 + 3] = 255;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}
