// Small helpers over OpenGL ES 3 for the renderer: shader compilation with logged errors, and a
// folder of linked programs kept between runs.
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

}  // namespace engine
