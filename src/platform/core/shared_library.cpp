#include "platform/core/shared_library.h"

#include <dlfcn.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ENGINE_LEAK_CHECK)
#define ENGINE_LEAK_CHECK 1
#endif

#ifdef ENGINE_LEAK_CHECK
#include <link.h>

// The sanitizer runtime's defaults for the programs that load a GL driver (ASAN_OPTIONS adds to
// them). Its record of dynamic TLS blocks, kept by watching __tls_get_addr, can hold nonsense
// bounds under glibc 2.36 (it did in the backend's tests, depending on where the process's
// memory lay), and the leak check at exit then crashes on it ("Tracer caught signal 11")
// instead of reporting.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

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
  // The first failure is kept.
  if (!fn && error_.empty()) error_ = soname_ + " has no " + name;
  return fn;
}

void keep_libraries_for_leak_check() {
#ifdef ENGINE_LEAK_CHECK
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // Opening a loaded library again with NODELETE pins it; NOLOAD loads nothing new.
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace engine
