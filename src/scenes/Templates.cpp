#include "scenes/Templates.h"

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
#include "platform/ui/layout_bindings.h"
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

// The coin packs on offer, smallest first.
constexpr int kCoinPacks[] = {100, 250, 500, 1000};

// One offer of the shop: a white card with a round badge (an icon on it, or what the shop puts
// there), a title, the coins it pays and a pill on the right that says what a tap does. The card
// itself is the button unless `button` is off.
struct OfferSpec {
  std::string name;
  float y;
  std::shared_ptr<engine::Sprite> icon;
  glm::vec4 tint;
  std::string title;
  int coins;
  std::string action;  // none: the shop puts its own buttons there
  glm::vec4 action_color = ui::kMint;
  bool button = true;
};
struct OfferParts {
  engine::Object& card;
  ui::PanelParts badge;
  engine::Text& title;
  operator engine::Object&() const { return card; }
};
OfferParts Offer(engine::World& world, engine::Object& body, const OfferSpec& o) {
  engine::Object& card = ui::Panel(body, o.name, {0, o.y}, {860, 170}, {.color = glm::vec4(1.0f), .radius = 44});
  if (o.button) card.add_component<engine::Button>();
  const ui::PanelParts badge =
      ui::Panel(card, "Badge", {-340, 0}, {124, 124}, {.color = o.tint, .radius = 62, .takes_pointer = false});
  if (o.icon) ui::Picture(badge, "Icon", o.icon, {0, 0}, {76, 76}, glm::vec4(1.0f));
  engine::Text& title = ui::Label(card, "Title", o.title, {-40, 28}, {440, 64},
                                  {.size = 42, .align = engine::TextAlign::Left, .wrap = false})
                            .text;
  ui::Picture(card, "Coin", ui::Icon(world, "UI/coin"), {-238, -34}, {48, 48});
  ui::Label(card, "Reward", "+" + std::to_string(o.coins), {-8, -34}, {420, 60},
            {.size = 44,
             .color = ui::kGold,
             .align = engine::TextAlign::Left,
             .outline = {0.45f, 0.26f, 0.02f, 1.0f},
             .outline_width = 2.0f});
  if (!o.action.empty()) {
    engine::Object& pill = ui::Panel(card, "Action", {292, 0}, {210, 100},
                                     {.color = o.action_color, .radius = 50, .takes_pointer = false});
    ui::Label(pill, "Label", o.action, {0, 0}, {210, 100}, {.size = 40, .color = ui::LabelOn(o.action_color)});
  }
  return {card, badge, title};
}

