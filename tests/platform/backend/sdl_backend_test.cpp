// The SDL backend offscreen: a lit sphere with a blend shape and a UI over it render into real
// pixels (the pictures land in the build folder's screenshots/ for people to look at), and SDL's
// events reach the input system as the game expects them.
#include "platform/backend/sdl/sdl_backend.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_fonts.h"
#include "platform/backend/sdl/ui_painter.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/input/pointer_handler.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/build_paths.h"
#include "support/no_threads.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

fs::path screenshot_dir() {
  fs::path dir = BinaryDir() / "screenshots";
  fs::create_directories(dir);
  return dir;
}

std::string log_text(const engine::Log& log) {
  std::string all;
  for (const auto& line : log.all()) all += "  " + line.text + "\n";
  return all;
}

// A sphere whose blend shape presses a dimple into the side facing the camera, the way a bubble
// goes in under a finger.
std::shared_ptr<engine::Mesh> bubble_mesh() {
  auto mesh = std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 32, 48));
  engine::Mesh pressed(*mesh);
  for (auto& p : pressed.positions) {
    const float t = std::clamp((p.z - 0.35f) / 0.65f, 0.0f, 1.0f);
    p.z -= 0.8f * t * t * (3.0f - 2.0f * t) * p.z;
  }
  pressed.recalculate_normals();
  mesh->morph_positions.resize(mesh->vertex_count());
  mesh->morph_normals.resize(mesh->vertex_count());
  for (size_t i = 0; i < mesh->vertex_count(); ++i) {
    mesh->morph_positions[i] = pressed.positions[i] - mesh->positions[i];
    mesh->morph_normals[i] = pressed.normals[i] - mesh->normals[i];
  }
  mesh->recalculate_bounds();
  return mesh;
}

// RGBA8 pixels of a w x h picture, top row first, each the colour `at(x, y)` gives.
template <typename At>
std::vector<uint8_t> paint(int w, int h, At at) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::array<uint8_t, 4> c = at(x, y);
      std::memcpy(&px[(static_cast<size_t>(y) * w + x) * 4], c.data(), 4);
    }
  }
  return px;
}

float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.log().set_echo(false);
    ASSERT_TRUE(backend.open({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight}))
        << "no OpenGL ES 3 context could be made offscreen (Mesa's EGL and llvmpipe are needed: "
           "libegl-mesa0, libgl1-mesa-dri). The log says:\n"
        << log_text(world.log());
    world.provide<engine::InputSystem>(&input);
    world.set_hooks(&backend);
  }

  // The play scene's rig: key light from the upper left, cool fill from the right, ambient.
  void build_toy() {
    engine::Object& key = world.create_object("Key Light");
    key.set_local_euler({-35.0f, -30.0f, 0.0f});
    key.add_component<engine::Light>(engine::LightKind::Directional, glm::vec3(1.0f, 0.97f, 0.92f), 1.05f);
    engine::Object& fill = world.create_object("Fill Light");
    fill.set_local_euler({-10.0f, 45.0f, 0.0f});
    fill.add_component<engine::Light>(engine::LightKind::Directional, glm::vec3(0.85f, 0.9f, 1.0f), 0.45f);
    world.create_object("Ambient").add_component<engine::Light>(engine::LightKind::Ambient,
                                                                glm::vec3(0.42f, 0.4f, 0.48f));
    engine::Object& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position({0.0f, 0.0f, 6.2f});
    cam.add_component<engine::Camera>().clear_color = {0.98f, 0.91f, 0.93f, 1.0f};

    engine::Object& ball = world.create_object("Bubble");
    bubble = &ball.add_component<engine::SkinnedMeshRenderer>();
    bubble->mesh = bubble_mesh();
    auto pink = std::make_shared<engine::Material>();
    pink->color = {0.95f, 0.45f, 0.62f, 1.0f};
    bubble->materials = {pink};
  }

  std::shared_ptr<engine::Texture> shot(const std::string& name) {
    const fs::path png = screenshot_dir() / name;
    const std::string error = backend.screenshot(png);
    EXPECT_EQ(error, "");
    auto tex = engine::Texture::load(png, &world.log());
    EXPECT_NE(tex, nullptr) << png;
    return tex;
  }

  // A canvas with one rounded panel on it, nothing in 3D: a flat frame.
  engine::Image& flat_panel() {
    engine::Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    engine::Object& panel = canvas.create_child("Panel");
    panel.add_component<engine::UiRect>(glm::vec2(700.0f, 220.0f));
    auto& image = panel.add_component<engine::Image>();
    image.shape = engine::ImageShape::RoundedRect;
    image.corner_radius = 60.0f;
    return image;
  }

  // A main camera clearing to `clear`, and a canvas over it for pictures.
  engine::Object& picture_stage(glm::vec4 clear) {
    engine::Object& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.add_component<engine::Camera>().clear_color = clear;
    engine::Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    return canvas;
  }

  // A rounded box of `color` on `canvas`, `size` reference pixels at `at`.
  engine::Image& rounded_box(engine::Object& canvas, const char* name, glm::vec2 at, glm::vec2 size, glm::vec4 color,
                             float radius) {
    engine::Object& o = canvas.create_child(name);
    o.set_local_position(glm::vec3(at, 0.0f));
    o.add_component<engine::UiRect>(size);
    auto& img = o.add_component<engine::Image>();
    img.shape = engine::ImageShape::RoundedRect;
    img.corner_radius = radius;
    img.color = color;
    return img;
  }

  // How many pixels of the kept frame differ from the frame that a renderer of its own draws
  // whole from the world as it is (with everything that opaque quads hide, or without).
  int pixels_unlike_a_whole_frame(engine::sdl::UiPainter& painter, bool leave_out_hidden) {
    auto kept = backend.renderer().capture();
    engine::GlesRenderer whole(
        world.log(),
        {.msaa_samples = backend.renderer().msaa_samples(), .presents = false, .leave_out_hidden = leave_out_hidden});
    EXPECT_TRUE(whole.init());
    engine::DrawList list;
    const auto mapping = engine::ScreenMapping::for_window(kWidth, kHeight);
    painter.paint(world, mapping, list);
    whole.render(world, mapping, &list);
    auto fresh = whole.capture();
    if (!kept || !fresh) return -1;
    int differ = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) differ += kept->get_pixel(x, y) != fresh->get_pixel(x, y);
    }
    return differ;
  }

  void frame() { world.frame(engine::Time::to_nanos(1.0 / 60.0)); }
  // Queues events as the system would and runs the frame whose input step pumps them.
  void push(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
    frame();
  }

  engine::World world;
  engine::InputSystem input{world, {kWidth, kHeight}};
  engine::sdl::SdlBackend backend{world, input};
  engine::SkinnedMeshRenderer* bubble = nullptr;
};

