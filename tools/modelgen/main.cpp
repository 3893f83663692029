// modelgen: writes the 97 toys of the catalog as glTF binaries, and optional previews.
//
//   modelgen --table assets/models.tsv --out build/assets/Prefabs
//   modelgen --table assets/models.tsv --only 0/3 --preview /tmp/pv --weight 1 --back
//   modelgen --table assets/models.tsv --preview /tmp/pv --views   (untouched, pressed, turned over)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "modelgen/catalog.h"
#include "modelgen/generate.h"
#include "modelgen/preview.h"

using namespace modelgen;

namespace {

// Returns the exit status for a bad command line, so that callers can write `return usage(...)`;
// failures in the work itself exit with 1.
int usage(const char* why) {
  std::fprintf(stderr,
               "modelgen: %s\n"
               "usage: modelgen --table FILE [--out DIR] [--only C/M]... [--jobs N]\n"
               "                [--preview DIR] [--size PX] [--weight W] [--back] [--tilt DEG] [--views]\n",
               why);
  return 2;
}

}  // namespace

// Runs in a fixed order: parse and check the arguments, read the table, resolve --only, generate,
// write the files, print the summary, then draw previews from the generated bytes. A toy that
// fails is reported and skipped, while a file that cannot be written ends the run.
int main(int argc, char** argv) {
  std::string table, out, preview;
  std::vector<std::string> only;
  int jobs = 0;
  PreviewOptions view;
  bool views = false;
  view.size = 220;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves `i` past it, so the loop does not read it
    // again as an option. It exits directly because a lambda cannot return from main.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "modelgen: %s needs a value\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    // atoi and atof give 0 for text that holds no number, so `--size abc` becomes 0 and is refused
    // by the range check after the loop.
    if (a == "--table")
      table = value("--table");
    else if (a == "--out")
      out = value("--out");
    else if (a == "--only")
      only.push_back(value("--only"));
    else if (a == "--jobs")
      jobs = std::atoi(value("--jobs"));
    else if (a == "--preview")
      preview = value("--preview");
    else if (a == "--size")
      view.size = std::atoi(value("--size"));
    else if (a == "--weight")
      view.weight = std::atof(value("--weight"));
    else if (a == "--tilt")
      view.tilt = std::atof(value("--tilt"));
    else if (a == "--back")
      view.back = true;
    else if (a == "--views")
      views = true;
    else
      return usage(("unknown argument '" + a + "'").c_str());
  }
  if (table.empty()) return usage("--table is required");
  if (out.empty() && preview.empty()) return usage("nothing to do: give --out and/or --preview");
  if (view.size < 32 || view.size > 4096) return usage("--size must be from 32 to 4096");

  // The time covers reading the table, generating and writing the toys; it is taken before the
  // previews are drawn.
  auto start = std::chrono::steady_clock::now();
  modelgen::Catalog catalog;
  std::string error;
  if (!read_catalog(table, catalog, error)) {
    std::fprintf(stderr, "modelgen: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& w : catalog.warnings) std::fprintf(stderr, "modelgen: warning: %s\n", w.c_str());
  // Holds pointers into catalog.toys, so the catalog must stay alive and its list unchanged while
  // they are in use. Left empty without --only, which asks generate for the whole catalog.
  std::vector<const ToyRecipe*> pick;
  for (const std::string& o : only) {
    int c = -1, m = -1;
    // Both numbers must be read: "0/3" gives c = 0 and m = 3, while "3" alone converts one value
    // and is refused.
    if (std::sscanf(o.c_str(), "%d/%d", &c, &m) != 2) return usage(("--only wants C/M, not '" + o + "'").c_str());
    const ToyRecipe* found = nullptr;
    for (const ToyRecipe& r : catalog.toys)
      if (r.category == c && r.index == m) found = &r;
    if (!found) return usage(("no toy " + o + " in the table").c_str());
    pick.push_back(found);
  }

  std::vector<GeneratedToy> toys = generate(catalog, pick, jobs);
  // Counts failed builds here and failed previews further down; the summary is printed in between,
  // so its toy count is reduced by failed builds only.
  int failed = 0;
  size_t bytes = 0, max_triangles = 0, triangles = 0;
  for (const GeneratedToy& g : toys) {
    if (!g.ok) {
      std::fprintf(stderr, "modelgen: %s\n", g.error.c_str());
      ++failed;
      continue;
    }
    bytes += g.glb.size();
    triangles += g.triangles;
    max_triangles = std::max(max_triangles, g.triangles);
  }
  if (!out.empty() && !write_toys(toys, out, error)) {
    std::fprintf(stderr, "modelgen: %s\n", error.c_str());
    return 1;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("modelgen: %zu toys, %zu bytes, %zu triangles (largest %zu), %.2f s%s\n", toys.size() - failed, bytes,
              triangles, max_triangles, seconds, failed ? ", some failed" : "");

  if (!preview.empty()) {
    std::filesystem::create_directories(preview);
    std::vector<Image> tiles;
    std::vector<std::string> labels;
    for (const GeneratedToy& g : toys) {
      if (!g.ok) continue;
      Image img;
      bool drawn = render_preview(g.glb, view, img, error);
      if (drawn && views) {
        // Side by side: as it comes, every bubble pressed, and turned half a turn after that.
        std::vector<Image> three(1, img);
        // Both start as copies of `view`, so size and tilt stay the same across the three
        // pictures.
        PreviewOptions pressed = view, turned = view;
        pressed.weight = 1;
        turned.weight = 1;
        turned.back = true;
        three.resize(3);
        drawn = render_preview(g.glb, pressed, three[1], error) && render_preview(g.glb, turned, three[2], error);
        // Without labels the sheet has no text strip: three tiles of 220 pixels give one image of
        // 660 by 220, which then serves as a single tile of the big sheet.
        img = contact_sheet(three, {}, 3);
      }
      if (!drawn) {
        std::fprintf(stderr, "modelgen: %s: %s\n", g.recipe->name.c_str(), error.c_str());
        ++failed;
        continue;
      }
      std::string file =
          preview + "/" + std::to_string(g.recipe->category) + "_" + std::to_string(g.recipe->index) + ".png";
      if (!write_png(img, file, error)) {
        std::fprintf(stderr, "modelgen: %s\n", error.c_str());
        return 1;
      }
      tiles.push_back(std::move(img));
      labels.push_back(std::to_string(g.recipe->category) + "/" + std::to_string(g.recipe->index) + " " +
                       g.recipe->name);
    }
    // As many columns as fit in about 2400 pixels, but no more than there are tiles and at most
    // 10: tiles 220 wide give 10, tiles 660 wide give 3. The lower bound of 1 matters because
    // contact_sheet divides by the column count.
    if (!write_png(contact_sheet(tiles, labels,
                                 std::clamp(std::min(2400 / std::max(1, tiles.empty() ? 1 : tiles[0].width),
                                                     static_cast<int>(tiles.size())),
                                            1, 10)),
                   preview + "/sheet.png", error)) {
      std::fprintf(stderr, "modelgen: %s\n", error.c_str());
      return 1;
    }
  }
  return failed ? 1 : 0;
}
