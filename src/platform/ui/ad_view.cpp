/*
 * Draws ads as the presenter of an ad network: a banner strip, and a full-screen card that is
 * either a still ad with a close countdown or a played-out "video" with a reward. The show and
 * present calls build UI objects from the ad's data and keep handles to the parts that change;
 * update then drives those parts from the world clock, measured from the moment the ad was
 * presented. Taps and the end of the video are only reported to the network. Handles are tested
 * before use, since their objects can go away.
 */
#include "platform/ui/ad_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/view_build.h"

namespace engine {
namespace {

// The ads' own look, the network's and not the game's: white cards, dark ink, a green store
// button and the yellow "Ad" badge every ad carries.
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.12f, 0.12f, 0.16f, 1.0f};
constexpr glm::vec4 kQuiet{0.42f, 0.42f, 0.48f, 1.0f};
constexpr glm::vec4 kInstall{0.05f, 0.50f, 0.24f, 1.0f};
constexpr glm::vec4 kBadge{0.99f, 0.80f, 0.22f, 1.0f};
constexpr glm::vec4 kVideo{0.06f, 0.05f, 0.10f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.78f, 0.22f, 1.0f};
constexpr glm::vec4 kCloseDisc{0.0f, 0.0f, 0.0f, 0.45f};
// Soft colors for a game whose icon is missing.
constexpr glm::vec4 kFallbacks[] = {
    {0.55f, 0.72f, 0.98f, 1.0f}, {0.98f, 0.62f, 0.72f, 1.0f}, {0.60f, 0.86f, 0.70f, 1.0f}, {0.99f, 0.78f, 0.45f, 1.0f}};
constexpr double kTwoPi = 6.283185307179586;

using view::element;
using view::label;
using view::paint;
using view::shadow;

// The average color of a game's icon, from its opaque pixels: the ground its ad stands on.
glm::vec4 icon_color(const AdObject& ad, int creative) {
  // A negative creative counts as 0 and larger ones wrap round the table: with four colors,
  // creative 5 takes entry 1.
  const glm::vec4 fallback = kFallbacks[static_cast<size_t>(std::max(creative, 0)) % std::size(kFallbacks)];
  if (!ad.icon()) return fallback;
  const std::vector<uint8_t>& px = ad.icon()->pixels();
  glm::dvec3 sum(0.0);
  double n = 0;
  // A pixel is four bytes, so a step of 28 samples every seventh pixel; the i + 3 test keeps the
  // last read inside the buffer.
  for (size_t i = 0; i + 3 < px.size(); i += 4 * 7) {
    if (px[i + 3] < 200) continue;
    sum += glm::dvec3(px[i], px[i + 1], px[i + 2]);
    ++n;
  }
  // n is still zero for an empty or fully transparent icon, and the mean below divides by it.
  if (n == 0) return fallback;
  // The 255 takes byte sums to the 0 to 1 range: two samples of 100 and 155 give 255 / 510 = 0.5.
  const glm::dvec3 mean = sum / (n * 255.0);
  return {static_cast<float>(mean.x), static_cast<float>(mean.y), static_cast<float>(mean.z), 1.0f};
}

glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

}  // namespace

// The old network lets go of this view before the new one takes it; passing nullptr only detaches.
void AdView::attach(AdNetwork* network) {
  if (network_) network_->set_presenter(nullptr);
  network_ = network;
  if (network_) network_->set_presenter(this);
}

// Withdraws the view so that the network is not left holding a destroyed presenter.
void AdView::on_destroy() {
  if (network_) network_->set_presenter(nullptr);
  network_ = nullptr;
}

// ---- banner ------------------------------------------------------------------------------

void AdView::show_banner(const BannerView* banner) {
  // Nothing to do when the same banner is asked for and its strip still stands, or when none is
  // wanted and none stands. A strip that was destroyed elsewhere fails the second test and is
  // built again.
  if (banner == banner_ad_ && (banner_.get() != nullptr) == (banner != nullptr)) return;
  if (Object* old = banner_.get()) world().destroy(old);
  banner_.reset();
  banner_ad_ = banner;
  if (banner) build_banner(*banner);
}

