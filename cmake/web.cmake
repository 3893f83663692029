# The browser build's libraries, under the names the desktop build finds them by, so that every
# module links the same way on both. They come from the static sysroot that
# scripts/web-sysroot.sh builds (POPTOY_WEB_SYSROOT); the header-only ones are in it too.
set(POPTOY_WEB_SYSROOT "" CACHE PATH "The browser build's sysroot (scripts/web-sysroot.sh prints it)")
if(NOT EXISTS "${POPTOY_WEB_SYSROOT}/.complete")
  message(FATAL_ERROR "POPTOY_WEB_SYSROOT (\"${POPTOY_WEB_SYSROOT}\") is not a finished sysroot: "
                      "build with scripts/web-build.sh, which makes it first")
endif()
set(_root ${POPTOY_WEB_SYSROOT})

# web_library(NAME INCLUDES dir... LIBS archive-or-flag...)
function(web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${L_LIBS}"
                                           INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
endfunction()

# clang 14 finds coroutines under std::experimental (the compat <coroutine> names them) and
# says so at every co_await. Exceptions are caught in the page as on the desktop (the drive's
# errors, JSON that does not parse): emcc leaves them out unless asked. WebAssembly's own
# exceptions, not emcc's default (every call that may throw made through JavaScript): that made
# the first frame's drawing twice as slow and the code 25 KB bigger.
# clang also flags lambda captures that g++ lets by; the desktop compiler is the judge of those.
# The page's inline JavaScript (EM_ASM) names its arguments $0, $1...
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unused-lambda-capture
                    -Wno-dollar-in-identifier-extension -fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Link-time optimization over the game's and the engine's code: 30 KB less of the first download.
add_compile_options(-flto)
add_link_options(-flto)

# The C++ library's missing pieces (<coroutine>, bit_cast, floating-point charconv) before
# its own headers, for every unit.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/backend/web/compat)

# SDL's sound in the page calls two of emscripten's library functions that a self-built SDL
# does not pull in by itself.
web_library(SDL2::SDL2 INCLUDES ${_root}/include ${_root}/include/SDL2 LIBS ${_root}/lib/libSDL2.a
            OPTIONS "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json")
web_library(SDL2_mixer::SDL2_mixer INCLUDES ${_root}/include/SDL2
            LIBS ${_root}/lib/libSDL2_mixer.a ${_root}/lib/libvorbisfile.a ${_root}/lib/libvorbis.a
                 ${_root}/lib/libogg.a SDL2::SDL2)
web_library(ZLIB::ZLIB INCLUDES ${_root}/include LIBS ${_root}/lib/libz.a)
web_library(SDL2_ttf::SDL2_ttf INCLUDES ${_root}/include/SDL2
            LIBS ${_root}/lib/libSDL2_ttf.a ${_root}/lib/libharfbuzz.a ${_root}/lib/libfreetype.a ZLIB::ZLIB SDL2::SDL2)
web_library(SQLite::SQLite3 INCLUDES ${_root}/include LIBS ${_root}/lib/libsqlite3.a)
web_library(glm::glm INCLUDES ${_root}/include)
web_library(nlohmann_json::nlohmann_json INCLUDES ${_root}/include)
# WebGL 2 is OpenGL ES 3.0; emscripten's own GLES3 headers.
web_library(PkgConfig::GLES OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
web_library(PkgConfig::EGL)
web_library(Threads::Threads)

add_library(poptoy_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/stb.c)
target_include_directories(poptoy_stb SYSTEM PUBLIC ${_root}/include/stb)
target_compile_options(poptoy_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS poptoy_stb)
add_library(poptoy_tinygltf STATIC ${CMAKE_SOURCE_DIR}/cmake/web/tinygltf.cpp)
target_include_directories(poptoy_tinygltf SYSTEM PUBLIC ${_root}/include)
target_link_libraries(poptoy_tinygltf PUBLIC poptoy_stb)
target_compile_options(poptoy_tinygltf PRIVATE -w)
add_library(TinyGLTF::TinyGLTF ALIAS poptoy_tinygltf)

# The web client's headers only: in the browser the page's own fetch does the requests, and
# libcurl is never opened.
file(GLOB _curl_headers /usr/include/*/curl/curl.h /usr/include/curl/curl.h)
list(GET _curl_headers 0 _curl_header)
get_filename_component(_curl_dir ${_curl_header} DIRECTORY)
file(COPY ${_curl_dir} DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
web_library(CURL::libcurl INCLUDES ${CMAKE_BINARY_DIR}/host-headers)
