/*
 * Turns recipes into encoded glb bytes on a pool of threads, then writes the successful ones to
 * disk from the calling thread. Each result slot belongs to one recipe, and a toy that fails keeps
 * its message there without stopping the others; the writing step skips it. Results point back at
 * their recipes, so the catalog must outlive them.
 */
#include "modelgen/generate.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "modelgen/glb.h"

namespace modelgen {

std::vector<GeneratedToy> generate(const Catalog& catalog, const std::vector<const ToyRecipe*>& only, int jobs) {
  std::vector<const ToyRecipe*> todo = only;
  if (todo.empty())
    for (const ToyRecipe& r : catalog.toys) todo.push_back(&r);
  std::vector<GeneratedToy> out(todo.size());
  std::atomic<size_t> next{0};
  // Workers share the counter: its atomic increment hands each index to one thread, so the slots
  // of out need no lock. out has its full size before any thread starts, so no slot moves.
  auto work = [&] {
    for (size_t i = next++; i < todo.size(); i = next++) {
      GeneratedToy& g = out[i];
      g.recipe = todo[i];
      ToyModel toy;
      if (!build_toy(*todo[i], toy, g.error)) continue;
      if (!write_glb(toy, g.glb, g.error)) continue;
      g.triangles = toy.triangle_count();
      g.bubbles = toy.bubbles.size();
      g.ok = true;
    }
  };
  unsigned n = jobs > 0 ? static_cast<unsigned>(jobs) : std::max(1u, std::thread::hardware_concurrency());
  // Three toys on eight cores give n = 3: two started threads plus the caller. With no toys n is 0
  // and the caller's own pass ends at once.
  n = std::min<unsigned>(n, static_cast<unsigned>(todo.size()));
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < n; ++t) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  return out;
}

bool write_toys(const std::vector<GeneratedToy>& toys, const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  for (const GeneratedToy& g : toys) {
    if (!g.ok) continue;
    fs::path folder = fs::path(dir) / std::to_string(g.recipe->category);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      error = folder.string() + ": " + ec.message();
      return false;
    }
    fs::path file = folder / (std::to_string(g.recipe->index) + ".glb");
    // Write beside the target and rename, so a reader never sees half a file.
    fs::path tmp = file;
    tmp += ".tmp";
    {
      // The inner scope closes the stream before the rename, which some platforms refuse for an
      // open file.
      std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
      o.write(reinterpret_cast<const char*>(g.glb.data()), static_cast<std::streamsize>(g.glb.size()));
      if (!o) {
        error = tmp.string() + ": cannot write";
        return false;
      }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
      error = file.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace modelgen
