// A shared library opened by the program itself when it first needs it, rather than by the
// loader at every start, and the functions taken from it. It stays open for the rest of the
// process, so the functions taken stay valid.
//
//   engine::SharedLibrary lib("libcurl.so.4");
//   decltype(&curl_easy_init) easy_init = nullptr;
//   lib.take(easy_init, "curl_easy_init");
//   if (!lib.error().empty()) ...   // the library, or one of the functions, is missing
#pragma once

#include <string>

namespace engine {

class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname);

  // Sets `fn` to the function of that name, or to nullptr (and error() says so).
  template <typename Fn>
  void take(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(symbol(name));
  }
  // Why the library or a function taken from it is missing; empty when all are there.
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);

  std::string soname_;
  void* handle_ = nullptr;
  std::string error_;
};

// In the sanitizer build, keeps every library loaded so far mapped until the process ends. A
// GL driver keeps process-wide state that only its own globals point to; unloaded at shutdown
// (SDL closes EGL), that state looks leaked to the leak check, which runs later. Called once a
// GL context exists. Does nothing in other builds.
void keep_libraries_for_leak_check();

}  // namespace engine
