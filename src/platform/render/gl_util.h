// Small helpers over OpenGL ES 3 for the renderer: shader compilation with logged errors, a
// folder of linked programs kept between runs, and what kind of driver is drawing.
#pragma once

#include <filesystem>
#include <string>

#include <GLES3/gl3.h>

namespace engine {

class Log;

// A linked program from vertex and fragment sources, or 0 (the compiler's message is logged).
// With a `cache` folder the program is first looked for there as a driver binary made by an
// earlier run from the same sources on the same driver (which skips the compiler), and stored
// there after a link. A cache file that is unreadable, foreign, stale or refused by the driver
// is logged and replaced; the sources are the truth.
GLuint link_program(Log& log, const char* name, const char* vertex_source, const char* fragment_source,
                    const std::filesystem::path& cache = {});

// A software rasterizer (Mesa's llvmpipe and softpipe, SwiftShader) does a blit that resolves
// or changes the pixel format (and makes mipmaps) with a shader that it builds and compiles at
// the first frame and does not keep in its shader cache: tens of milliseconds before the first
// picture, each. Draws with shaders of ours do the same copies, are cached like our other shaders
// and cost the same per frame. GPUs copy best with blits. Needs a current context.
bool software_rasterizer();

}  // namespace engine