TEST_F(SdlBackendTest, LitSphereWithBlendShapeAndUiRendersOffscreen) {
  build_toy();
  frame();
  auto rest = shot("sphere_rest.png");
  ASSERT_TRUE(rest);
  ASSERT_EQ(rest->width(), kWidth);
  ASSERT_EQ(rest->height(), kHeight);

  const glm::vec4 background = rest->get_pixel(20, kHeight / 2);
  const glm::vec4 centre = rest->get_pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(glm::length(glm::vec3(centre - background)), 0.15f) << "the sphere does not show";
  // Pink, not black or washed out: red leads, and the surface is neither dark nor white.
  EXPECT_GT(centre.r, centre.g + 0.15f);
  EXPECT_GT(luminance(centre), 0.3f);
  EXPECT_LT(luminance(centre), 0.95f);
  // Shaded, not flat: the side towards the key light (upper left) is brighter than the far one.
  const int r = 120;  // about 0.7 of the sphere's radius on screen
  const glm::vec4 lit = rest->get_pixel(kWidth / 2 - r * 7 / 10, kHeight / 2 - r * 7 / 10);
  const glm::vec4 shade = rest->get_pixel(kWidth / 2 + r * 7 / 10, kHeight / 2 + r * 7 / 10);
  EXPECT_GT(luminance(lit), luminance(shade) + 0.05f);

  bubble->set_blend_shape_weight(0, 100.0f);
  frame();
  auto pressed = shot("sphere_pressed.png");
  ASSERT_TRUE(pressed);
  int changed = 0;
  for (int y = kHeight / 2 - r; y < kHeight / 2 + r; y += 2) {
    for (int x = kWidth / 2 - r; x < kWidth / 2 + r; x += 2) {
      if (glm::length(glm::vec3(pressed->get_pixel(x, y) - rest->get_pixel(x, y))) > 0.04f) ++changed;
    }
  }
  EXPECT_GT(changed, r * r / 4) << "the blend shape changed too few pixels";

  // The UI on top: a white rounded panel and a dark label across the sphere's centre.
  engine::Object& canvas = world.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  engine::Object& panel = canvas.create_child("Panel");
  panel.set_local_position({0.0f, -500.0f, 0.0f});
  panel.add_component<engine::UiRect>(glm::vec2(700.0f, 220.0f));
  auto& image = panel.add_component<engine::Image>();
  image.color = {0.3f, 0.75f, 0.95f, 1.0f};
  image.shape = engine::ImageShape::RoundedRect;
  image.corner_radius = 60.0f;
  engine::Object& label = canvas.create_child("Label");
  label.add_component<engine::UiRect>(glm::vec2(900.0f, 200.0f));
  auto& text = label.add_component<engine::Text>("Poptoy", 160.0f);
  text.color = {0.15f, 0.1f, 0.3f, 1.0f};
  text.bold = true;
  frame();
  auto ui = shot("sphere_ui.png");
  ASSERT_TRUE(ui);
  // Canvas y -500 is a quarter of the window below the centre at this size.
  const glm::vec4 panel_px = ui->get_pixel(kWidth / 2, kHeight / 2 + 250);
  EXPECT_NEAR(panel_px.r, 0.3f, 0.02f);
  EXPECT_NEAR(panel_px.b, 0.95f, 0.02f);
  int ink = 0;
  for (int x = kWidth / 2 - 200; x < kWidth / 2 + 200; ++x) {
    if (luminance(ui->get_pixel(x, kHeight / 2)) < 0.2f) ++ink;
  }
  EXPECT_GT(ink, 20) << "the label drew no dark strokes across the sphere";
}

