// The glTF reader and writer, compiled once for the browser build (the desktop links Debian's
// prebuilt library); its pictures go through the stb unit beside this one.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