// The shop: a dimmed backdrop (the shop panel) whose first child is the body that pops in.
void BuildShop(engine::World& world, engine::Object& root, Coin& coin) {
  const auto [panel, body] = ui::Modal(root, "shopPanel", {.size = {960, 1440}, .at = {0, -20}, .radius = 64});
  coin.shopPanel = &panel;

  // The title on a ribbon across the top edge, and the close button in its corner.
  engine::Object& ribbon =
      ui::Panel(body, "Ribbon", {0, 710}, {600, 150}, {.color = ui::kPink, .radius = 75, .takes_pointer = false});
  ui::Picture(ribbon, "Coin", ui::Icon(world, "UI/shop"), {-200, 4}, {92, 92}, glm::vec4(1.0f));
  ui::Label(ribbon, "Title", "Coin Shop", {40, 0}, {420, 130}, {.size = 72, .color = ui::LabelOn(ui::kPink)});
  ui::OnClick<&Coin::HideShopPanel>(
      ui::IconButton(body, "HideShopPanel", ui::Icon(world, "UI/close"), {430, 670}, 112, {.color = glm::vec4(1.0f)}),
      coin);

  ui::Label(body, "FreeCoins", "Free coins", {0, 560}, {800, 70}, {.size = 46, .bold = false});

  ui::OnClick<&Coin::WatchAd>(Offer(world, body,
                                    {.name = "WatchAd",
                                     .y = 430,
                                     .icon = ui::Icon(world, "UI/video"),
                                     .tint = ui::kPink,
                                     .title = "Watch a video",
                                     .coins = 20,
                                     .action = "Watch",
                                     .action_color = ui::kPink}),
                              coin);

  // Behind each invite sits its note for the day it is away.
  ui::Label(body, "InviteTomorrow", "Invite again tomorrow", {0, 240}, {800, 150},
            {.size = 40, .color = {0.45f, 0.40f, 0.53f, 1.0f}, .bold = false});
  engine::Object& invite = Offer(world, body,
                                 {.name = "inviteBtn",
                                  .y = 240,
                                  .icon = ui::Icon(world, "UI/share"),
                                  .tint = ui::kLilac,
                                  .title = "Invite friends",
                                  .coins = 30,
                                  .action = "Invite",
                                  .action_color = ui::kLilac});
  ui::OnClick<&Coin::Invite>(invite, coin);
  coin.inviteBtn = &invite;

  ui::Label(body, "FacebookTomorrow", "Share again tomorrow", {0, 50}, {800, 150},
            {.size = 40, .color = {0.45f, 0.40f, 0.53f, 1.0f}, .bold = false});
  const glm::vec4 facebook_blue{0.22f, 0.40f, 0.80f, 1.0f};
  const OfferParts fb = Offer(world, body,
                              {.name = "facebookInviteBtn",
                               .y = 50,
                               .tint = facebook_blue,
                               .title = "Share on Facebook",
                               .coins = 40,
                               .action = "Share",
                               .action_color = facebook_blue});
  ui::Label(fb.badge, "Letter", "f", {6, -4}, {124, 124}, {.size = 92, .color = glm::vec4(1.0f)});
  ui::OnClick<&Coin::facebookInvite>(fb, coin);
  coin.facebookInviteBtn = &fb.card;

  // The download offer: the game's own icon and name, with Get until it is installed, then Claim.
  const OfferParts offer = Offer(world, body,
                                 {.name = "downloadOffer",
                                  .y = -140,
                                  .tint = glm::vec4(1.0f),
                                  .title = "Another game",
                                  .coins = 50,
                                  .button = false});
  offer.badge.image.shadow = ui::shadow::kNone;
  engine::Image& game_icon = ui::Picture(offer.badge, "GameIcon", nullptr, {0, 0}, {124, 124}).image;
  game_icon.shape = engine::ImageShape::RoundedRect;
  game_icon.corner_radius = 30.0f;
  coin.downloadIcon = &game_icon;
  coin.downloadName = &offer.title;
  engine::Object& get = ui::TextButton(offer, "downloadBtn", "Get", {292, 0}, {210, 100}, ui::kMint);
  ui::OnClick<&Coin::downloadApp>(get, coin);
  coin.downloadBtn = &get;
  engine::Object& claim = ui::TextButton(offer, "claimBtn", "Claim", {292, 0}, {210, 100}, ui::kGold);
  ui::OnClick<&Coin::claimReward>(claim, coin);
  claim.set_active(false);
  coin.claimBtn = &claim;

  // The coin packs in a row, each credited as it stands.
  ui::Label(body, "CoinPacks", "Coin packs", {0, -290}, {800, 70}, {.size = 46, .bold = false});
  for (size_t i = 0; i < std::size(kCoinPacks); ++i) {
    const int count = kCoinPacks[i];
    const float x = -321.0f + 214.0f * static_cast<float>(i);
    engine::Object& pack = ui::Panel(body, "coinPack", {x, -470}, {196, 260}, {.color = glm::vec4(1.0f), .radius = 40});
    pack.add_component<engine::Button>();
    ui::OnClick(pack, coin, [&coin, count] { coin.AddCoins(count, true); });
    // A bigger pack shows a bigger pile.
    for (size_t k = 0; k <= i; ++k) {
      const float dx = (static_cast<float>(k) - 0.5f * static_cast<float>(i)) * 26.0f;
      ui::Picture(pack, "Coin", ui::Icon(world, "UI/coin"), {dx, 40.0f + 10.0f * static_cast<float>(k)}, {100, 100});
    }
    engine::Object& tag =
        ui::Panel(pack, "Count", {0, -82}, {170, 76}, {.color = ui::kGold, .radius = 38, .takes_pointer = false});
    ui::Label(tag, "Label", std::to_string(count), {0, 0}, {170, 76}, {.size = 44, .color = ui::LabelOn(ui::kGold)});
  }

  // The alert line has a band of its own under the packs.
  const ui::LabelParts alert =
      ui::Label(body, "alertText", "", {0, -660}, {860, 80}, {.size = 48, .color = {0.86f, 0.3f, 0.4f, 1.0f}});
  alert.object.set_local_scale(glm::vec3(0.0f));
  coin.alertText = &alert.text;

  auto& close_up = body.add_component<engine::CloseUpAround>();
  close_up.offer = &offer.card;
  close_up.pitch = 190.0f;

  // The offered game is looked at each time the shop opens.
  panel.add_component<engine::OnEnableCall>().call = [c = engine::Ref<Coin>(&coin)] {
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
      ui::Anchored(ui::Panel(root, "CoinBar", {-240, -110}, {400, 120}, {.radius = 60}), engine::kAnchorTopRight);
  coin.coinImage = &ui::Picture(bar, "coinImage", ui::Icon(world, "UI/coin"), {-140, 0}, {96, 96}).object;
  // A balance of many digits gets smaller rather than running under the add button.
  coin.coinText = &ui::Label(bar, "coinText", "200", {6, 0}, {184, 100}, {.size = 60, .shrink_to_fit = true}).text;
  const ui::IconButtonParts add =
      ui::IconButton(bar, "CoinAddBtn", ui::Icon(world, "UI/plus"), {150, 0}, 88, {.color = ui::kMint});
  coin.CoinAddBtn = &add.button;
  ui::OnClick(add, coin, [] {
    if (MusicManager* m = MusicManager::controller.get()) m->click();
    if (Coin* c = Coin::Instance.get()) c->ShowShopPanel();
  });

  // Flying coins start from the middle of the screen and land on the bar's coin.
  engine::Object& holder = ui::Element(root, "coinAnimParent", {0, 0}, {10, 10});
  holder.set_active(false);
  ui::Picture(holder, "coinTemplate", ui::Icon(world, "UI/coin"), {0, 0}, {110, 110}).object.set_active(false);
  coin.coinAnimParent = &holder;
  return root;
}

}  // namespace

void RegisterTemplates(engine::World& world) {
  world.register_template("Music", BuildMusic);
  world.register_template("Coin", BuildCoin);
}
