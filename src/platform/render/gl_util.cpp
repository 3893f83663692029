/*
 * Builds GL programs from source and, given a folder, keeps the driver's linked binary on disk so
 * that a later start can load it without compiling. A request hashes the sources with the driver's
 * own strings into a key, tries the file and falls back to compile and link, after which the fresh
 * binary is written over the old one. Failures of the cache only cost time, being logged at debug
 * level, while a failed compile or link is logged as an error and gives 0. All of it needs a
 * current GL context.
 */
#include "platform/render/gl_util.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/core/log.h"

namespace engine {

namespace {

// The buffer holds at least one zero byte, so a log of length 0 gives an empty string instead of
// reading past the end.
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

// Both shaders are compiled before either result is looked at, so one run logs the errors of both.
// The caller owns the program returned.
GLuint link_sources(Log& log, const char* name, const char* vertex_source, const char* fragment_source,
                    bool retrievable) {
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
  // The hint counts only at the next link, so it has to come before glLinkProgram.
  if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go away with the program, so this holds
  // for a failed link too.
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

// A cache file: magic, key, binary format, binary length, the driver's binary.
constexpr char kMagic[8] = {'P', 'T', 'P', 'R', 'O', 'G', '0', '1'};
// Written to disk as it lies in memory: 8 + 8 + 4 + 4 = 24 bytes without padding, with the binary
// right behind. A change of layout needs a new kMagic, or old files would be misread.
struct Header {
  char magic[8];
  uint64_t key;
  uint32_t format;
  uint32_t length;
};

// Takes the hash so far and returns it extended, so calls can be chained; a null text counts as an
// empty one.
uint64_t fnv1a(uint64_t h, const char* text) {
  for (const char* p = text ? text : ""; *p; ++p) {
    h ^= static_cast<unsigned char>(*p);
    h *= 1099511628211ull;
  }
  return (h ^ 0xff) * 1099511628211ull;  // a separator, so that "ab"+"c" is not "a"+"bc"
}

// What a binary is only good for: these sources on this driver.
uint64_t cache_key(const char* vertex_source, const char* fragment_source) {
  // The version strings are part of the key, so a driver update that changes them makes older
  // binaries miss.
  uint64_t h = 14695981039346656037ull;
  for (GLenum s : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
    h = fnv1a(h, reinterpret_cast<const char*>(glGetString(s)));
  }
  return fnv1a(fnv1a(h, vertex_source), fragment_source);
}

// The program from its cache file, or 0 with the reason in `why` (empty when there is no file).
GLuint load_cached(const std::filesystem::path& file, uint64_t key, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return 0;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Header h{};
  // Reading through the buffer iterators leaves the stream's flags alone, so the failure seen here
  // is that of opening the file.
  if (!in.eof() && in.fail()) {
    why = "cannot be read";
    return 0;
  }
  if (bytes.size() < sizeof h) {
    why = "is cut short";
    return 0;
  }
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
    why = "is not a program cache file";
    return 0;
  }
  if (h.key != key) {
    why = "was made from other shaders or for another driver";
    return 0;
  }
  // The length must match exactly: a file of 1024 bytes has to announce 1000 after its 24-byte
  // header. This keeps glProgramBinary from reading beyond the bytes loaded.
  if (bytes.size() - sizeof h != h.length || h.length == 0) {
    why = "is cut short or too long";
    return 0;
  }
  GLuint program = glCreateProgram();
  glProgramBinary(program, h.format, bytes.data() + sizeof h, static_cast<GLsizei>(h.length));
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    // A refused binary can leave GL errors queued; they are drained so that a later glGetError
    // does not report them as its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    why = "was refused by the driver";
    return 0;
  }
  return program;
}

// Leaves the program usable whatever happens, since keeping it is optional. The buffer is sized by
// the length the driver announces, then trimmed to what it really wrote.
void store(Log& log, const char* name, GLuint program, const std::filesystem::path& file, uint64_t key) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;  // this driver gives no binaries
  std::vector<char> bytes(sizeof(Header) + static_cast<size_t>(length));
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof h);
  if (written <= 0) return;
  h.format = format;
  h.length = static_cast<uint32_t>(written);
  std::memcpy(bytes.data(), &h, sizeof h);
  bytes.resize(sizeof h + static_cast<size_t>(written));
  // Whole or not at all: a run that stops half way leaves the old file or none.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // A name of this process's own, should two starts store at once.
  std::filesystem::path part = file;
  // For process 4242 and a program named mesh this gives mesh.program.4242.part, in the same
  // folder as the final file so that the rename stays within one filesystem.
  part += "." + std::to_string(getpid()) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a full disk shows up in the test below and not after the rename.
    out.close();
    if (!out) {
      log.debug(std::string("render: cannot keep the ") + name + " program in " + file.parent_path().string());
      std::filesystem::remove(part, ec);
      return;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    log.debug(std::string("render: cannot keep the ") + name + " program in " + file.string() + ": " + ec.message());
    std::filesystem::remove(part, ec);
  }
}

}  // namespace

// The name is also the file name, so programs sharing a folder need different names; with equal
// ones each would overwrite the other's file and the key would miss every time.
GLuint link_program(Log& log, const char* name, const char* vertex_source, const char* fragment_source,
                    const std::filesystem::path& cache) {
  if (cache.empty()) return link_sources(log, name, vertex_source, fragment_source, false);
  const std::filesystem::path file = cache / (std::string(name) + ".program");
  const uint64_t key = cache_key(vertex_source, fragment_source);
  std::string why;
  if (GLuint program = load_cached(file, key, why)) return program;
  // An empty reason means there was no file, the normal case at a first start, and is not logged.
  if (!why.empty()) {
    log.debug("render: the kept " + std::string(name) + " program " + file.string() + " " + why +
              "; compiling it afresh");
  }
  GLuint program = link_sources(log, name, vertex_source, fragment_source, true);
  if (program) store(log, name, program, file, key);
  return program;
}

// Searches for substrings because drivers add details such as versions to the renderer's name.
// Without a context the string is null and the answer is false.
bool software_rasterizer() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
         name.find("SwiftShader") != std::string::npos;
}

}  // namespace engine
