#include "scenes/Templates.h"

#include <functional>
#include <utility>
#include <vector>

#include "economy/Coin.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_cache.h"
#include "platform/core/world.h"
#include "platform/render/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/UiKit.h"
#include "social/Sharing.h"
#include "sound/MusicManager.h"
#include "state/Tags.h"

namespace {

// Pop voices in the pool: enough for a fast slide across a row of bubbles.
constexpr int kPopVoices = 8;

// The pops and the click are WAV files (a few kilobytes each); the longer sounds and the music
// are Ogg Vorbis.
std::shared_ptr<const engine::AudioClip> Clip(engine::World& world, const char* name, const char* extension = ".ogg") {
  auto path = world.service<engine::Resources>()->resolve(std::string("Sounds/") + name, extension);
  return path ? world.service<engine::ClipCache>()->get(*path, world.log()) : nullptr;
}

// A layout binding: an operation that runs each time its object is switched on.
class OnEnableCall : public engine::Component {
 public:
  std::function<void()> call;

 protected:
  void on_enable() override {
    if (call) call();
  }
};

// The shop's body closes up while an offer in it is away: what lies below the offer moves up by
// its pitch and the body ends that much sooner, with its top edge where it was, so no empty band
// is left where the offer stood.
class CloseUpAround : public engine::Component {
 public:
  engine::Ref<engine::Object> offer;
  float pitch = 0.0f;

 protected:
  void start() override {
    for (const auto& child : object().children()) placed_.emplace_back(child.get(), child->local_position().y);
    base_y_ = object().local_position().y;
    if (auto* rect = object().get_component<engine::UiRect>()) base_height_ = rect->size.y;
  }
  void update() override {
    const engine::Object* o = offer.get();
    const float gap = o && !o->active_self() ? pitch : 0.0f;
    if (gap == gap_) return;
    gap_ = gap;
    const float offer_y = o ? o->local_position().y : 0.0f;
    engine::Object& body = object();
    body.set_local_position({body.local_position().x, base_y_ + gap * 0.5f, 0.0f});
    if (auto* rect = body.get_component<engine::UiRect>()) rect->size.y = base_height_ - gap;
    // The body's centre moved up by half the gap: what stood above the offer keeps its place on
    // screen, what stood below it comes up by the whole gap.
    for (auto& [ref, y] : placed_) {
      engine::Object* child = ref.get();
      if (!child || child == o) continue;
      const glm::vec3 p = child->local_position();
      child->set_local_position({p.x, y < offer_y ? y + gap * 0.5f : y - gap * 0.5f, p.z});
    }
  }

