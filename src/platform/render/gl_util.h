// Small helpers over OpenGL ES 3 for the renderer: shader compilation with logged errors.
#pragma once

#include <string>

#include <GLES3/gl3.h>

namespace engine {

class Log;

// A linked program from vertex and fragment sources, or 0 (the compiler's message is logged).
GLuint link_program(Log& log, const char* name, const char* vertex_source, const char* fragment_source);

}  // namespace engine