void AdView::build_banner(const BannerView& banner) {
  const int creative = banner.creative();
  // game stays null without a network or with an index outside its list, and the placeholder words
  // below are used instead.
  const AdCreative* game = network_ && creative >= 0 && creative < static_cast<int>(network_->creatives().size())
                               ? &network_->creatives()[static_cast<size_t>(creative)]
                               : nullptr;
  Object& strip =
      element(object(), "Banner", {0, 0}, {visible_canvas(world()).x, kBannerHeight}, kAnchorBottom, {0.5f, 0.0f});
  shadow(paint(strip, kWhite), 0.18f, -4.0f, 18.0f);
  // The whole strip is one button. The icon, the install pill and the badge turn raycast_target
  // off so that a tap on them reaches the strip, and the pill has no button of its own.
  strip.add_component<Button>().on_click.add<&AdView::banner_tap>(this);
  banner_ = &strip;

  Object& icon = element(strip, "Icon", {96, 0}, {112, 112}, kAnchorLeft);
  // icon_color is asked only when there is no icon, so here it answers one of the fallback colors.
  Image& pic = paint(icon, banner.icon() ? kWhite : icon_color(banner, creative), ImageShape::RoundedRect, 26.0f);
  pic.sprite = banner.icon() ? Sprite::from_texture(banner.icon(), "ad icon") : nullptr;
  pic.raycast_target = false;

  auto& name = label(element(strip, "Name", {172, 24}, {560, 56}, kAnchorLeft, {0.0f, 0.5f}),
                     game ? game->name : "Play something new", 44, kInk, true, TextAlign::Left);
  name.wrap = false;
  auto& line = label(element(strip, "Tagline", {172, -26}, {600, 44}, kAnchorLeft, {0.0f, 0.5f}),
                     game ? game->tagline : "A free game for you", 26, kQuiet, false, TextAlign::Left);
  line.wrap = false;

  Object& install = element(strip, "Install", {-138, 0}, {216, 86}, kAnchorRight);
  paint(install, kInstall, ImageShape::Pill).raycast_target = false;
  label(element(install, "Label", {0, 0}, {216, 86}), "INSTALL", 34, kWhite, true);

  Object& badge = element(strip, "AdBadge", {30, -20}, {52, 32}, kAnchorTopLeft);
  paint(badge, kBadge, ImageShape::RoundedRect, 6.0f).raycast_target = false;
  label(element(badge, "Label", {0, 0}, {52, 32}), "Ad", 22, kInk, true);
}

void AdView::banner_tap() {
  if (network_) network_->banner_clicked();
}

// ---- full screen -------------------------------------------------------------------------

void AdView::present(const AdObject& ad) {
  // Any ad already up is removed first. The format and creative must be stored before build_full,
  // which reads them, and clearing ended_ lets the new video report its end.
  dismiss();
  format_ = ad.format();
  creative_ = ad.creative();
  shown_ns_ = world().time().nanos();
  ended_ = false;
  build_full(ad);
}

// Empties every handle into the full-screen tree along with its root, so update and closable see
// no ad. Does nothing harmful when none is up.
void AdView::dismiss() {
  if (Object* f = full_.get()) world().destroy(f);
  full_.reset();
  card_.reset();
  icon_.reset();
  close_.reset();
  close_text_.reset();
  install_.reset();
  progress_.reset();
  status_.reset();
}

