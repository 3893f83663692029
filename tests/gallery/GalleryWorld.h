// A headless run of the gallery for its tests: the play scene's world (fixed step, in-memory
// store, silent audio, recording services, a synthetic toy) with the gallery scene, a data
// folder for saved paintings, the web client, settings, a few pictures among the resources and
// an ad facade whose rewarded video is ready or not as the test says.
//
//   GalleryWorld t;
//   t.Open();                       // "Gallery" with the category list, pictures loaded
//   t.Tap(*t.CellOf(0));            // a finger on category 0's card
//   t.Raise(true);                  // a rewarded video reports its reward
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "ads/GoogleMobileAdsDemoScript.h"
#include "gallery/AdsManager.h"
#include "gallery/CellView.h"
#include "gallery/ListManager.h"
#include "gallery/SimpleDemo.h"
#include "gallery/Toast.h"
#include "gameplay/PlayWorld.h"
#include "platform/render/texture.h"
#include "platform/services/screen_capture.h"
#include "platform/services/web.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"
#include "scenes/AdsObjects.h"
#include "scenes/GalleryScene.h"
#include "scenes/UiKit.h"
#include "state/CrossPromotion.h"
#include "state/PrefKeys.h"

namespace gallery_test {

using play_test::fs::path;

class GalleryWorld : public play_test::PlayWorld {
 protected:
  GalleryWorld() {
    world.register_scene("Gallery", BuildGallery);
    world.register_scene("Home", [](engine::World&) {});
    GoogleMobileAdsDemoScript::VideoDone.clear();
    Ads_Script::current.reset();
    // The first models of category 0 have pictures; the rest are missing, as a broken install.
    for (int k = 0; k < 4; ++k) WritePicture(scratch / "Images" / "0" / (std::to_string(k) + ".png"), 8);
    for (int k = 0; k < 25; ++k) WritePicture(scratch / "ads" / (std::to_string(k) + "Ad.png"), 4);
  }
  ~GalleryWorld() override {
    // The objects go before the network they hold ads of.
    world.destroy_all();
    Ads_Script::current.reset();
    GoogleMobileAdsDemoScript::VideoDone.clear();
  }

  static void WritePicture(const path& file, int size) {
    play_test::fs::create_directories(file.parent_path());
    auto tex = engine::Texture::create(size, size);
    tex->set_pixel(0, 0, {1, 0, 0, 1});
    tex->write_png(file, nullptr);
  }

  // The run set up as the menu does (with the cross-promotion list), then "Gallery" in the mode
  // GlobalValues holds; runs until the pictures of an opened model list are in.
  void Open() {
    if (!Coin::Instance) {
      AddAdsObject(world);
      StartRun(false);
      step();
      if (video_ready) VideoReady();
    }
    GlobalValues::appUrls.emplace();
    CrossPromotion::adsInitlization();
    world.load_scene_now("Gallery");
    step(2);
  }

  ListManager& lm() const { return *world.find("ListManager")->get_component<ListManager>(); }
  engine::ScrollList& list() const { return *world.find("scroller")->get_component<engine::ScrollList>(); }
  SimpleDemo& demo() const { return *world.find("simpleDemo")->get_component<SimpleDemo>(); }
  engine::Object& panel(const char* name) const { return *world.find(name); }
  std::string title() const { return world.find("title")->get_component<engine::Text>()->text; }
  std::string toast() const {
    engine::Object* t = world.find("Toast");
    return t->get_component<engine::CanvasGroup>()->alpha > 0.0f
               ? t->find_path("Body/Text")->get_component<engine::Text>()->text
               : std::string();
  }

  // The shown cell standing for index `name` with that tag, among the rows in sight.
  engine::Object* CellOf(int name, const char* tag = "Untagged") const {
    for (const auto& row : list().content().children()) {
      if (!row->active_self()) continue;
      for (size_t c = 0; c < 2; ++c) {
        engine::Object* cell = row->child(c);
        if (cell->active_self() && cell->name() == std::to_string(name) && cell->tag() == tag) return cell;
      }
    }
    return nullptr;
  }
  static bool Shows(const engine::Object& cell, size_t child) { return cell.child(child)->active_self(); }

  // A finger on a UI element: down for a frame, up for a frame.
  void Tap(const engine::Object& o) {
    const auto map = engine::ScreenMapping::for_window(static_cast<int>(play_test::kWindow.x),
                                                       static_cast<int>(play_test::kWindow.y));
    const glm::vec2 at = map.canvas_to_window(engine::ui_center(o));
    input.pointer_down(0, at);
    step();
    input.pointer_up(0, at);
    step();
  }
  void TapNamed(const char* name) { Tap(*world.find(name)); }
  void Back() {
    input.back_key();
    step();
  }
  // Scrolls the list so that `row` is at its top, at once.
  void ShowRow(int row) { list().jump_to_row(row, {.duration = 0.0f}); }

  // Frames until the web's answers are in: they come from servers that answer in real time.
  void AwaitWeb(const std::function<bool()>& answered) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answered() && std::chrono::steady_clock::now() < give_up) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The probe asked before a video, to its answer.
  void AwaitProbe() {
    AwaitWeb([this] { return !lm().probing(); });
  }
  // What the probe's text for `url` is, once answered.
  std::string Probed(const std::string& url) {
    std::shared_ptr<engine::WebRequest> r = lm().GetHtmlFromUri(url);
    if (!r) return {};
    AwaitWeb([&] { return r->done(); });
    return ListManager::HtmlOf(*r);
  }

  void Raise(bool status) { GoogleMobileAdsDemoScript::VideoDone.raise(status); }

  // The rewarded video the client asked for loads.
  void VideoReady() {
    if (auto ad = net.latest<engine::RewardedAd>()) net.fill(*ad);
    step();
  }
  // The videos the gallery had shown.
  int videos() const { return static_cast<int>(std::count(net.calls.begin(), net.calls.end(), "show rewarded")); }

  bool video_ready = true;
};

}  // namespace gallery_test