// Multisampling (the default) only softens the silhouette: against the same frame drawn without
// it, the background and the sphere's inside stay as they are, and along the outline pixels take
// blends of the two that the plain frame has nowhere near them. A resolve that kept one sample
// would only move the steps; one that lost samples or drew nothing would change the inside or
// everything.
TEST_F(SdlBackendTest, MultisamplingSoftensOnlyTheOutline) {
  build_toy();
  ASSERT_GT(backend.renderer().msaa_samples(), 0);
  frame();
  auto smooth = shot("msaa_on.png");
  ASSERT_TRUE(backend.open({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight, .msaa = 0}));
  frame();
  auto plain = shot("msaa_off.png");
  ASSERT_TRUE(smooth && plain);
  const glm::vec2 centre(kWidth / 2.0f, kHeight / 2.0f);
  const float radius = 215.5f;  // the sphere's outline on screen
  const glm::vec4 background = plain->get_pixel(20, kHeight / 2);
  auto near = [](const glm::vec4& a, const glm::vec4& b) { return glm::length(glm::vec3(a - b)) < 0.03f; };
  int differ = 0, far_differ = 0, blends = 0;
  for (int y = 1; y < kHeight - 1; ++y) {
    for (int x = 1; x < kWidth - 1; ++x) {
      const glm::vec4 s = smooth->get_pixel(x, y);
      if (near(s, plain->get_pixel(x, y))) continue;
      ++differ;
      if (std::abs(glm::length(glm::vec2(x, y) + 0.5f - centre) - radius) > 12.0f) ++far_differ;
      bool seen = near(s, background);
      for (int dy = -1; dy <= 1 && !seen; ++dy) {
        for (int dx = -1; dx <= 1 && !seen; ++dx) seen = near(s, plain->get_pixel(x + dx, y + dy));
      }
      if (!seen) ++blends;
    }
  }
  EXPECT_LT(differ, 4000) << "multisampling changed far more than the outline";
  EXPECT_EQ(far_differ, 0) << "multisampling changed pixels away from the outline";
  EXPECT_GT(blends, 300) << "the outline shows no blended pixels";
}

// A frame of pictures and text only is drawn without multisampling, so it is the same pixels as
// without it; the first frame with a mesh afterwards is multisampled as if it had been the first.
TEST_F(SdlBackendTest, FlatFramesSkipMultisamplingUntilAMeshAppears) {
  auto take = [this](int msaa, bool flat_first, const std::string& name) {
    world.destroy_all();
    EXPECT_TRUE(
        backend.open({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight, .msaa = msaa}));
    flat_panel().object().parent()->create_child("Label").add_component<engine::Text>("Poptoy", 160.0f);
    frame();
    std::shared_ptr<engine::Texture> flat = flat_first ? shot(name + "_flat.png") : nullptr;
    build_toy();
    frame();
    return std::pair{flat, shot(name + ".png")};
  };
  auto [flat4, deep4] = take(4, true, "msaa_after_flat");
  auto [unused, fresh4] = take(4, false, "msaa_fresh");
  auto [flat0, deep0] = take(0, true, "msaa_none_after_flat");
  ASSERT_TRUE(flat4 && flat0 && deep4 && fresh4 && deep0);
  EXPECT_EQ(flat4->pixels(), flat0->pixels()) << "a flat frame was drawn multisampled";
  EXPECT_EQ(deep4->pixels(), fresh4->pixels()) << "after a flat frame the mesh was not multisampled";
  EXPECT_NE(deep4->pixels(), deep0->pixels());
}

// Flat frames build what the first frame in 3D needs, a step a frame from the 30th on: none of
// it shows in them, and the first frame in 3D after them is the one it would have been.
TEST_F(SdlBackendTest, FlatFramesPrepareTheFirstFrameIn3DUnseen) {
  auto take = [this](int flat_frames, const std::string& name) {
    world.destroy_all();
    EXPECT_TRUE(backend.open({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight, .msaa = 4}));
    engine::Image& image = flat_panel();
    // A frame that changes is drawn (an unchanged one is not), and only drawn frames prepare.
    for (int i = 0; i < flat_frames; ++i) {
      image.color = i % 2 ? glm::vec4(1.0f) : glm::vec4(0.9f, 0.9f, 1.0f, 1.0f);
      frame();
    }
    image.color = glm::vec4(1.0f, 0.8f, 0.9f, 1.0f);
    frame();
    std::shared_ptr<engine::Texture> flat = shot(name + "_flat.png");
    const bool ready = backend.renderer().ready_for_3d();
    build_toy();
    frame();
    return std::tuple{flat, shot(name + ".png"), ready};
  };
  auto [flat_early, deep_early, ready_early] = take(1, "prepared_not");
  auto [flat_late, deep_late, ready_late] = take(40, "prepared");
  ASSERT_TRUE(flat_early && deep_early && flat_late && deep_late);
  EXPECT_FALSE(ready_early);
  ASSERT_TRUE(ready_late) << "40 flat frames prepared nothing";
  EXPECT_EQ(flat_late->pixels(), flat_early->pixels()) << "the preparing draws showed";
  EXPECT_EQ(deep_late->pixels(), deep_early->pixels());
}

