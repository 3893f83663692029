// Generating the whole catalog: every toy built and written, spread over worker threads. Each
// toy is independent, so the bytes do not depend on the number of threads.
#pragma once

#include <string>
#include <vector>

#include "modelgen/catalog.h"
#include "modelgen/toy.h"

namespace modelgen {

struct GeneratedToy {
  const ToyRecipe* recipe = nullptr;
  bool ok = false;
  std::string error;
  std::vector<unsigned char> glb;
  size_t triangles = 0;
  size_t bubbles = 0;
};

// Builds and encodes the toys (all of them when `only` is empty). `jobs` 0 means one per core.
std::vector<GeneratedToy> generate(const Catalog& catalog, const std::vector<const ToyRecipe*>& only, int jobs);

// Writes <dir>/<category>/<index>.glb for every generated toy; false with `error` on the
// first file that cannot be written.
bool write_toys(const std::vector<GeneratedToy>& toys, const std::string& dir, std::string& error);

}  // namespace modelgen
