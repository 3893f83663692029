// The praise pictures that spring up when a side of a toy is done: one word in candy lettering
// on a gentle arch, with a white rim, a dark outline pressed out downward like a sweet, a glossy
// face and a soft shadow, on a clear background.
#include <algorithm>
#include <string>

#include "icongen/motifs.h"
#include "icongen/pictures.h"

namespace icongen {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 300;
constexpr int kBold = 5;      // the rounded font is light for candy letters: thicken the face
constexpr int kOutline = 12;  // the dark outline, from the plain glyph's edge
constexpr int kRim = 22;      // the white rim around it
constexpr int kDepth = 10;    // how far the lettering is pressed out downward
constexpr int kArch = 16;     // how much higher the middle letters sit than the ends

struct Praise {
  const char* word;
  Color face_top;
  Color face_bottom;
  Color outline;
};

const Praise kPraise[] = {
    {"Awesome!", rgb(0xFFE66E), rgb(0xFF963C), rgb(0xC2410C)},
    {"Great!", rgb(0xC4F7A8), rgb(0x3CC46B), rgb(0x1E7F4B)},
    {"Amazing!", rgb(0xFFC2E4), rgb(0xF0509A), rgb(0xA3195B)},
    {"Super!", rgb(0xB4E8FF), rgb(0x3A8EF0), rgb(0x1F4FB0)},
    {"Well done!", rgb(0xE8CFFF), rgb(0x9B5CF0), rgb(0x5B2BA8)},
    {"Perfect!", rgb(0xB2FFF2), rgb(0x22C3B0), rgb(0x0E7A70)},
};

// The word's characters one by one (whole UTF-8 sequences), so each can sit on the arch.
std::vector<std::string> letters(std::string_view word) {
  std::vector<std::string> out;
  for (char c : word) {
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty())
      out.back().push_back(c);
    else
      out.push_back(std::string(1, c));
  }
  return out;
}

// The lettering at one outline width, each letter placed where the whole word would put it and
// lifted onto the arch.
Mask arched(Fonts& fonts, std::string_view word, TextStyle style) {
  std::vector<std::string> parts = letters(word);
  TextStyle plain = style;
  plain.outline = 0;
  float total = float(std::max(fonts.width(word, plain), 1));
  std::vector<Mask> placed;
  std::string prefix;
  for (const std::string& letter : parts) {
    int x = fonts.width(prefix, plain);
    float mid = (float(x) + float(fonts.width(letter, plain)) * 0.5f) / total;
    float lift = float(kArch) * (1.f - (2.f * mid - 1.f) * (2.f * mid - 1.f));
    placed.push_back(fonts.render(letter, style).moved(x, -int(std::lround(lift))));
    prefix += letter;
  }
  return Mask::united(placed);
}

Mask stacked(const Mask& mask, int from, int to) {
  std::vector<Mask> layers;
  for (int k = from; k <= to; ++k) layers.push_back(mask.moved(0, k));
  return Mask::united(layers);
}