// A panel that paints the whole window opaquely hides everything drawn before it: neither the
// toy nor the quads under it are drawn. A panel that lets anything through hides nothing.
TEST_F(SdlBackendTest, AWholeWindowPanelHidesWhatIsUnderIt) {
  struct Case {
    const char* what;
    float alpha, radius;
    glm::vec2 size;
    bool covers;
  };
  const Case cases[] = {
      {"opaque over the whole window", 1.0f, -1.0f, {1080, 1920}, true},
      {"nearly opaque", 0.98f, -1.0f, {1080, 1920}, false},
      {"with rounded corners", 1.0f, 40.0f, {1080, 1920}, false},
      {"a pixel short at the top and the bottom", 1.0f, -1.0f, {1080, 1916}, false},
  };
  const glm::vec4 lilac(0.42f, 0.44f, 0.68f, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.destroy_all();
    build_toy();
    engine::Image& under = flat_panel();
    engine::Object& cover = under.object().parent()->create_child("Cover");
    cover.add_component<engine::UiRect>(c.size);
    auto& image = cover.add_component<engine::Image>();
    image.color = glm::vec4(glm::vec3(lilac), c.alpha);
    image.shape = c.radius < 0 ? engine::ImageShape::None : engine::ImageShape::RoundedRect;
    image.corner_radius = std::max(c.radius, 0.0f);
    frame();
    const engine::RenderStats& stats = backend.renderer().stats();
    auto frame_shot = shot("cover.png");
    ASSERT_TRUE(frame_shot);
    EXPECT_EQ(stats.draw_calls == 1, c.covers) << stats.draw_calls << " draws";
    EXPECT_EQ(stats.instances == 0, c.covers);
    // The toy in the middle shows through, or not.
    const glm::vec4 middle = frame_shot->get_pixel(kWidth / 2, kHeight / 2 + 150);
    EXPECT_EQ(glm::all(glm::lessThan(glm::abs(middle - lilac), glm::vec4(0.01f))), c.covers || c.alpha > 0.99f)
        << middle.r << " " << middle.g << " " << middle.b;
  }
}

