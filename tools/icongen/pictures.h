// The game's 2D pictures: each one a path under the asset folder, a size, and the code that
// draws it. Rendering and writing the whole set lives here too.
//
//   auto pictures = all_pictures(games, error);
//   std::vector<Rendered> done = render_pictures(pictures, *fonts, 2);
//   write_pictures(done, "build/assets", error);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "icongen/canvas.h"
#include "icongen/games.h"
#include "icongen/text.h"

namespace icongen {

struct Picture {
  std::string path;  // relative to the asset folder, with its .png
  int width = 0;
  int height = 0;
  std::function<void(Canvas&, Fonts&)> draw;
};

// The seven category cards, Category/0.png to Category/6.png, in catalog order.
std::vector<Picture> category_pictures();
// ads/<k>Ad.png for every position of the list; empty with `error` set when a game has no emblem.
std::vector<Picture> promo_pictures(const std::vector<Game>& games, std::string& error);
bool has_emblem(std::string_view identifier);
// Praise/0.png onward.
std::vector<Picture> praise_pictures();
// The menu's title art, UI/title.png.
std::vector<Picture> title_pictures();
// Title/0.png to Title/2.png: the gallery's title art, one word each.
std::vector<Picture> gallery_title_pictures();
// UI/<name>.png.
std::vector<Picture> ui_pictures();

// The browser build's home-screen icons (its manifest names them): poptoy-192.png,
// poptoy-512.png and poptoy-maskable-512.png, drawn apart from the game's own set.
std::vector<Picture> web_icon_pictures();

// Every picture above but the web icons, in that order; empty with `error` set when the games can't be drawn.
std::vector<Picture> all_pictures(const std::vector<Game>& games, std::string& error);

struct Rendered {
  std::string path;
  Image image;
  std::vector<std::uint8_t> png;
};

// Draws and encodes every picture, spread over `jobs` threads. The result is in the order of
// `pictures` and the same bytes whatever the number of jobs.
std::vector<Rendered> render_pictures(const std::vector<Picture>& pictures, Fonts& fonts, int jobs);
// Writes each picture under `folder`; stops at the first failure with `error` set.
bool write_pictures(const std::vector<Rendered>& rendered, const std::string& folder, std::string& error);
// Every picture as a thumbnail on a checkerboard, labelled with its path, for looking the set over.
Image contact_sheet(const std::vector<Rendered>& rendered, Fonts& fonts);

}  // namespace icongen