 private:
  std::vector<std::pair<engine::Ref<engine::Object>, float>> placed_;
  float base_y_ = 0.0f;
  float base_height_ = 0.0f;
  float gap_ = -1.0f;
};

// The coin packs on offer, smallest first.
constexpr int kCoinPacks[] = {100, 250, 500, 1000};

// One offer of the shop: a white card with a round icon, a title, the coins it pays and a pill
// on the right that says what a tap does. The card itself is the button unless `button` is off.
engine::Object& Offer(engine::World& world, engine::Object& body, const std::string& name, float y,
                      std::shared_ptr<engine::Sprite> icon, glm::vec4 tint, const std::string& title, int coins,
                      const std::string& action, glm::vec4 action_color, bool button = true) {
  engine::Object& card = ui::Panel(body, name, {0, y}, {860, 170}, glm::vec4(1.0f), 44);
  if (button) card.add_component<engine::Button>();
  engine::Object& badge = ui::Panel(card, "Badge", {-340, 0}, {124, 124}, tint, 62);
  badge.get_component<engine::Image>()->raycast_target = false;
  if (icon) ui::Picture(badge, "Icon", std::move(icon), {0, 0}, {76, 76}, glm::vec4(1.0f));
  auto& t = *ui::Label(card, "Title", title, 42, {-40, 28}, {440, 64}).get_component<engine::Text>();
  t.align = engine::TextAlign::Left;
  t.wrap = false;
  ui::Picture(card, "Coin", ui::Icon(world, "UI/coin"), {-238, -34}, {48, 48});
  auto& reward = *ui::Label(card, "Reward", "+" + std::to_string(coins), 44, {-8, -34}, {420, 60}, ui::kGold)
                     .get_component<engine::Text>();
  reward.align = engine::TextAlign::Left;
  reward.outline = true;
  reward.outline_color = {0.45f, 0.26f, 0.02f, 1.0f};
  reward.outline_width = 2.0f;
  if (!action.empty()) {
    engine::Object& pill = ui::Panel(card, "Action", {292, 0}, {210, 100}, action_color, 50);
    pill.get_component<engine::Image>()->raycast_target = false;
    ui::Label(pill, "Label", action, 40, {0, 0}, {210, 100}, ui::LabelOn(action_color));
  }
  return card;
}

// The shop: a dimmed backdrop (the shop panel) whose first child is the body that pops in.
void BuildShop(engine::World& world, engine::Object& root, Coin& coin) {
  const auto [panel, body] = ui::Modal(root, "shopPanel", {.size = {960, 1440}, .at = {0, -20}, .radius = 64});
  coin.shopPanel = &panel;

  // The title on a ribbon across the top edge, and the close button in its corner.
  engine::Object& ribbon = ui::Panel(body, "Ribbon", {0, 710}, {600, 150}, ui::kPink, 75);
  ribbon.get_component<engine::Image>()->raycast_target = false;
  ui::Picture(ribbon, "Coin", ui::Icon(world, "UI/shop"), {-200, 4}, {92, 92}, glm::vec4(1.0f));
  ui::Label(ribbon, "Title", "Coin Shop", 72, {40, 0}, {420, 130}, ui::LabelOn(ui::kPink));
  engine::Object& close = ui::IconButton(body, "HideShopPanel", ui::Icon(world, "UI/close"), {430, 670}, 112, glm::vec4(1.0f));
  close.get_component<engine::Button>()->on_click.add<&Coin::HideShopPanel>(&coin);

  ui::Label(body, "FreeCoins", "Free coins", 46, {0, 560}, {800, 70}, ui::kInk, false);

  engine::Object& video = Offer(world, body, "WatchAd", 430, ui::Icon(world, "UI/video"), ui::kPink, "Watch a video", 20,
                                "Watch", ui::kPink);
  video.get_component<engine::Button>()->on_click.add<&Coin::WatchAd>(&coin);

  // Behind each invite sits its note for the day it is away.
  ui::Label(body, "InviteTomorrow", "Invite again tomorrow", 40, {0, 240}, {800, 150}, {0.45f, 0.40f, 0.53f, 1.0f},
            false);
  engine::Object& invite = Offer(world, body, "inviteBtn", 240, ui::Icon(world, "UI/share"), ui::kLilac, "Invite friends",
                                 30, "Invite", ui::kLilac);
  invite.get_component<engine::Button>()->on_click.add<&Coin::Invite>(&coin);
  coin.inviteBtn = &invite;

  ui::Label(body, "FacebookTomorrow", "Share again tomorrow", 40, {0, 50}, {800, 150}, {0.45f, 0.40f, 0.53f, 1.0f},
            false);
  const glm::vec4 facebook_blue{0.22f, 0.40f, 0.80f, 1.0f};
  engine::Object& fb = Offer(world, body, "facebookInviteBtn", 50, nullptr, facebook_blue, "Share on Facebook", 40,
                             "Share", facebook_blue);
  ui::Label(*fb.find_child("Badge"), "Letter", "f", 92, {6, -4}, {124, 124}, glm::vec4(1.0f));
  fb.get_component<engine::Button>()->on_click.add<&Coin::facebookInvite>(&coin);
  coin.facebookInviteBtn = &fb;

  // The download offer: the game's own icon and name, with Get until it is installed, then Claim.
  engine::Object& offer = Offer(world, body, "downloadOffer", -140, nullptr, glm::vec4(1.0f), "Another game", 50, "",
                                ui::kMint, false);
  engine::Object& badge = *offer.find_child("Badge");
  badge.get_component<engine::Image>()->shadow = ui::shadow::kNone;
  engine::Object& game_icon = ui::Picture(badge, "GameIcon", nullptr, {0, 0}, {124, 124});
  game_icon.get_component<engine::Image>()->shape = engine::ImageShape::RoundedRect;
  game_icon.get_component<engine::Image>()->corner_radius = 30.0f;
  coin.downloadIcon = game_icon.get_component<engine::Image>();
  coin.downloadName = offer.find_child("Title")->get_component<engine::Text>();
  engine::Object& get = ui::TextButton(offer, "downloadBtn", "Get", {292, 0}, {210, 100}, ui::kMint);
  get.get_component<engine::Button>()->on_click.add<&Coin::downloadApp>(&coin);
  coin.downloadBtn = &get;
  engine::Object& claim = ui::TextButton(offer, "claimBtn", "Claim", {292, 0}, {210, 100}, ui::kGold);
  claim.get_component<engine::Button>()->on_click.add<&Coin::claimReward>(&coin);
  claim.set_active(false);
  coin.claimBtn = &claim;

  // The coin packs in a row, each credited as it stands.
  ui::Label(body, "CoinPacks", "Coin packs", 46, {0, -290}, {800, 70}, ui::kInk, false);
  for (size_t i = 0; i < std::size(kCoinPacks); ++i) {
    const int count = kCoinPacks[i];
    const float x = -321.0f + 214.0f * static_cast<float>(i);
    engine::Object& pack = ui::Panel(body, "coinPack", {x, -470}, {196, 260}, glm::vec4(1.0f), 40);
    pack.add_component<engine::Button>().on_click.add(&coin, [&coin, count] { coin.AddCoins(count, true); });
    // A bigger pack shows a bigger pile.
    for (size_t k = 0; k <= i; ++k) {
      const float dx = (static_cast<float>(k) - 0.5f * static_cast<float>(i)) * 26.0f;
      ui::Picture(pack, "Coin", ui::Icon(world, "UI/coin"), {dx, 40.0f + 10.0f * static_cast<float>(k)}, {100, 100});
    }
    engine::Object& tag = ui::Panel(pack, "Count", {0, -82}, {170, 76}, ui::kGold, 38);
    tag.get_component<engine::Image>()->raycast_target = false;
    ui::Label(tag, "Label", std::to_string(count), 44, {0, 0}, {170, 76}, ui::LabelOn(ui::kGold));
  }

  // The alert line has a band of its own under the packs.
  engine::Object& alert = ui::Label(body, "alertText", "", 48, {0, -660}, {860, 80}, {0.86f, 0.3f, 0.4f, 1.0f});
  alert.set_local_scale(glm::vec3(0.0f));
  coin.alertText = alert.get_component<engine::Text>();

  auto& close_up = body.add_component<CloseUpAround>();
  close_up.offer = &offer;
  close_up.pitch = 190.0f;

  // The offered game is looked at each time the shop opens.
  panel.add_component<OnEnableCall>().call = [c = engine::Ref<Coin>(&coin)] {
    if (Coin* coin = c.get()) coin->CheckForClaim();
  };
}

engine::Object& BuildMusic(engine::World& world, engine::Object* parent) {
  engine::Object& root = parent ? parent->create_child("Music") : world.create_object("Music");
  auto& music = root.add_component<MusicManager>();
  music.PanelSoundAudioClip = Clip(world, "panel");
  music.clickSoundAudioClip = Clip(world, "click", ".wav");
  music.spinWheelAudioClip = Clip(world, "wheel");
  music.coinAudioClip = Clip(world, "coin");
  for (int i = 0; i < 8; ++i) music.popClips.push_back(Clip(world, ("pop" + std::to_string(i)).c_str(), ".wav"));

  auto& bg = root.create_child("backgroundSource").add_component<engine::AudioSource>();
  bg.set_clip(Clip(world, "music"));
  bg.set_loop(true);
  bg.set_volume(0.5f);
  bg.set_play_on_awake(true);
  music.backgroundSource = &bg;
  music.clickSource = &root.create_child("clickSource").add_component<engine::AudioSource>();
  for (int i = 0; i < kPopVoices; ++i) {
    music.popSource.emplace_back(&root.create_child("popSource").add_component<engine::AudioSource>());
  }
  auto& done = root.create_child("completionSource").add_component<engine::AudioSource>();
  done.set_clip(Clip(world, "complete"));
  done.set_volume(0.8f);
  music.completionSource = &done;
  return root;
}

engine::Object& BuildCoin(engine::World& world, engine::Object* parent) {
  // Its own canvas above every screen's, so the bar shows on all of them.
  engine::Object& root = parent ? parent->create_child("Coin") : ui::Canvas(world, "Coin", 10);
  // The screens find the shop as the first child of the object tagged "ShopPanel" (their back
  // key closes it before anything else).
  root.set_tag(kShopPanelTag);
  root.add_component<engine::CanvasGroup>();
  auto& coin = root.add_component<Coin>();
  coin.icon = ui::Icon(world, "UI/poptoy");
  // The wallet travels to every screen, and so does the sharing its invites use.
  root.add_component<Sharing>();

  // The shop first, so the coin bar stays on top of it and the coins are seen landing.
  BuildShop(world, root, coin);

  engine::Object& bar =
      ui::Anchored(ui::Panel(root, "CoinBar", {-240, -110}, {400, 120}, ui::kCream, 60), engine::kAnchorTopRight);
  engine::Object& image = ui::Picture(bar, "coinImage", ui::Icon(world, "UI/coin"), {-140, 0}, {96, 96});
  coin.coinImage = &image;
  engine::Object& text = ui::Label(bar, "coinText", "200", 60, {6, 0}, {184, 100}, ui::kInk);
  coin.coinText = text.get_component<engine::Text>();
  // A balance of many digits gets smaller rather than running under the add button.
  coin.coinText->wrap = false;
  coin.coinText->shrink_to_fit = true;
  engine::Object& add = ui::IconButton(bar, "CoinAddBtn", ui::Icon(world, "UI/plus"), {150, 0}, 88, ui::kMint);
  coin.CoinAddBtn = add.get_component<engine::Button>();
  add.get_component<engine::Button>()->on_click.add([&world] {
    if (MusicManager* m = MusicManager::controller.get()) m->click();
    if (Coin* c = Coin::Instance.get()) c->ShowShopPanel();
  });

  // Flying coins start from the middle of the screen and land on the bar's coin.
  engine::Object& holder = ui::Element(root, "coinAnimParent", {0, 0}, {10, 10});
  holder.set_active(false);
  engine::Object& templ = ui::Picture(holder, "coinTemplate", ui::Icon(world, "UI/coin"), {0, 0}, {110, 110});
  templ.set_active(false);
  coin.coinAnimParent = &holder;
  return root;
}

}  // namespace

void RegisterTemplates(engine::World& world) {
  world.register_template("Music", BuildMusic);
  world.register_template("Coin", BuildCoin);
}
