#include "social/Sharing.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/services/app_info.h"
#include "platform/services/data_folder.h"
#include "platform/services/screen_capture.h"
#include "social/MostUsedMethod.h"

namespace fs = std::filesystem;

namespace {

// The packages a Facebook share may go to, in the order they are tried.
constexpr const char* kFacebookPackages[] = {"com.facebook.orca", "com.facebook.katana", "com.example.facebook",
                                             "com.facebook.android"};

// The sprite's own part of its texture, as PNG bytes.
std::vector<uint8_t> EncodeSprite(const engine::Sprite& sprite) {
  const engine::Texture& tex = *sprite.texture;
  const int x0 = static_cast<int>(sprite.rect.x), y0 = static_cast<int>(sprite.rect.y);
  const int w = static_cast<int>(sprite.rect.z), h = static_cast<int>(sprite.rect.w);
  if (x0 == 0 && y0 == 0 && w == tex.width() && h == tex.height()) return tex.encode_png();
  if (w <= 0 || h <= 0) return {};
  std::vector<uint8_t> part(static_cast<size_t>(w) * h * 4);
  const auto& all = tex.pixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      if (sx < 0 || sy < 0 || sx >= tex.width() || sy >= tex.height()) continue;
      const size_t from = (static_cast<size_t>(sy) * tex.width() + sx) * 4;
      const size_t to = (static_cast<size_t>(y) * w + x) * 4;
      for (int c = 0; c < 4; ++c) part[to + c] = all[from + c];
    }
  }
  return engine::Texture::from_pixels(w, h, std::move(part))->encode_png();
}

}  // namespace

void Sharing::start() { sharing = this; }

fs::path Sharing::DataFolder() const { return world().service<engine::DataFolder>()->path(); }

engine::ShareCallback Sharing::Callback() {
  // The answer may come after this component is gone (a scene change while the sheet is up).
  return [self = engine::Ref<Sharing>(this)](engine::ShareResult result, const std::string& target) {
    if (Sharing* s = self.get()) s->ShareCallBack(result, target);
  };
}

void Sharing::ShareScreenshotWithText(std::shared_ptr<engine::Sprite> texture, bool isFB) {
  url = MostUsedMethod::Instance(world()).getRateUsLink();
  const fs::path folder = DataFolder();
  if (folder.empty()) {
    world().log().error("sharing: this run has no data folder to share from");
    return;
  }
  const fs::path path = folder / ScreenshotName;
  std::error_code ec;
  if (fs::exists(path, ec)) fs::remove(path, ec);
  if (ec) world().log().error("sharing: cannot remove " + path.string() + ": " + ec.message());

  if (!texture || !texture->texture) {
    // The screen as it is at the end of this frame; the sheet waits for the file.
    start_routine(CaptureAtEndOfFrame(ScreenshotName));
  } else {
    const std::vector<uint8_t> png = EncodeSprite(*texture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) world().log().error("sharing: cannot write " + path.string());
  }
  start_routine(isFB ? DelayedFacebookShare(path) : delayedShare(path));
}

engine::Routine Sharing::CaptureAtEndOfFrame(std::string name) {
  co_await engine::end_of_frame();
  world().service<engine::ScreenCapture>()->capture_to_data_folder(name);
}

engine::Routine Sharing::delayedShare(fs::path path) {
  // No limit: a file that never comes keeps this waiting until the component goes.
  while (!fs::exists(path)) co_await engine::wait_seconds(kFileWaitSeconds);
  engine::ShareSheet* sheet = world().service<engine::ShareSheet>();
  engine::ShareRequest request;
  request.files = {path};
  request.subject = world().service<engine::AppInfo>()->product_name;
  request.text = "Explore and release your Inner artist as did I\n" + url + "\n";
  sheet->share(std::move(request), Callback());
}

engine::Routine Sharing::DelayedFacebookShare(fs::path path) {
  while (!fs::exists(path)) co_await engine::wait_seconds(kFileWaitSeconds);
  auto* sheet = world().service<engine::ShareSheet>();
  const char* found = nullptr;
  for (const char* package : kFacebookPackages) {
    if (sheet->target_exists(package)) {
      found = package;
      break;
    }
  }
  if (!found) {
    world().log().debug("Facebook Isn't installed at this device !");
    co_return;
  }
  // The share goes to the Facebook app that was found: naming one that is not there would
  // leave the sheet with nowhere to send it.
  engine::ShareRequest request;
  request.files = {path};
  request.targets = {found};
  sheet->share(std::move(request), Callback());
}

void Sharing::ShareCallBack(engine::ShareResult shareResult, const std::string&) {
  if (shareResult != engine::ShareResult::Shared) return;
  if (!AppShared) return;
  // Cleared before the call: a reward that shares again sets its own.
  IsShared pending = std::move(AppShared);
  AppShared = nullptr;
  pending();
}

std::string Sharing::TimeStampedName(engine::DateTime t, const std::string& name) {
  const engine::CivilTime c = t.civil();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d_%02d.%02d.%02d", c.day, c.month, c.year, c.hour, c.minute,
                c.second);
  return std::string(stamp) + "_" + name;
}

void Sharing::Screenshot() { start_routine(GetScreenshot()); }

engine::Routine Sharing::GetScreenshot() {
  // The frame has to be drawn in full first.
  co_await engine::end_of_frame();
  Save_Screenshot(TimeStampedName(world().now(), ScreenshotName));
}

void Sharing::Save_Screenshot(const std::string& name) {
  const fs::path folder = DataFolder();
  if (folder.empty()) {
    world().log().error("sharing: this run has no data folder to share from");
    return;
  }
  // Two screenshots in the same second share a name; the later one overwrites the first.
  world().service<engine::ScreenCapture>()->capture_to_data_folder(name);
  start_routine(DelayedShare_Image(folder / name));
}

engine::Routine Sharing::DelayedShare_Image(fs::path path) {
  while (!fs::exists(path)) co_await engine::wait_seconds(kFileWaitSeconds);
  NativeShare_Image(path);
}

void Sharing::NativeShare_Image(const fs::path& screenShotPath) {
  engine::ShareSheet* sheet = world().service<engine::ShareSheet>();
  engine::ShareRequest request;
  request.files = {screenShotPath};
  request.subject = "Subject goes here";
  request.text = "Hello world!";
  sheet->share(std::move(request), nullptr);
}

void Sharing::Clear_SavedScreenShots() {
  const fs::path folder = DataFolder();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::error_code kind;
    if (p.extension() == ".png" && it->is_regular_file(kind)) {
      std::error_code gone;
      fs::remove(p, gone);
      if (gone) world().log().error("sharing: cannot remove " + p.string() + ": " + gone.message());
    }
  }
  if (ec) world().log().error("sharing: cannot read " + folder.string() + ": " + ec.message());
}