void AdView::build_full(const AdObject& ad) {
  const AdCreative* game = network_ && creative_ >= 0 && creative_ < static_cast<int>(network_->creatives().size())
                               ? &network_->creatives()[static_cast<size_t>(creative_)]
                               : nullptr;
  const std::string name = game ? game->name : "Play something new";
  const std::string tagline = game ? game->tagline : "A free game for you";
  const glm::vec4 tone = icon_color(ad, creative_);
  const bool video = format_ == AdFormat::Rewarded || format_ == AdFormat::RewardedInterstitial;
  const glm::vec2 screen = visible_canvas(world());

  // The ground takes every touch, so nothing reaches the game beneath.
  Object& f = element(object(), "FullScreen", {0, 0}, screen);
  // A still ad stands on its icon's color darkened by a quarter: a channel of 0.6 becomes 0.45.
  paint(f, video ? kVideo : mix(tone, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), 0.25f));
  full_ = &f;

  Object& card = element(f, "Card", {0, video ? 40.0f : 0.0f}, video ? glm::vec2(900, 1180) : glm::vec2(920, 1380));
  shadow(
      paint(card, video ? mix(tone, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), 0.4f) : kWhite, ImageShape::RoundedRect, 64.0f),
      0.35f, 18.0f, 40.0f);
  card_ = &card;
  const glm::vec4 ink = video ? kWhite : kInk;
  const glm::vec4 quiet = video ? glm::vec4(1.0f, 1.0f, 1.0f, 0.85f) : kQuiet;

  Object& icon = element(card, "Icon", {0, video ? 250.0f : 300.0f}, glm::vec2(video ? 440.0f : 560.0f));
  Image& pic = paint(icon, ad.icon() ? kWhite : mix(tone, kWhite, 0.3f), ImageShape::RoundedRect, 100.0f);
  pic.sprite = ad.icon() ? Sprite::from_texture(ad.icon(), "ad icon") : nullptr;
  pic.raycast_target = false;
  shadow(pic, 0.3f, 12.0f, 30.0f);
  icon_ = &icon;

  Text& title = label(element(card, "Name", {0, video ? -70.0f : -80.0f}, {840, 110}), name, 86, ink, true);
  if (video) {
    title.outline = true;
    title.outline_color = {0.0f, 0.0f, 0.0f, 0.25f};
  }
  label(element(card, "Tagline", {0, video ? -180.0f : -190.0f}, {780, 130}), tagline, 44, quiet, false);
  label(element(card, "Details", {0, video ? -270.0f : -290.0f}, {780, 60}), "Free  ·  Casual  ·  4.8 rating", 34,
        quiet, false);

  Object& install = element(card, "Install", {0, video ? -420.0f : -460.0f}, {640, 150});
  shadow(paint(install, kInstall, ImageShape::Pill), 0.25f, 8.0f, 18.0f);
  install.add_component<Button>().on_click.add<&AdView::install>(this);
  label(element(install, "Label", {0, 0}, {640, 150}), "INSTALL", 60, kWhite, true);
  install_ = &install;
  // A video offers the store when it has played.
  if (video) install.set_active(false);

  Object& badge = element(f, "AdBadge", {80, -80}, {84, 50}, kAnchorTopLeft);
  paint(badge, kBadge, ImageShape::RoundedRect, 8.0f).raycast_target = false;
  label(element(badge, "Label", {0, 0}, {84, 50}), "Ad", 34, kInk, true);

  Object& close = element(f, "Close", {-90, -90}, {104, 104}, kAnchorTopRight);
  paint(close, kCloseDisc, ImageShape::Circle);
  close.add_component<Button>().on_click.add<&AdView::close>(this);
  // Only the first text: for a still ad, update replaces it with the real countdown. A video can
  // be closed from the start.
  close_text_ = &label(element(close, "Label", {0, 0}, {104, 104}), video ? "×" : "3", 60, kWhite, true);
  close_ = &close;

  if (video) {
    // update rewrites the whole status line and builds this same prefix again, so change both
    // together.
    const std::string head = format_ == AdFormat::RewardedInterstitial ? "Rewarded ad  ·  " : "";
    status_ = &label(element(f, "Status", {0, -90}, {700, 70}, kAnchorTop), head + "Reward in 6 s", 42, kWhite, true);
    // The bar leaves 80 units free on each side: a canvas 1080 wide gives a track of 920.
    Object& track = element(f, "Progress", {0, 110}, {screen.x - 160.0f, 22}, kAnchorBottom);
    paint(track, {1.0f, 1.0f, 1.0f, 0.2f}, ImageShape::Pill).raycast_target = false;
    Object& bar = element(track, "Bar", {0, 0}, {screen.x - 160.0f, 22});
    Image& fill = paint(bar, kGold, ImageShape::Pill);
    fill.fill_amount = 0.0f;
    fill.raycast_target = false;
    progress_ = &fill;
  }
}

