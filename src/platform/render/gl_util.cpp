#include "platform/render/gl_util.h"

#include <vector>

#include "platform/core/log.h"

namespace engine {

namespace {

std::string info_log(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint compile(Log& log, const char* name, GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    log.error(std::string("render: the ") + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
              " shader does not compile: " + info_log(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint link_program(Log& log, const char* name, const char* vertex_source, const char* fragment_source) {
  GLuint vs = compile(log, name, GL_VERTEX_SHADER, vertex_source);
  GLuint fs = compile(log, name, GL_FRAGMENT_SHADER, fragment_source);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    log.error(std::string("render: the ") + name + " program does not link: " + info_log(program, true));
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine
