/*
 * Parses the command line, renders the whole clip set in memory, then prints a table, writes the
 * files, or does both. Whether `dir` holds a value decides if anything is written, and `list`
 * decides if the table is printed. Arguments are checked in full before any folder is made or
 * sound rendered, so a mistyped command leaves the disk untouched.
 */
#include "soundgen/cli.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "soundgen/clips.h"
#include "soundgen/dsp.h"
#include "soundgen/wav.h"

namespace soundgen {

namespace {

constexpr std::string_view kUsage =
    "usage: soundgen [--out DIR] [--list]\n"
    "  --out DIR  write the clips into DIR (default: the asset folder's Sounds)\n"
    "  --list     print each clip's rate, length, peak and RMS; without --out, write nothing\n";

std::string format(const char* pattern, auto... values) {
  // A longer line is cut to 159 characters by `snprintf` rather than running past the buffer.
  char line[160];
  std::snprintf(line, sizeof line, pattern, values...);
  return line;
}

void print_table(const std::vector<Clip>& clips, std::ostream& out) {
  out << format("%-14s %6s %8s %10s %10s\n", "clip", "rate", "seconds", "peak dBFS", "rms dBFS");
  std::vector<const Clip*> pops;
  for (const Clip& clip : clips) {
    Levels levels = measure(clip.samples);
    out << format("%-14s %6d %8.3f %10.1f %10.1f\n", clip.file.c_str(), clip.rate, clip.seconds(), to_dbfs(levels.peak),
                  to_dbfs(levels.rms));
    if (clip.file.starts_with("pop")) pops.push_back(&clip);
  }
  // Mixes the pops from their first sample, the worst case for headroom, since their attacks then
  // coincide.
  float together = measure(mix_aligned(pops)).peak;
  out << format("%zu pops started together: peak %.3f (%.1f dBFS)\n", pops.size(), together, to_dbfs(together));
}

}  // namespace

int run(std::span<const std::string_view> args, const std::string& default_out, std::ostream& out, std::ostream& err) {
  std::optional<std::string> dir;
  bool list = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--list") {
      list = true;
    } else if (args[i] == "--out") {
      // Tested before `++i` takes the value, so a trailing `--out` is reported instead of reading
      // past the end. When the option is repeated, the last folder wins.
      if (i + 1 == args.size() || args[i + 1].empty()) {
        err << "soundgen: --out needs a folder\n" << kUsage;
        return 2;
      }
      dir = std::string(args[++i]);
    } else if (args[i] == "--help" || args[i] == "-h") {
      out << kUsage;
      return 0;
    } else {
      err << "soundgen: unknown argument '" << args[i] << "'\n" << kUsage;
      return 2;
    }
  }
  // The default folder applies only when neither option was given; `--list` alone leaves `dir`
  // empty.
  if (!dir && !list) dir = default_out;

  // The folder is made before anything is rendered, so a bad path fails at once.
  if (dir) {
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) {
      err << "soundgen: cannot create folder " << *dir << ": " << ec.message() << '\n';
      return 1;
    }
  }
  auto clips = render_all();
  if (list) print_table(clips, out);
  if (!dir) return 0;
  for (const Clip& clip : clips) {
    std::string error;
    // The first failure ends the run, and clips written before it stay in the folder.
    if (!write_clip(std::filesystem::path(*dir) / clip.file, clip, error)) {
      err << "soundgen: " << error << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace soundgen