// What a window shows is the kept frame as it is: present() copies it into the window's buffer
// pixel for pixel (by a blit, or by a draw on software rasterizers).
TEST_F(SdlBackendTest, PresentCopiesTheKeptFrameExactly) {
  build_toy();
  frame();
  engine::GlesRenderer& renderer = backend.renderer();
  auto kept = renderer.capture();
  ASSERT_TRUE(kept);
  renderer.present();
  std::vector<uint8_t> shown(static_cast<size_t>(kWidth) * kHeight * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* s = &shown[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
      const uint8_t* k = &kept->pixels()[(static_cast<size_t>(y) * kWidth + x) * 4];
      if (s[0] != k[0] || s[1] != k[1] || s[2] != k[2]) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A picture from a file drawn much smaller than it is reads its mipmaps (made here or by the
// driver): it shows the average of its pixels, and an odd, oblong size still gets every level
// (a missing one leaves the texture incomplete, which samples black).
TEST_F(SdlBackendTest, PicturesDrawnSmallShowTheirAverage) {
  constexpr int kW = 45, kH = 23;
  std::vector<uint8_t> checker = paint(kW, kH, [](int x, int y) {
    const bool odd = (x + y) % 2 != 0;
    return std::array<uint8_t, 4>{uint8_t(odd ? 240 : 40), uint8_t(odd ? 40 : 200), 120, 255};
  });
  const fs::path png = screenshot_dir() / "mipmap_source.png";
  ASSERT_TRUE(engine::Texture::from_pixels(kW, kH, std::move(checker))->write_png(png, &world.log()));
  auto picture = engine::Texture::load(png, &world.log());
  ASSERT_TRUE(picture);

  engine::Object& canvas = picture_stage({0.0f, 0.0f, 1.0f, 1.0f});
  engine::Object& small = canvas.create_child("Small");
  small.add_component<engine::UiRect>(glm::vec2(kW * 2 / 3, kH * 2 / 3));  // a third of the size on screen
  small.add_component<engine::Image>().sprite = engine::Sprite::from_texture(picture);
  frame();
  auto shown = shot("mipmaps.png");
  ASSERT_TRUE(shown);
  const glm::vec4 c = shown->get_pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(c.r, 140.0f / 255.0f, 0.08f);
  EXPECT_NEAR(c.g, 120.0f / 255.0f, 0.08f);
  EXPECT_NEAR(c.b, 120.0f / 255.0f, 0.04f);
}

// Pictures of any size, from a file or made in memory (text), drawn many times larger than they
// are, show their edge columns and rows right up to their edges: a copy that a software rasterizer
// pads to other sides repeats those, at every level.
TEST_F(SdlBackendTest, PicturesDrawnLargeKeepTheirEdges) {
  constexpr int kW = 5, kH = 3;
  // Red down the right, blue along the bottom, green inside.
  const std::vector<uint8_t> px = paint(kW, kH, [](int x, int y) {
    const bool right = x == kW - 1, bottom = y == kH - 1;
    return std::array<uint8_t, 4>{uint8_t(right ? 230 : 20), uint8_t(!right && !bottom ? 200 : 20),
                                  uint8_t(bottom && !right ? 230 : 20), 255};
  });
  const fs::path png = screenshot_dir() / "edges_source.png";
  ASSERT_TRUE(engine::Texture::from_pixels(kW, kH, px)->write_png(png, &world.log()));
  engine::Object& canvas = picture_stage({1.0f, 1.0f, 1.0f, 1.0f});
  engine::Object& big = canvas.create_child("Big");
  big.add_component<engine::UiRect>(glm::vec2(kW * 80, kH * 80));  // 40 window pixels a texel
  auto& image = big.add_component<engine::Image>();
  const std::pair<const char*, std::shared_ptr<engine::Texture>> pictures[] = {
      {"from a file", engine::Texture::load(png, &world.log())},
      {"made in memory", engine::Texture::from_pixels(kW, kH, px)},
  };
  for (const auto& [what, picture] : pictures) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(picture);
    image.sprite = engine::Sprite::from_texture(picture);
    frame();
    auto shown = shot("edges.png");
    ASSERT_TRUE(shown);
    const int left = kWidth / 2 - kW * 20, top = kHeight / 2 - kH * 20;
    const glm::vec4 right = shown->get_pixel(left + kW * 40 - 2, top + 20);
    const glm::vec4 bottom = shown->get_pixel(kWidth / 2, top + kH * 40 - 2);
    EXPECT_NEAR(right.r, 230.0f / 255.0f, 0.02f);
    EXPECT_NEAR(right.g, 20.0f / 255.0f, 0.02f);
    EXPECT_NEAR(bottom.b, 230.0f / 255.0f, 0.02f);
    EXPECT_NEAR(bottom.g, 20.0f / 255.0f, 0.02f);
  }
}

// A camera with two clear colors paints the view with a wash from the top one to the bottom
// one, even, with no bands.
TEST_F(SdlBackendTest, ATwoColorClearIsAnEvenWash) {
  engine::Object& cam = world.create_object("Main Camera");
  cam.set_tag("MainCamera");
  auto& camera = cam.add_component<engine::Camera>();
  camera.clear_color = {1.0f, 0.8f, 0.9f, 1.0f};
  camera.clear_color_bottom = {0.6f, 0.7f, 1.0f, 1.0f};
  frame();
  auto shown = shot("wash.png");
  ASSERT_TRUE(shown);
  float last_red = 2.0f;
  for (int y = 0; y < kHeight; y += 8) {
    const glm::vec4 c = shown->get_pixel(kWidth / 2, y);
    const glm::vec4 want = glm::mix(camera.clear_color, camera.clear_color_bottom, (y + 0.5f) / kHeight);
    ASSERT_NEAR(c.r, want.r, 1.5f / 255.0f) << "row " << y;
    ASSERT_NEAR(c.g, want.g, 1.5f / 255.0f) << "row " << y;
    ASSERT_NEAR(c.b, want.b, 1.5f / 255.0f) << "row " << y;
    ASSERT_LE(c.r, last_red) << "row " << y;
    last_red = c.r;
  }
}

// Linked programs kept between starts: the first start stores them, the next uses them as they
// are, and a kept file that is damaged, foreign or refused only costs a log line and a fresh
// compile (after which the file is good again). The picture is the same either way.
TEST_F(SdlBackendTest, KeptProgramsAreReusedAndBadOnesReplaced) {
  const fs::path cache = BinaryDir() / "test_program_cache";
  fs::remove_all(cache);
  build_toy();
  // The toy's programs are read when its first frame is drawn.
  auto reopen = [&] {
    world.log().take();
    EXPECT_TRUE(backend.open(
        {.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight, .program_cache = cache}));
    frame();
  };
  auto mentions_cache = [&] {
    for (const auto& line : world.log().take()) {
      if (line.text.find(".program") != std::string::npos) return line.text;
    }
    return std::string();
  };
  reopen();
  auto reference = shot("program_cache.png");
  ASSERT_TRUE(reference);
  const fs::path mesh = cache / "mesh.program";
  ASSERT_TRUE(fs::exists(mesh));
  std::string good;
  {
    std::ifstream in(mesh, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(good.size(), 32u);
  const auto stored = fs::last_write_time(mesh);
  reopen();
  EXPECT_EQ(mentions_cache(), "");
  EXPECT_EQ(fs::last_write_time(mesh), stored) << "a good kept program was compiled again";

  std::string foreign = good, refused = good;
  foreign[9] ^= 0x5a;  // the key: other sources or driver
  for (size_t i = 32; i < refused.size(); ++i) refused[i] = static_cast<char>(i * 7);  // the body
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {{"empty", ""},
             {"not ours", "hello, this is some other file of a decent length......"},
             {"cut short", good.substr(0, good.size() / 2)},
             {"too long", good + "xx"},
             {"foreign", foreign},
             {"refused by the driver", refused}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    std::ofstream(mesh, std::ios::binary | std::ios::trunc) << b.bytes;
    reopen();
    EXPECT_NE(mentions_cache(), "") << "no log line for a bad kept program";
    auto picture = shot("program_cache.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels(), reference->pixels());
    reopen();
    EXPECT_EQ(mentions_cache(), "") << "the bad file was not replaced by a good one";
  }

  // A cache folder that cannot be made: the programs compile and the game goes on.
  fs::remove_all(cache);
  std::ofstream(cache) << "a file in the way";
  reopen();
  auto picture = shot("program_cache.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixels(), reference->pixels());
  fs::remove_all(cache);
}

TEST_F(SdlBackendTest, ScreenshotBeforeAnyFrameDrawsOneAndBadPathIsAnError) {
  build_toy();
  EXPECT_EQ(backend.screenshot(screenshot_dir() / "first.png"), "");
  EXPECT_TRUE(fs::exists(screenshot_dir() / "first.png"));
  const std::string error = backend.screenshot("/nonexistent-folder/x/frame.png");
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// SDL's events as the window would deliver them.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouse_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

TEST_F(SdlBackendTest, MousePressesOnlyWhileItsButtonIsHeld) {
  push({mouse_motion(100, 200)});
  EXPECT_FALSE(input.pointer_held()) << "a hovering mouse pressed";
  push({mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT)});
  EXPECT_FALSE(input.pointer_held());

  push({mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200), mouse_motion(300, 400)});
  ASSERT_TRUE(input.pointer_held());
  EXPECT_EQ(input.pointer_position(), glm::vec2(300.0f, 400.0f));
  push({mouse_button(SDL_MOUSEBUTTONUP, 300, 400)});
  EXPECT_FALSE(input.pointer_held());
}

// Circles its object about where it started, `step` radians a frame: a decoration's animation.
class Orbit : public engine::Component {
 public:
  float step = 0.05f;
  void update() override {
    if (++frame_ == 1) centre_ = object().local_position();
    const float a = step * static_cast<float>(frame_);
    object().set_local_position(centre_ + glm::vec3(0.3f * std::cos(a), 0.3f * std::sin(a), 0.0f));
  }

 private:
  int frame_ = 0;
  glm::vec3 centre_{0.0f};
};

// A little ball above the toy, a decoration that circles `step` radians a frame.
void OrbitingBall(engine::World& world, float step) {
  engine::Object& sparkle = world.create_object("Sparkle");
  sparkle.set_decoration(true);
  sparkle.set_local_position({-1.3f, 1.8f, 0.0f});
  sparkle.set_local_scale(glm::vec3(0.2f));
  auto& ball = sparkle.add_component<engine::MeshRenderer>();
  ball.mesh = std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 8, 12));
  ball.materials = {std::make_shared<engine::Material>()};
  ball.materials[0]->color = {0.58f, 0.84f, 1.0f, 1.0f};
  sparkle.add_component<Orbit>().step = step;
}

// Presses the bubble in the moment a touch lands on it.
class PressOnTouch : public engine::Component, public engine::PointerHandler {
 public:
  engine::SkinnedMeshRenderer* bubble = nullptr;
  void on_touch_down() override { bubble->set_blend_shape_weight(0, 100.0f); }
};

// Left untouched while only a decoration moves, the scene goes idle, and the frames drawn at
// the idle rate still show the decoration moving; the first touch ends the idle rate and its
// press is in the pixels of the frame that took it.
TEST_F(SdlBackendTest, AnIdleSceneKeepsItsDecorationsMovingAndDrawsTheFirstTouchAtOnce) {
  build_toy();
  bubble->object().add_component<engine::SphereCollider>(glm::vec3(0.0f), 1.0f);
  bubble->object().add_component<PressOnTouch>().bubble = bubble;
  OrbitingBall(world, 0.05f);

  // The backend's own rule (with a shorter quiet time), on a clock of the frames' steps.
  engine::sdl::IdleRate rate({.quiet_after = std::chrono::milliseconds(500)});
  engine::sdl::IdleRate::Clock::time_point now{};
  auto note = [&] {
    now += std::chrono::microseconds(16667);
    rate.frame(now, backend.renderer().fingerprint().activity, input.pointer_held());
  };
  auto differing = [](const engine::Texture& a, const engine::Texture& b, glm::ivec2 lo, glm::ivec2 hi) {
    int n = 0;
    for (int y = lo.y; y < hi.y; ++y) {
      for (int x = lo.x; x < hi.x; ++x) n += a.get_pixel(x, y) != b.get_pixel(x, y);
    }
    return n;
  };
  for (int i = 0; i < 40; ++i) {
    frame();
    note();
  }
  ASSERT_TRUE(rate.idle(now)) << "only the decoration moves, yet the scene never went idle";
  const uint64_t drawn = backend.renderer().frames_drawn();
  auto before = backend.renderer().capture();
  frame();
  note();
  auto idle = backend.renderer().capture();
  EXPECT_EQ(backend.renderer().frames_drawn(), drawn + 1) << "an idle frame was not drawn";
  EXPECT_GT(differing(*before, *idle, {0, 0}, {kWidth, kHeight}), 0) << "the decoration froze";
  EXPECT_TRUE(rate.idle(now));

  push({mouse_button(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2)});
  note();
  EXPECT_FALSE(rate.idle(now)) << "the touch did not bring the full rate back";
  auto touched = backend.renderer().capture();
  const glm::ivec2 centre(kWidth / 2, kHeight / 2);
  EXPECT_GT(differing(*idle, *touched, centre - 20, centre + 20), 200) << "the press is not in the touch's frame";
}

// Turns its object in place a little every frame: a decoration's animation in the UI.
class Spin : public engine::Component {
 public:
  void update() override { object().set_local_euler({0.0f, 0.0f, 7.0f * static_cast<float>(++frame_)}); }

 private:
  int frame_ = 0;
};

// A frame in 3D where only decorations moved (a little ball circling over the toy, a star
// turning in the UI) is drawn only around them, the toy kept; with and without multisampling
// it is pixel for pixel the frame a renderer of its own draws whole, a veil over the ball's way
// included (blended once, not twice where the parts meet).
TEST_F(SdlBackendTest, FramesWhereOnlyDecorationsMoveAreDrawnAroundThem) {
  engine::sdl::UiPainter painter(world.log());
  painter.text().set_faces(GameFonts());
  for (int msaa : {0, 4}) {
    SCOPED_TRACE(msaa);
    world.destroy_all();
    ASSERT_TRUE(
        backend.open({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight, .msaa = msaa}));
    build_toy();
    OrbitingBall(world, 0.8f);  // clear of where it was, frame after frame
    engine::Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    rounded_box(canvas, "Veil", {-100, 450}, {900, 700}, {1, 1, 1, 0.4f}, 30.0f);
    engine::Object& star = rounded_box(canvas, "Star", {380, -600}, {90, 90}, {1.0f, 0.8f, 0.3f, 1.0f}, 30.0f).object();
    star.set_decoration(true);
    star.add_component<Spin>();
    for (int i = 0; i < 3; ++i) frame();
    for (int i = 0; i < 3; ++i) {
      frame();
      const int pixels = backend.renderer().stats().pixels;
      EXPECT_GT(pixels, 0);
      EXPECT_LT(pixels, kWidth * kHeight / 4) << "the frame was drawn whole";
      EXPECT_EQ(pixels_unlike_a_whole_frame(painter, true), 0);
    }
  }
}

TEST_F(SdlBackendTest, FingersBecomePointersInWindowPixels) {
  input.set_multi_touch(true);
  push({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 91, 0.1f, 0.9f)});
  EXPECT_EQ(input.pointer_count(), 2u);
  EXPECT_EQ(input.pointer_position(), glm::vec2(kWidth * 0.5f, kHeight * 0.25f));

  push({finger(SDL_FINGERMOTION, 77, 0.75f, 0.5f), finger(SDL_FINGERUP, 91, 0.1f, 0.9f)});
  EXPECT_EQ(input.pointer_count(), 1u);
  EXPECT_EQ(input.pointer_position(), glm::vec2(kWidth * 0.75f, kHeight * 0.5f));

  // A new finger takes the freed id again, and a finger never seen going down is ignored.
  push({finger(SDL_FINGERDOWN, 12, 0.2f, 0.2f), finger(SDL_FINGERUP, 5, 0.0f, 0.0f)});
  EXPECT_EQ(input.pointer_count(), 2u);

  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push({lost});
  EXPECT_EQ(input.pointer_count(), 0u) << "losing focus leaves fingers down";
}

// Opening on the backend's own thread: frames run while it opens (their input steps do not wait
// for it), the first drawn frame waits for the context, and then everything works as usual.
TEST_F(SdlBackendTest, OpeningInTheBackgroundLetsFramesRunAndTheFirstDrawWait) {
  backend.open_in_background({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight});
  std::shared_future<void> ready = backend.sdl_ready();
  std::shared_future<void> shown = backend.first_frame_shown();
  build_toy();
  backend.input(world);  // pumps nothing while the window is being made
  EXPECT_EQ(shown.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  frame();
  EXPECT_EQ(ready.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(backend.is_open());
  EXPECT_EQ(shown.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the first frame is let out before the frame after it";
  frame();
  EXPECT_EQ(shown.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  auto shot_after = shot("background_open.png");
  ASSERT_TRUE(shot_after);
  EXPECT_NE(shot_after->get_pixel(kWidth / 2, kHeight / 2), shot_after->get_pixel(20, kHeight / 2))
      << "the sphere was not drawn";
}

// With no threads the window opens at once, and the first frame draws as a background open's.
TEST_F(SdlBackendTest, WithoutThreadsOpeningInTheBackgroundOpensAtOnce) {
  NoThreads no_threads;
  backend.open_in_background({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight});
  EXPECT_TRUE(backend.is_open());
  EXPECT_EQ(backend.sdl_ready().wait_for(std::chrono::seconds(0)), std::future_status::ready);
  build_toy();
  frame();
  frame();
  EXPECT_EQ(backend.first_frame_shown().wait_for(std::chrono::seconds(0)), std::future_status::ready);
  auto shot_after = shot("threadless_open.png");
  ASSERT_TRUE(shot_after);
  EXPECT_NE(shot_after->get_pixel(kWidth / 2, kHeight / 2), shot_after->get_pixel(20, kHeight / 2))
      << "the sphere was not drawn";
}

// Whoever waits for the first frame (the sound device) is let go when the backend closes
// without one, too.
TEST(SdlBackendFirstFrame, AFirstFrameThatNeverComesStillEndsTheWait) {
  engine::World world;
  world.log().set_echo(false);
  engine::InputSystem input{world, {kWidth, kHeight}};
  std::shared_future<void> shown;
  {
    engine::sdl::SdlBackend backend{world, input};
    backend.open_in_background({.fonts = GameFonts(), .offscreen = true, .width = kWidth, .height = kHeight});
    shown = backend.first_frame_shown();
    ASSERT_TRUE(backend.wait_open());
    EXPECT_EQ(shown.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  }
  EXPECT_EQ(shown.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

// A frame that would come out as the one kept is not drawn again; anything that changes the
// picture (a moved or pressed mesh, a UI color, painted texture pixels) draws a new one.
TEST_F(SdlBackendTest, OnlyFramesThatChangeAreDrawn) {
  build_toy();
  engine::Object& canvas = world.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  engine::Object& panel = canvas.create_child("Panel");
  panel.add_component<engine::UiRect>(glm::vec2(300.0f, 300.0f));
  auto& image = panel.add_component<engine::Image>();
  auto dots = engine::Texture::create(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) dots->set_pixel(x, y, glm::vec4(1.0f));
  }
  image.sprite = engine::Sprite::from_texture(dots, "dots");
  frame();
  const engine::GlesRenderer& r = backend.renderer();
  const uint64_t first = r.frames_drawn();
  frame();
  frame();
  EXPECT_EQ(r.frames_drawn(), first) << "an unchanged frame was drawn again";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"a moved mesh",
       [&] {
         bubble->object().set_local_position({0.2f, 0.0f, 0.0f});
       }},
      {"a pressed bubble", [&] { bubble->set_blend_shape_weight(0, 60.0f); }},
      {"a UI color",
       [&] {
         image.color = {0.2f, 0.6f, 0.9f, 1.0f};
       }},
      {"painted pixels",
       [&] {
         dots->set_pixel(1, 1, {1.0f, 0.0f, 0.0f, 1.0f});
         dots->apply();
       }},
  };
  for (const Change& c : changes) {
    const uint64_t before = r.frames_drawn();
    c.apply();
    frame();
    EXPECT_EQ(r.frames_drawn(), before + 1) << c.what << " did not draw a new frame";
    frame();
    EXPECT_EQ(r.frames_drawn(), before + 1) << c.what << ": the frame after it was drawn again";
  }
  // What is kept is still the current picture.
  auto kept = shot("unchanged_frames.png");
  ASSERT_TRUE(kept);
  const glm::vec4 corner = kept->get_pixel(kWidth / 2 + 50, kHeight / 2 + 50);  // a white dot, tinted
  EXPECT_NEAR(corner.r, 0.2f, 0.03f) << "the panel's new color";
  EXPECT_NEAR(corner.b, 0.9f, 0.03f) << "the panel's new color";
}

// A flat frame that follows another is drawn only where its quads changed, and what opaque
// cards and pictures hide under them is left out; whatever changed, the kept frame is pixel for
// pixel the frame that a renderer of its own draws whole, everything included, as the first
// frames of a run draw (plain shapes sampling white, the wash drawn).
TEST_F(SdlBackendTest, FlatFramesDrawnInPartAreTheWholeFrames) {
  engine::Object& canvas = picture_stage({0.98f, 0.91f, 0.93f, 1.0f});
  auto element = [&](const char* name, glm::vec2 at, glm::vec2 size, glm::vec4 color) -> engine::Image& {
    return rounded_box(canvas, name, at, size, color, 44.0f);
  };
  element("Wash", {0, 0}, {1000, 1400}, {1, 1, 1, 0.45f});
  engine::Image& card = element("Card", {-200, 300}, {400, 420}, {1, 1, 1, 1});
  card.shadow.color = {0.2f, 0.1f, 0.3f, 0.22f};
  card.shadow.softness = 28.0f;
  // A row of cards below it, each hiding some of the wash.
  for (int k = 0; k < 3; ++k) element("Row card", {-320.0f + 320.0f * k, -250.0f}, {260, 200}, {1, 1, 1, 1});
  // A picture in a see-through frame on the card, drawn smaller than it is (its mipmaps count).
  auto picture = engine::Texture::from_pixels(
      400, 400, paint(400, 400, [](int x, int y) -> std::array<uint8_t, 4> {
        const bool frame = std::min({x, y, 399 - x, 399 - y}) < 50;
        return {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 3), 128, static_cast<uint8_t>(frame ? 0 : 255)};
      }));
  engine::Image& photo = element("Photo", {-200, 320}, {240, 240}, {1, 1, 1, 1});
  photo.shape = engine::ImageShape::None;
  photo.sprite = engine::Sprite::from_texture(picture);
  engine::Image& dot = element("Dot", {200, -200}, {160, 160}, {0.95f, 0.45f, 0.62f, 0.8f});
  dot.shape = engine::ImageShape::Circle;
  engine::Object& label = canvas.create_child("Label");
  label.set_local_position({0, -600, 0});
  label.add_component<engine::UiRect>(glm::vec2(800, 120));
  auto& text = label.add_component<engine::Text>("Keep popping!", 64.0f);
  // Past the frames that start a run: from the 30th drawn frame on, plain shapes take the
  // program that samples no texture and the wash is copied from a picture of it, while the
  // fresh renderers below draw their single frame without either.
  for (int i = 0; i < 32; ++i) {
    dot.color.g = i % 2 ? 0.45f : 0.5f;
    frame();
  }

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"a dot moved over the card",
       [&] {
         dot.object().set_local_position({-150, 250, 0});
       }},
      {"the picture moved on the card",
       [&] {
         photo.object().set_local_position({-180, 300, 0});
       }},
      {"two changes far apart",
       [&] {
         dot.object().set_local_position({300, -560, 0});
         text.text = "Keep popping!";
       }},
      {"the card turned",
       [&] {
         card.object().set_local_euler({0, 0, 17});
       }},
      {"new text", [&] { text.text = "Pop!"; }},
      {"the card hidden", [&] { card.object().set_active(false); }},
      {"the card back and the dot gone",
       [&] {
         card.object().set_active(true);
         dot.object().set_active(false);
       }},
      {"a new color under the rest",
       [&] {
         canvas.child(0)->get_component<engine::Image>()->color = {0.6f, 0.9f, 1, 0.5f};
       }},
  };
  engine::sdl::UiPainter painter(world.log());
  painter.text().set_faces(GameFonts());
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    frame();
    EXPECT_EQ(pixels_unlike_a_whole_frame(painter, false), 0);
  }
}

TEST_F(SdlBackendTest, BackKeysAndQuit) {
  for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    push({key(sym)});
    EXPECT_TRUE(input.back_pressed_this_frame()) << SDL_GetKeyName(sym);
    frame();
    EXPECT_FALSE(input.back_pressed_this_frame());
  }
  push({key(SDLK_SPACE)});
  EXPECT_FALSE(input.back_pressed_this_frame());

  EXPECT_FALSE(backend.quit_requested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push({quit});
  EXPECT_TRUE(backend.quit_requested());
}

}  // namespace
