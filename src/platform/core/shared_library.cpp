#include "platform/core/shared_library.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
#ifdef __EMSCRIPTEN__
  // A page links everything it has; asking the browser to open a library would stop the program.
  error_ = soname_ + " cannot be opened in the browser";
  return;
#endif
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = why ? why : soname_ + " is missing";
  }
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  void* fn = dlsym(handle_, name);
  if (!fn && error_.empty()) error_ = soname_ + " has no " + name;
  return fn;
}

}  // namespace engine