void draw_praise(const Praise& p, Canvas& canvas, Fonts& fonts, int width = kWidth, int height = kHeight,
                 int size = 150) {
  TextStyle style;
  style.size = fonts.fit(p.word, {size, 0, Face::Bold}, width - 2 * (kRim + 40));
  style.outline = kBold;
  Mask face = arched(fonts, p.word, style);
  style.outline = kOutline;
  Mask outline = arched(fonts, p.word, style);
  style.outline = kRim;
  Mask rim = arched(fonts, p.word, style);

  // Centre the lettering with its pressed-out depth, a little above the middle for the shadow.
  PixelRect ink = face.ink();
  int dx = int(std::lround(width * 0.5f - (float(ink.x) + float(ink.w) * 0.5f)));
  int dy = int(std::lround(height * 0.5f - 6.f - (float(ink.y) + float(ink.h + kDepth) * 0.5f)));
  face = face.moved(dx, dy);
  outline = outline.moved(dx, dy);
  rim = rim.moved(dx, dy);
  ink = face.ink();

  Mask rim_stack = stacked(rim, 0, kDepth);
  canvas.fill(rim_stack.moved(0, 8).blurred(7), rgb(0x3D2C5C, 0.32f));
  Vec2 top{0, float(ink.y - kRim)}, bottom{0, float(ink.y + ink.h + kRim + kDepth)};
  canvas.fill(rim_stack, Paint::linear(top, bottom, {{0, kWhite}, {1, rgb(0xF1E6FF)}}));
  canvas.fill(stacked(outline, 1, kDepth), darker(p.outline, 0.25f));
  canvas.fill(outline, p.outline);
  Vec2 face_top{0, float(ink.y)}, face_bottom{0, float(ink.y + ink.h)};
  canvas.fill(face, Paint::linear(face_top, face_bottom, {{0, p.face_top}, {1, p.face_bottom}}));
  canvas.fill(
      face,
      Paint::linear(face_top, face_top + Vec2{0, float(ink.h) * 0.5f},
                    {{0, with_alpha(kWhite, 0.6f)}, {0.85f, with_alpha(kWhite, 0.1f)}, {1, with_alpha(kWhite, 0)}}));

  Pen pen(canvas);
  float left = float(ink.x - kRim), right = float(ink.x + ink.w + kRim);
  sparkle(pen, {left - 6, float(ink.y) + 4}, 24, kWhite);
  sparkle(pen, {left + 18, float(ink.y) - 30}, 14, p.face_top);
  sparkle(pen, {right + 8, float(ink.y + ink.h) - 10}, 20, kWhite);
  sparkle(pen, {right - 14, float(ink.y) - 28}, 16, p.face_top);
}

// The menu's title: the game's name in the same candy lettering, larger, with pop-it bubbles
// scattered around it.
constexpr int kTitleWidth = 960;
constexpr int kTitleHeight = 380;
const Praise kTitle{"Poptoy", rgb(0xFFC2E4), rgb(0xF0509A), rgb(0x8E2A8C)};

void draw_title(Canvas& canvas, Fonts& fonts) {
  Pen pen(canvas);
  const Color dots[] = {palette::kSky,      palette::kLemon,  palette::kMint,
                        palette::kLavender, palette::kOrange, palette::kPink};
  const Vec2 at[] = {{70, 90}, {890, 110}, {120, 300}, {860, 300}, {40, 200}, {930, 210}};
  const float r[] = {34, 30, 24, 36, 18, 20};
  for (int i = 0; i < 6; ++i) bubble(pen, at[i], r[i], dots[i]);
  draw_praise(kTitle, canvas, fonts, kTitleWidth, kTitleHeight, 220);
}

// The gallery's title art, written in word by word: "Pick a toy!" at one letter size.
struct TitleWord {
  Praise look;
  int width;
};
const TitleWord kTitleWords[] = {
    {{"Pick", rgb(0xFFC2E4), rgb(0xF0509A), rgb(0xA3195B)}, 400},
    {{"a", rgb(0xFFE66E), rgb(0xFF963C), rgb(0xC2410C)}, 220},
    {{"toy!", rgb(0xB4E8FF), rgb(0x3A8EF0), rgb(0x1F4FB0)}, 400},
};
constexpr int kWordHeight = 240;
constexpr int kWordLetters = 120;

}  // namespace

std::vector<Picture> title_pictures() {
  return {{"UI/title.png", kTitleWidth, kTitleHeight, [](Canvas& canvas, Fonts& fonts) { draw_title(canvas, fonts); }}};
}

std::vector<Picture> gallery_title_pictures() {
  std::vector<Picture> out;
  int k = 0;
  for (const TitleWord& w : kTitleWords)
    out.push_back({"Title/" + std::to_string(k++) + ".png", w.width, kWordHeight, [&w](Canvas& canvas, Fonts& fonts) {
                     draw_praise(w.look, canvas, fonts, w.width, kWordHeight, kWordLetters);
                   }});
  return out;
}

std::vector<Picture> praise_pictures() {
  std::vector<Picture> out;
  int k = 0;
  for (const Praise& p : kPraise)
    out.push_back({"Praise/" + std::to_string(k++) + ".png", kWidth, kHeight,
                   [&p](Canvas& canvas, Fonts& fonts) { draw_praise(p, canvas, fonts); }});
  return out;
}

}  // namespace icongen
