// The local ad network's creatives on screen, drawn with UI elements on a canvas above every
// screen of the game (only the system's share sheet stands over it): the banner, a strip across the bottom of the
// visible canvas showing one of the studio's games; the interstitial, the whole screen given to a game with its icon,
// name and a store button, and a close button that appears after a short wait; the rewarded video and the rewarded
// interstitial, an animated card that plays for a few seconds with a progress bar, earns its reward when it ends and
// pays nothing when closed early. While a full-screen ad is up it takes every touch and the back key, as a phone's ad
// screen does.
//
//   engine::Object& canvas = world.create_object("AdCanvas");
//   canvas.add_component<engine::Canvas>().sort_order = 1000;
//   canvas.add_component<engine::UiRect>(engine::kCanvasReference);
//   world.dont_destroy_on_load(&canvas);
//   canvas.add_component<engine::AdView>().attach(&network);
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/ad_network.h"

namespace engine {

class Image;
class Object;
class Text;

class AdView : public Component, public AdPresenter {
 public:
  // The standard banner is 50 points high: 150 reference pixels at three pixels to the point.
  static constexpr float kBannerHeight = 150.0f;
  // Seconds before an interstitial can be closed.
  static constexpr double kCloseDelay = 3.0;
  // Seconds a rewarded video plays.
  static constexpr double kVideoSeconds = 6.0;

  // Shows the network's creatives from now on.
  void attach(AdNetwork* network);

  void present(const AdObject& ad) override;
  void dismiss() override;
  void show_banner(const BannerView* banner) override;

  // What the buttons do.
  void close();
  void install();
  void banner_tap();

  // The back key while a full-screen ad is up: it closes the ad when it may be closed, and is
  // taken either way. False when no full-screen ad is up.
  bool back_key();

  // Whether the full-screen ad on screen may be closed now.
  bool closable() const;
  bool presenting() const { return full_.get() != nullptr; }

 protected:
  void update() override;
  void on_destroy() override;

 private:
  void build_full(const AdObject& ad);
  void build_banner(const BannerView& banner);
  void fit_to_screen();

  AdNetwork* network_ = nullptr;
  Ref<Object> banner_;
  const BannerView* banner_ad_ = nullptr;
  Ref<Object> full_;
  AdFormat format_ = AdFormat::Interstitial;
  int creative_ = -1;
  int64_t shown_ns_ = 0;
  bool ended_ = false;

  Ref<Object> card_;
  Ref<Object> icon_;
  Ref<Object> close_;
  Ref<Text> close_text_;
  Ref<Object> install_;
  Ref<Image> progress_;
  Ref<Text> status_;
};

}  // namespace engine
