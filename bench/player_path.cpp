// The game as a player goes through it, measured from outside: the real binary under --drive
// (Home, Play, every category opened once, a box, a toy, play, back to Home), three trips in
// one process, one frame per command. Per frame: the CPU of the game's main thread and of the
// whole process (the rasterizer's threads included), from the kernel's scheduler counters, and
// wall time. Each figure stands beside the steady play frame of the same trip, with min /
// median / max over the trips:
//   - the first play frame (bar: at most 2x a steady one), the steady play frame being one of a
//     finger popping the toy's bubbles (an untouched toy redraws only its moving decorations);
//   - the largest frame after the first "Home" frame, and where it falls (bar: 2x);
//   - each screen's frames (the menu, the gallery, a category's list, each of the two lists
//     scrolled by a finger, the prize wheel turning) against the play frame (bar: 0.5x);
//   - resident memory after every category, and after play (bars: 40 MB headless, 200 MB
//     offscreen), and whether it stays there trip after trip.
// Runs headless (memory only), and offscreen at msaa 0 and 4. Frames that come out unchanged are
// not drawn, so a still menu costs next to nothing. The figures are comparable only on a quiet
// machine; read the ratios first.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game under --drive, spoken to through two pipes.
class Game {
 public:
  explicit Game(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(in[1]);
      close(out[0]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~Game() {
    if (to_) {
      std::fputs("quit\n", to_);
      std::fclose(to_);
    }
    if (from_) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool ok() const { return pid_ > 0 && to_ && from_; }

  // The answer line of one command.
  std::string run(const std::string& command) {
    std::fputs((command + "\n").c_str(), to_);
    std::fflush(to_);
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
  }

  // Nanoseconds of CPU of the main thread and of every thread, so far.
  std::pair<double, double> cpu() const {
    double main = 0, all = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
      std::ifstream in(task.path() / "schedstat");
      double ns = 0;
      if (!(in >> ns)) continue;
      all += ns;
      if (task.path().filename() == std::to_string(pid_)) main = ns;
    }
    return {main, all};
  }
  double rss_mb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

struct Frame {
  std::string where;
  double main_ms, all_ms, wall_ms;
};

struct Trip {
  std::vector<Frame> frames;
  double rss_categories = 0, rss_play = 0;
};

const std::string kRows = "Canvas/backgroundPanel/simpleDemo/scroller/Content/";

// Runs `command` (which runs `frames` frames) and records it as that many
// frames of equal share.
void Timed(Game& game, Trip& trip, const std::string& where, const std::string& command, int frames = 1) {
  const auto [m0, a0] = game.cpu();
  const auto t0 = std::chrono::steady_clock::now();
  game.run(command);
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const auto [m1, a1] = game.cpu();
  for (int i = 0; i < frames; ++i) {
    trip.frames.push_back({where, (m1 - m0) / 1e6 / frames, (a1 - a0) / 1e6 / frames, wall / frames});
  }
}

void Steps(Game& game, Trip& trip, const std::string& where, int n) {
  for (int i = 0; i < n; ++i) Timed(game, trip, where, "step");
}

// A finger dragging a list up and back down, one frame per move.
void Scroll(Game& game, Trip& trip, const std::string& where) {
  game.run("down 270 800");
  for (int y = 780; y > 300; y -= 20) Timed(game, trip, where, "move 270 " + std::to_string(y));
  game.run("up");
  game.run("step 60");
  game.run("down 270 300");
  for (int y = 320; y < 800; y += 20) Timed(game, trip, where, "move 270 " + std::to_string(y));
  game.run("up");
  game.run("step 60");
}

// A finger playing the toy, one frame per move: back and forth across its two bubbles (each
// pass pops them, a popped side turns the toy over), so that the toy is drawn anew, not only the
// decorations around it.
void Play(Game& game, Trip& trip, const std::string& where, int frames) {
  game.run("down 100 520");
  for (int i = 0; i < frames; ++i) {
    const int k = i % 34, x = 100 + 20 * (k < 17 ? k : 33 - k);
    Timed(game, trip, where, "move " + std::to_string(x) + " 520");
  }
  game.run("up");
}

Trip OneTrip(Game& game, bool first) {
  Trip trip;
  Steps(game, trip, first ? "home (start)" : "home", 30);
  if (first) {
    // The prize wheel turns once a run (then it cools down for hours).
    game.run("tap Canvas/homePanel/spinWheelPanelBtn");
    game.run("step 30");
    game.run("tap spinWheelBtn");
    Steps(game, trip, "wheel turning", 60);
    game.run("step 400");
    game.run("key back");
    game.run("step 30");
  }
  Timed(game, trip, "tap Play", "tap Canvas/homePanel/Play", 2);
  Steps(game, trip, "gallery", 30);
  // Every category once: the six of the first three rows, then the last one
  // below.
  const char* cells[] = {"0/0", "0/1", "1/2", "1/3", "2/4", "2/5", "3/6"};
  for (const char* cell : cells) {
    if (std::string(cell) == "3/6") {
      Timed(game, trip, "gallery scroll", "slide 270 800 270 300 0.3", 18);
      Steps(game, trip, "gallery", 40);
    }
    Timed(game, trip, "tap a category", "tap " + kRows + cell, 2);
    Steps(game, trip, "category list", 20);
    Timed(game, trip, "back", "key back", 1);
    Steps(game, trip, "gallery", 10);
  }
  trip.rss_categories = game.rss_mb();
  Scroll(game, trip, "gallery scrolling");
  Timed(game, trip, "tap a category", "tap " + kRows + "2/5", 2);
  Steps(game, trip, "category list", 10);
  Scroll(game, trip, "category list scrolling");
  Timed(game, trip, "tap a toy", "tap " + kRows + "0/0", 2);
  // The loading overlay, then the play scene: its first frame is the first after the change.
  for (int i = 0; i < 8; ++i) Timed(game, trip, "into play", "step");
  Play(game, trip, "play", 60);
  trip.rss_play = game.rss_mb();
  Timed(game, trip, "back", "key back", 1);
  Steps(game, trip, "gallery", 30);
  game.run("ads close");
  Steps(game, trip, "gallery", 10);
  Timed(game, trip, "back", "key back", 1);
  Steps(game, trip, "gallery", 10);
  Timed(game, trip, "back", "key back", 1);
  return trip;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Report(const std::string& name, std::vector<double> v, const char* unit, double bar = 0,
            const char* bar_text = "") {
  std::sort(v.begin(), v.end());
  std::printf("  %-44s min %7.2f  median %7.2f  max %7.2f %s", name.c_str(), v.front(), Median(v), v.back(), unit);
  if (bar > 0) std::printf("   (bar %s: %s)", bar_text, Median(v) <= bar ? "holds" : "MISSED");
  std::printf("\n");
}

// `frames`: whether the frame figures mean anything (a headless run draws
// nothing).
void Run(const std::string& label, const std::vector<std::string>& args, double memory_bar, bool frames) {
  std::printf("== %s\n", label.c_str());
  Game game(args);
  if (!game.ok()) {
    std::printf("  the game did not start\n");
    return;
  }
  std::vector<Trip> trips;
  for (int t = 0; t < 3; ++t) trips.push_back(OneTrip(game, t == 0));
  if (game.run("scene").find("Home") == std::string::npos) std::printf("  (the path did not end in Home)\n");

  // Per trip: the play frame's medians, and every figure as a ratio of them.
  std::vector<double> play_main, play_all, first_main, first_all, worst, rss_cat, rss_play;
  std::map<std::string, std::vector<double>> screens;
  std::string worst_where;
  for (const Trip& trip : trips) {
    std::vector<double> pm, pa;
    for (const Frame& f : trip.frames) {
      if (f.where == "play") {
        pm.push_back(f.main_ms);
        pa.push_back(f.all_ms);
      }
    }
    const double m = Median(pm), a = Median(pa);
    play_main.push_back(m);
    play_all.push_back(a);
    // The play scene's first frame: the costliest of the frames into play.
    double fm = 0, fa = 0;
    for (const Frame& f : trip.frames) {
      if (f.where == "into play" && f.all_ms > fa) {
        fa = f.all_ms;
        fm = f.main_ms;
      }
    }
    first_main.push_back(fm / m);
    first_all.push_back(fa / a);
    double w = 0;
    for (const Frame& f : trip.frames) {
      if (f.where == "home (start)" && &f == &trip.frames.front()) continue;
      if (f.all_ms / a > w) {
        w = f.all_ms / a;
        worst_where = f.where;
      }
    }
    worst.push_back(w);
    for (const char* screen :
         {"home", "gallery", "category list", "gallery scrolling", "category list scrolling", "wheel turning"}) {
      std::vector<double> s;
      for (const Frame& f : trip.frames) {
        if (f.where == screen) s.push_back(f.all_ms);
      }
      if (!s.empty()) screens[screen].push_back(Median(s) / a);
    }
    rss_cat.push_back(trip.rss_categories);
    rss_play.push_back(trip.rss_play);
  }
  if (frames) {
    Report("steady play frame, main thread (reference)", play_main, "ms");
    Report("steady play frame, whole process (reference)", play_all, "ms");
    Report("first play frame / steady, main thread", first_main, "x");
    Report("first play frame / steady, whole process", first_all, "x", 2.0, "2x");
    Report("largest frame after the first Home frame / steady", worst, "x", 2.0, "2x");
    std::printf("  (the largest fell on: %s; the last trip's three largest:", worst_where.c_str());
    std::vector<size_t> order(trips.back().frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto& last = trips.back().frames;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return last[a].all_ms > last[b].all_ms; });
    for (size_t i = 0; i < 3 && i < order.size(); ++i) {
      std::printf(" frame %zu %s %.1f ms%s", order[i], last[order[i]].where.c_str(), last[order[i]].all_ms,
                  i < 2 ? "," : ")\n");
    }
    for (const auto& [screen, v] : screens) Report(screen + " frame / play frame, whole process", v, "x", 0.5, "0.5x");
  }
  Report("memory after every category, trips 1-3", rss_cat, "MB", memory_bar,
         std::to_string(static_cast<int>(memory_bar)).c_str());
  Report("memory after play, trips 1-3", rss_play, "MB", memory_bar,
         std::to_string(static_cast<int>(memory_bar)).c_str());
}

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);
  const std::string game = POPTOY_GAME;
  Run("headless (memory only: nothing is drawn)", {game, "--headless", "--drive"}, 40, false);
  for (const char* msaa : {"0", "4"}) {
    Run(std::string("offscreen, msaa ") + msaa, {game, "--offscreen", "--drive", "--msaa", msaa}, 200, true);
  }
  return 0;
}