// Only a still ad makes the player wait; kCloseDelay is in seconds and the clock in nanoseconds,
// hence the 1e9.
bool AdView::closable() const {
  if (!full_) return false;
  if (format_ != AdFormat::Interstitial) return true;
  return static_cast<double>(world().time().nanos() - shown_ns_) >= kCloseDelay * 1e9;
}

// Checks closable itself because the back key comes here without passing through the button's
// interactable flag. The view removes nothing here; the ad stays until dismiss is called.
void AdView::close() {
  if (!closable() || !network_) return;
  network_->close_showing();
}

void AdView::install() {
  if (network_) network_->open_store_page(creative_);
}

// Answers whether the key was used. While an ad is up it is, even if the countdown still refuses
// to close.
bool AdView::back_key() {
  if (!presenting()) return false;
  close();
  return true;
}

// Runs each frame, ahead of the full-screen test in update, so a banner showing alone also follows
// a change of canvas size. The banner keeps its height.
void AdView::fit_to_screen() {
  const glm::vec2 screen = visible_canvas(world());
  if (Object* b = banner_.get()) b->get_component<UiRect>()->size.x = screen.x;
  if (Object* f = full_.get()) f->get_component<UiRect>()->size = screen;
}

void AdView::update() {
  fit_to_screen();
  if (!full_) return;
  const double t = static_cast<double>(world().time().nanos() - shown_ns_) / 1e9;
  if (format_ == AdFormat::Interstitial) {
    const bool open = closable();
    if (Text* label = close_text_.get()) {
      // Rounded up, so 2.3 s left reads 3 and the last fraction of a second reads 1 rather than 0.
      label->text = open ? "×" : std::to_string(static_cast<int>(std::ceil(kCloseDelay - t)));
    }
    if (Object* c = close_.get()) c->get_component<Button>()->interactable = open;
    return;
  }

  // The video: the game's icon bobs and sways while the bar fills.
  const double played = std::min(t / kVideoSeconds, 1.0);
  if (Image* bar = progress_.get()) bar->fill_amount = static_cast<float>(played);
  if (Object* icon = icon_.get()) {
    // One bob takes 1.4 s and one sway 2.8 s. At t = 0.35 beat is 1: the icon is at 272, scaled
    // 1.04 and turned about 2.8 degrees. The 250 is the height build_full gives a video's icon.
    const double beat = std::sin(kTwoPi * t / 1.4);
    icon->set_local_position({0.0f, 250.0f + static_cast<float>(22.0 * beat), 0.0f});
    icon->set_local_euler({0.0f, 0.0f, static_cast<float>(4.0 * std::sin(kTwoPi * t / 2.8))});
    icon->set_local_scale(glm::vec3(1.0f + static_cast<float>(0.04 * beat)));
  }
  const std::string head = format_ == AdFormat::RewardedInterstitial ? "Rewarded ad  ·  " : "";
  // ended_ makes this run once per ad, and is set before the network is told. The status handle is
  // fetched only afterwards, in case that call takes the ad down.
  if (!ended_ && played >= 1.0) {
    ended_ = true;
    if (Object* install = install_.get()) install->set_active(true);
    if (network_) network_->video_completed();
  }
  if (Text* status = status_.get()) {
    // ended_ is already true in the frame the video ends, so the countdown is not written with
    // zero or negative time left.
    status->text = ended_ ? head + "Reward earned!"
                          : head + "Reward in " + std::to_string(static_cast<int>(std::ceil(kVideoSeconds - t))) + " s";
  }
}

}  // namespace engine
