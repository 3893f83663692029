// pictures: renders the gallery picture of every toy of the catalog from its model.
//
//   pictures --assets build/assets [--sheet build/gallery_sheet.png] [--size 256] [--jobs N]
//
// Reads <assets>/Prefabs/<c>/<m>.glb and writes <assets>/Images/<c>/<m>.png for every model of
// every category. Needs no display: each worker thread draws on its own surfaceless EGL context.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "icongen/image.h"
#include "icongen/text.h"
#include "pictures/sheet.h"
#include "pictures/toy_picture.h"
#include "platform/backend/sdl/egl_context.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "state/GlobalValues.h"

namespace {

// Exit code 2 marks a bad command line, against 1 from fail() for a run that went wrong.
int usage(const std::string& why) {
  std::fprintf(stderr,
               "pictures: %s\n"
               "usage: pictures --assets FOLDER [--sheet FILE] [--size N] [--jobs N]\n"
               "  --assets  the asset folder: models are read from Prefabs/, pictures go to Images/\n"
               "  --sheet   also write a labelled contact sheet of every picture there\n"
               "  --size    the pictures' side in pixels (64 to 1024, default 192)\n"
               "  --jobs    threads to draw with (default: the cores this process may use)\n",
               why.c_str());
  return 2;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "pictures: error: %s\n", why.c_str());
  return 1;
}

// The whole text has to be a number: 12px stops at the p and is refused. A value too large for
// long comes back as the largest long, which the range check turns away. out is written only on
// success.
bool parse_int(const std::string& text, int lo, int hi, int& out) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end || n < lo || n > hi) return false;
  out = static_cast<int>(n);
  return true;
}

