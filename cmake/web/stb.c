/* The picture decoder and encoder, compiled once for the browser build (the desktop links
   Debian's prebuilt library of them). */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
