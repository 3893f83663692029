// icongen: draws the game's 2D pictures into the asset folder.
//
//   icongen --games assets/games.tsv --out build/assets [--sheet build/icons_sheet.png] [--jobs N]
//           [--web-icons build/web-icons]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "icongen/pictures.h"

namespace {

// Puts the reason above the option list on stderr. Exit code 2 marks a bad command line, while 1
// from fail marks a run that started and then broke.
int usage(const char* why) {
  std::fprintf(stderr,
               "icongen: %s\n"
               "usage: icongen --games FILE --out FOLDER [--sheet FILE] [--jobs N] [--web-icons FOLDER]\n"
               "  --games  the list of the studio's games for the cross-promotion icons (games.tsv)\n"
               "  --out    the asset folder the pictures go into\n"
               "  --sheet  also write a contact sheet of every picture there\n"
               "  --jobs   threads to draw with (default: the machine's cores)\n"
               "  --web-icons  also draw the browser build's home-screen icons there\n",
               why);
  return 2;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "icongen: error: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string games_path, out, sheet, web_icons;
  // hardware_concurrency may return 0 when the core count is unknown, so at least one thread is
  // asked for.
  int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Every option takes a value, so arguments are consumed in pairs. This test runs before the
    // name is looked at, so a lone unknown option at the end is reported as missing its value. A
    // repeated option keeps its last value.
    if (i + 1 >= argc) return usage(("missing the value after " + arg).c_str());
    std::string value = argv[++i];
    if (arg == "--games") {
      games_path = value;
    } else if (arg == "--out") {
      out = value;
    } else if (arg == "--sheet") {
      sheet = value;
    } else if (arg == "--web-icons") {
      web_icons = value;
    } else if (arg == "--jobs") {
      char* end = nullptr;
      long n = std::strtol(value.c_str(), &end, 10);
      // Trailing text, as in 8x, leaves *end nonzero. An empty value parses as 0 and a number too
      // big for long saturates, so both fall outside 1 to 64.
      if (!end || *end || n < 1 || n > 64) return usage("--jobs takes a number from 1 to 64");
      jobs = int(n);
    } else {
      return usage(("unknown option " + arg).c_str());
    }
  }
  // An option given an empty value counts as absent.
  if (games_path.empty() || out.empty()) return usage("--games and --out are required");

  auto start = std::chrono::steady_clock::now();
  std::string error;
  auto games = icongen::load_games(games_path, error);
  if (!games) return fail(error);
  std::vector<icongen::Picture> pictures = icongen::all_pictures(*games, error);
  // An empty list counts as failure, with the reason taken from error.
  if (pictures.empty()) return fail(error);
  auto fonts = icongen::Fonts::open(icongen::FontFiles{}, error);
  if (!fonts) return fail(error);

  std::vector<icongen::Rendered> rendered = icongen::render_pictures(pictures, *fonts, jobs);
  if (!icongen::write_pictures(rendered, out, error)) return fail(error);
  // The game reads the same list the icons were drawn from, so the two never drift apart.
  std::ifstream list(games_path, std::ios::binary);
  std::vector<std::uint8_t> list_bytes{std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>()};
  if (!icongen::write_file(out + "/games.tsv", list_bytes, error)) return fail(error);

  // Adds up the encoded PNG sizes; a MB is 1e6 bytes, so 2,500,000 bytes print as 2.50. The clock
  // stops here, before web icons and the contact sheet.
  std::size_t bytes = 0;
  for (const icongen::Rendered& r : rendered) bytes += r.png.size();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("icongen: %zu pictures, %.2f MB, %.2f s, in %s\n", rendered.size(), double(bytes) / 1e6, seconds,
              out.c_str());

  if (!web_icons.empty()) {
    // Kept apart from rendered, so these icons appear in neither the totals above nor the contact
    // sheet.
    std::vector<icongen::Rendered> icons = icongen::render_pictures(icongen::web_icon_pictures(), *fonts, jobs);
    if (!icongen::write_pictures(icons, web_icons, error)) return fail(error);
    std::printf("icongen: %zu web icons in %s\n", icons.size(), web_icons.c_str());
  }

  if (!sheet.empty()) {
    // encode_png reports failure only by returning no bytes, so the message is supplied here.
    std::vector<std::uint8_t> png = icongen::encode_png(icongen::contact_sheet(rendered, *fonts));
    if (png.empty()) return fail("encoding the contact sheet failed");
    if (!icongen::write_file(sheet, png, error)) return fail(error);
    std::printf("icongen: contact sheet %s\n", sheet.c_str());
  }
  return 0;
}