// The affinity mask counts the cores this process may run on, which can be fewer than the machine
// has. hardware_concurrency() may return 0 when it cannot tell, hence the floor of 1.
int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// One picture to draw. Only the thread that claims it touches it until the threads are joined;
// after that main reads the result.
struct Job {
  int category;
  int model;
  icongen::Image picture;
  std::string error;
  bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string assets, sheet;
  int size = 192;
  int jobs = usable_cores();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option takes a value, so a last argument without one is refused before its name is
    // looked at.
    if (i + 1 >= argc) return usage("missing the value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--assets") {
      assets = value;
    } else if (arg == "--sheet") {
      sheet = value;
    } else if (arg == "--size") {
      if (!parse_int(value, 64, 1024, size)) return usage("--size takes a number from 64 to 1024");
    } else if (arg == "--jobs") {
      if (!parse_int(value, 1, 64, jobs)) return usage("--jobs takes a number from 1 to 64");
    } else {
      return usage("unknown option " + arg);
    }
  }
  if (assets.empty()) return usage("--assets is required");
  const auto start = std::chrono::steady_clock::now();

  // Filled before the threads start, so references into it stay valid while they write. It keeps
  // category and model order for the report and the sheet; the drawing order is held apart.
  std::vector<Job> work;
  for (int c = 0; c < 7; ++c) {
    for (int m = 0; m < GlobalValues::totalModels[c]; ++m) work.push_back({c, m, {}, {}});
  }
  const std::filesystem::path root(assets);
  std::string missing;
  // All models are checked before any drawing starts. The message names three at most: with 5
  // missing it lists three and adds "and 2 more".
  int missing_count = 0;
  for (const Job& j : work) {
    const auto glb = root / "Prefabs" / std::to_string(j.category) / (std::to_string(j.model) + ".glb");
    if (std::filesystem::is_regular_file(glb)) continue;
    if (++missing_count <= 3) missing += (missing.empty() ? "" : ", ") + glb.string();
  }
  if (missing_count > 3) missing += " and " + std::to_string(missing_count - 3) + " more";
  if (missing_count > 0) return fail("no model to draw at " + missing + " (are the models generated?)");

  std::string error;
  auto display = engine::sdl::EglDisplay::open(error);
  if (!display) return fail(error);

  // Large toys first, so that no thread is left with a big one at the end.
  std::vector<size_t> order(work.size());
  std::vector<std::uintmax_t> bytes(work.size());
  for (size_t i = 0; i < work.size(); ++i) {
    order[i] = i;
    // With an error code the size query does not throw, so a file that cannot be measured only
    // affects the order.
    std::error_code ec;
    bytes[i] = std::filesystem::file_size(
        root / "Prefabs" / std::to_string(work[i].category) / (std::to_string(work[i].model) + ".glb"), ec);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bytes[a] > bytes[b]; });

  // Each increment yields a different number, so no two threads get the same job and the jobs need
  // no lock.
  std::atomic<size_t> next{0};
  std::mutex failure_mutex;
  std::string failure;
  // A thread that cannot set up its context or painter returns without claiming a job, and the
  // others take over the work. Only the first such message is kept.
  auto worker = [&] {
    std::string why;
    auto context = display->make_context(why);
    if (!context || !context->make_current(why)) {
      std::lock_guard lock(failure_mutex);
      if (failure.empty()) failure = why;
      return;
    }
    engine::Log log;
    // Made once the context is current on this thread. Locals are destroyed in reverse order, so
    // the painter goes before its context.
    pictures::ToyPainter painter(log, {.size = size});
    if (!painter.init(why)) {
      std::lock_guard lock(failure_mutex);
      if (failure.empty()) failure = why;
      return;
    }
    for (size_t n = next++; n < order.size(); n = next++) {
      Job& j = work[order[n]];
      const auto glb = root / "Prefabs" / std::to_string(j.category) / (std::to_string(j.model) + ".glb");
      j.done = painter.paint(glb, j.category, j.picture, j.error);
    }
  };
  const int threads = std::clamp(jobs, 1, static_cast<int>(work.size()));
  std::vector<std::thread> pool;
  // Counts from 1 because the main thread draws too: 4 threads means 3 started here.
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  // A set-up failure is fatal only when jobs are left over. A worker that ends its loop has pushed
  // next past the end, so a smaller value means that no thread got to draw.
  if (!failure.empty() && next.load() < order.size()) return fail(failure);

  // Every toy's picture is written, or the run fails naming each one that was not.
  std::string failed;
  std::uintmax_t total = 0;
  size_t written = 0;
  for (Job& j : work) {
    const std::string path = "Images/" + std::to_string(j.category) + "/" + std::to_string(j.model) + ".png";
    if (!j.done) {
      // A job without a message of its own falls back to the set-up failure.
      failed += "\n  " + path + ": " + (j.error.empty() ? failure : j.error);
      continue;
    }
    const std::vector<std::uint8_t> png = icongen::encode_png_indexed(j.picture);
    if (png.empty()) {
      failed += "\n  " + path + ": PNG encoding failed";
      continue;
    }
    // A failed write ends the run at once, while drawing and encoding failures are collected for
    // the end.
    if (!icongen::write_file((root / path).string(), png, error)) return fail(error);
    total += png.size();
    ++written;
    // The sheet shows the pictures as the game will read them back, palette and all.
    if (auto shipped = engine::Texture::decode(png, nullptr)) j.picture.rgba = shipped->pixels();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("pictures: %zu of %zu pictures of %d px, %.2f MB, %.2f s on %d thread%s (%s EGL)\n", written, work.size(),
              size, static_cast<double>(total) / 1e6, seconds, threads, threads == 1 ? "" : "s", display->kind());

  if (!sheet.empty()) {
    auto fonts = icongen::Fonts::open(icongen::FontFiles{}, error);
    if (!fonts) return fail(error);
    std::vector<pictures::SheetEntry> entries;
    // A toy that was not drawn gets a null picture; the other entries point into work, which
    // outlives them.
    for (const Job& j : work) entries.push_back({j.category, j.model, j.done ? &j.picture : nullptr});
    const std::vector<std::string> names(std::begin(GlobalValues::categories), std::end(GlobalValues::categories));
    const std::vector<std::uint8_t> png = icongen::encode_png(pictures::contact_sheet(entries, names, *fonts));
    if (png.empty() || !icongen::write_file(sheet, png, error))
      return fail(error.empty() ? "encoding the sheet failed" : error);
    std::printf("pictures: contact sheet %s\n", sheet.c_str());
  }
  // Reported after the sheet is written, so a run with some failures still leaves the pictures and
  // the sheet it could make.
  if (!failed.empty()) return fail("some toys could not be drawn:" + failed);
  return 0;
}
