// The menu scene "Home": a soft background, the title, the big Play button, the reward buttons
// with their countdowns, a row of round buttons (like, rate, share, settings, remove ads), and
// the panels the menu opens: settings, exit, daily reward, the seven-day calendar and the wheel.
#include "scenes/HomeScene.h"

#include <cmath>
#include <string>

#include "economy/DailyReward.h"
#include "home/Home.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/AdsObjects.h"
#include "scenes/UiKit.h"

namespace {

// The wheel's prizes, clockwise from the top; 45 degrees to a segment.
constexpr int kPrizes[] = {10, 25, 15, 50, 20, 30, 5, 100};
// Must stay 360 divided by the number of prizes (8 × 45 = 360). BuildWheel draws with this step
// and also hands it to Home, so a prize added or removed means changing this and the loop's bound
// of 8 too.
constexpr int kPrizeAngle = 45;
// The calendar's days: coins of each day's claim.
constexpr int kDayCoins[] = {10, 15, 20, 25, 30, 40, 100};

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBadge{0.80f, 0.12f, 0.30f, 1.0f};

// A round button with a colored disc and a white glyph.
ui::IconButtonParts RoundButton(engine::World& world, engine::Object& parent, const std::string& name, const char* icon,
                                glm::vec2 pos, float diameter, glm::vec4 color) {
  return ui::IconButton(parent, name, ui::Icon(world, icon), pos, diameter, {.color = color, .icon_tint = kWhite});
}

// A small red dot with "!" at a button's upper right, shown while something waits there.
engine::Object& Mark(engine::Object& button, float diameter) {
  // The same offset goes right and up: for a diameter of 170 it is 61.2 each way, about 86.5 from
  // the centre, which puts the dot's middle almost exactly on the rim at 85.
  engine::Image& mark =
      ui::Disc(button, "mark", glm::vec2(diameter * 0.36f), 56, {.color = kBadge, .outline = {kWhite, 6.0f}});
  ui::Label(mark.object(), "Label", "!", {0, 0}, {56, 56}, {.size = 40, .color = kWhite});
  return mark.object();
}

// Sits 40 in from the right and top edges of the panel, measured from its middle: a size of 860 by
// 760 gives {390, 340}. Pass the same size the modal was made with, or the button drifts off the
// corner; that is why the builders keep it in a local.
ui::IconButtonParts CloseButton(engine::World& world, engine::Object& body, const std::string& name, glm::vec2 size) {
  return RoundButton(world, body, name, "UI/close", {size.x * 0.5f - 40.0f, size.y * 0.5f - 40.0f}, 110, ui::kLilac);
}

// Creates three switches from a table and stores each in its field of Home. No on/off value is set
// here, so the switches start as ui::Switch leaves them.
void BuildSettings(engine::World& world, engine::Object& canvas, Home& home) {
  const glm::vec2 size{860, 760};
  const auto [panel, body] = ui::Modal(canvas, "settingPanel", {.size = size, .header = "Settings"});
  struct Row {
    const char* name;
    const char* label;
    const char* icon;
    glm::vec4 color;
  };
  const Row rows[] = {{"music", "Music", "UI/music", ui::kPink},
                      {"sound", "Sound", "UI/sound", ui::kLilac},
                      {"vibration", "Vibration", "UI/vibration", ui::kMint}};
  // Runs in step with `rows`: entry i receives the switch made from row i. Reordering one array
  // without the other would leave, say, the music field pointing at the sound switch.
  engine::Ref<engine::Toggle>* fields[] = {&home.music, &home.sound, &home.vibration};
  for (int i = 0; i < 3; ++i) {
    // Rows land at 130, -60 and -250. With a height of 160 and a step of 190, 30 stays free
    // between two of them.
    const float y = 130.0f - 190.0f * static_cast<float>(i);
    engine::Object& row = ui::Panel(body, std::string(rows[i].label) + "Row", {0, y}, {720, 160},
                                    {.color = {0.97f, 0.94f, 1.0f, 1.0f}, .radius = 48});
    engine::Object& disc = ui::Disc(row, "Badge", {-270, 0}, 112, rows[i].color).object();
    ui::Picture(disc, "Icon", ui::Icon(world, rows[i].icon), {0, 0}, {64, 64});
    // The box is centred at -30 and 300 wide, so left-aligned text starts at -180, clear of the
    // badge, whose right edge is at -214.
    ui::Label(row, "Label", rows[i].label, {-30, 0}, {300, 100}, {.size = 56, .align = engine::TextAlign::Left});
    *fields[i] = &ui::Switch(row, rows[i].name, {230, 0}, rows[i].color);
  }
  ui::OnClick<&Home::closeSettingPanel>(CloseButton(world, body, "closeSettingPanel", size), home);
  home.settingPanel = &panel;
}

void BuildExit(engine::World& world, engine::Object& canvas, Home& home) {
  const ui::DialogParts exit = ui::Dialog(canvas, "exitPanel",
                                          {.size = {840, 620},
                                           .title = "Leaving?",
                                           .message = "Your toys will miss you!",
                                           .buttons = {{"Exitno", "Stay", ui::kMint}, {"Exityes", "Quit", ui::kPink}}});
  // The height comes from the dialog's own content_y rather than a fixed number, so the heart
  // follows the dialog's layout.
  ui::Picture(exit.body, "Heart", ui::Icon(world, "UI/heart"), {0, exit.content_y}, {130, 130}, ui::kPink);
  // The buttons are reached by their place in the list given to the dialog: 0 is "Stay", 1 is
  // "Quit". Swapping the entries above means swapping these indices too.
  ui::OnClick<&Home::Exitno>(exit.buttons[0], home);
  ui::OnClick<&Home::Exityes>(exit.buttons[1], home);
  home.exitPanel = &exit.panel;
}

void BuildDailyReward(engine::World& world, engine::Object& canvas, Home& home) {
  const glm::vec2 size{820, 900};
  const auto [panel, body] = ui::Modal(canvas, "claimRewardPanel", {.size = size, .header = "Daily Gift"});
  ui::Disc(body, "Glow", {0, 150}, 360, {1.0f, 0.9f, 0.55f, 0.55f});
  ui::Picture(body, "Gift", ui::Icon(world, "UI/gift"), {0, 150}, {250, 250}, ui::kPink);
  engine::Object& amount =
      ui::Panel(body, "Amount", {0, -110}, {330, 120}, {.color = {1.0f, 0.95f, 0.8f, 1.0f}, .radius = 60});
  ui::Picture(amount, "Coin", ui::Icon(world, "UI/coin"), {-90, 0}, {90, 90});
  // The 20 is fixed text, not read from Home, so it has to be kept equal by hand to the amount the
  // daily gift gives.
  ui::Label(amount, "Label", "20", {40, 0}, {160, 100}, {.size = 64});
  ui::Label(body, "Message", "Come back every day for more!", {0, -220}, {740, 70}, {.size = 40, .bold = false});
  ui::OnClick<&Home::ClaimDailyReward>(ui::TextButton(body, "ClaimDailyReward", "Claim", {0, -340}, {440, 140}), home);
  ui::OnClick<&Home::closeRewardPanel>(CloseButton(world, body, "closeRewardPanel", size), home);
  home.claimRewardPanel = &panel;
}

// One day of the calendar: the button's background is its card; its first child holds the
// title ribbon (first), the coin and the amount; its second child is the claimed mark.
void DayButton(engine::World& world, engine::Object& days, DailyReward& calendar, int day, glm::vec2 pos,
               glm::vec2 size) {
  // `day` counts from 0 and also indexes kDayCoins, so it must be 0 to 6: day 6 makes the object
  // "Day7" with 100 coins.
  const ui::PanelParts card = ui::Panel(
      days, "Day" + std::to_string(day + 1), pos, size,
      {.color = kWhite, .radius = 36.0f, .shadow = ui::shadow::kCard, .outline = {{1.0f, 1.0f, 1.0f, 0.9f}, 5.0f}});
  // Each card starts with the look of a coming day; BuildCalendar gives DailyReward both this look
  // and the current day's.
  card.image.sprite = ui::Icon(world, "UI/day_coming");
  engine::Object& o = card;
  const int coins = kDayCoins[day];
  // Days that can't be claimed today stay readable, a little paler.
  o.add_component<engine::Button>().disabled_tint = {0.93f, 0.92f, 0.96f, 1.0f};
  // `coins` is captured by value because it is a local that is gone when the click comes.
  // `calendar` is captured by reference, so the component has to live as long as the button can be
  // clicked.
  ui::OnClick(o, calendar, [&calendar, coins] { calendar.OnClaimReward(coins); });

  const std::string title = "Day " + std::to_string(day + 1);
  // Made before "Claimed" so that it stays the card's first child; anything added to the card
  // ahead of it would shift both places.
  engine::Object& open = ui::Element(o, "Open", {0, 0}, size);
  const ui::PictureParts ribbon = ui::Picture(open, "Ribbon", ui::Icon(world, "UI/ribbon_coming"),
                                              {0, size.y * 0.5f - 46.0f}, {size.x - 20.0f, 74});
  // The ribbon picture is stretched to its box, which is 240 wide on a small card and 820 on the
  // wide one.
  ribbon.image.preserve_aspect = false;
  ui::Label(ribbon, "Title", title, {0, 0}, {size.x, 70}, {.size = 48, .color = kWhite});
  // Picks the layout by shape: 840 by 240 is wide (840 > 360), 260 by 280 is not (260 < 420). A
  // wide card sets the amount beside the coin, a narrow one beneath it.
  const bool wide = size.x > size.y * 1.5f;
  ui::Picture(open, "Coin", ui::Icon(world, "UI/coin"), wide ? glm::vec2(-90, -24) : glm::vec2(0, 0),
              glm::vec2(wide ? 110 : 96));
  ui::Label(open, "Amount", "+" + std::to_string(coins),
            wide ? glm::vec2(60, -24) : glm::vec2(0, -size.y * 0.5f + 40.0f), {size.x, 70},
            {.size = wide ? 64.0f : 50.0f});

  // The second face of the card, with the day's name at the same height as on the ribbon, so the
  // name keeps its place whichever face is shown.
  engine::Object& claimed = ui::Element(o, "Claimed", {0, 0}, size);
  ui::Label(claimed, "Title", title, {0, size.y * 0.5f - 46.0f}, {size.x, 70}, {.size = 48});
  engine::Object& tick = ui::Disc(claimed, "Check", {0, -12}, 110, ui::kMint).object();
  ui::Picture(tick, "Icon", ui::Icon(world, "UI/check"), {0, 0}, {70, 70});
  // A new card shows only its open face; the claimed one waits switched off.
  claimed.set_active(false);
}

void BuildCalendar(engine::World& world, engine::Object& canvas, Home& home) {
  const glm::vec2 size{960, 1240};
  const auto [panel, body] = ui::Modal(canvas, "calendarPanel", {.size = size, .header = "7-Day Rewards"});
  // Added to the panel before the cards are made, since each card's click needs a reference to it.
  auto& calendar = panel.add_component<DailyReward>();
  // The looks come in pairs, a card background and the ribbon that goes with it, for the current
  // day and for a coming one.
  calendar.currentDaySprite = ui::Icon(world, "UI/day_current");
  calendar.currentDaySpriteTitle = ui::Icon(world, "UI/ribbon_current");
  calendar.comingDaySprite = ui::Icon(world, "UI/day_coming");
  calendar.comingDaySpriteTitle = ui::Icon(world, "UI/ribbon_coming");
  ui::Label(body, "Message", "Claim a gift each day in a row!", {0, 430}, {860, 70}, {.size = 40, .bold = false});
  engine::Object& days = ui::Element(body, "rewardBtns", {0, -40}, {880, 900});
  const glm::vec2 card{260, 280};
  for (int d = 0; d < 6; ++d) {
    // Three columns 290 apart and two rows 310 apart; d / 3 is integer division. For d = 4 the
    // column is 1 and the row 1, which gives {0, -10}.
    const glm::vec2 at{-290.0f + 290.0f * static_cast<float>(d % 3), 300.0f - 310.0f * static_cast<float>(d / 3)};
    DayButton(world, days, calendar, d, at, card);
  }
  // The seventh day has a row of its own, one more step of 310 down, at -320. Its width of 840
  // matches the three columns above, which reach from -420 to 420.
  DayButton(world, days, calendar, 6, {0, -320}, {840, 240});
  // The children stand in day order, child 0 being day 1, because the loop adds the first six in
  // turn and the wide card follows.
  calendar.rewardBtns = &days;
  ui::OnClick<&Home::closeCalendarPanel>(CloseButton(world, body, "closeCalendarPanel", size), home);
  home.calendarPanel = &panel;
}

void BuildWheel(engine::World& world, engine::Object& canvas, Home& home) {
  const glm::vec2 size{980, 1360};
  const auto [panel, body] = ui::Modal(canvas, "spinWheelPanel", {.size = size, .header = "Lucky Wheel"});
  ui::Label(body, "Message", "Spin for free coins every 6 hours!", {0, 500}, {880, 70}, {.size = 40, .bold = false});

  constexpr float kWheel = 820.0f;
  // The face and the prizes hang from this object, so turning it turns them together, while the
  // pointer belongs to the body and stays still.
  engine::Object& wheel = ui::Element(body, "spinWheel", {0, 40}, glm::vec2(kWheel));
  auto& face = wheel.add_component<engine::Image>();
  face.sprite = ui::Icon(world, "UI/wheel_face");
  // The face is decoration and leaves the pointer to other elements.
  face.raycast_target = false;
  // Without the face picture the wheel is still drawn, as a plain lilac disc under the prizes.
  if (!face.sprite) {
    face.shape = engine::ImageShape::Circle;
    face.color = ui::kLilac;
  }
  // Segment i sits i steps clockwise from the top, so that a turn of i steps (counterclockwise,
  // as the rotation runs) brings it under the pointer.
  for (int i = 0; i < 8; ++i) {
    // Segment 0 gets a rotation of 0 and segment 2 gets -90, a quarter turn clockwise, so its
    // prize of 15 sits at the right. A turn of the wheel by 90 brings it to the top.
    const float deg = 90.0f - static_cast<float>(kPrizeAngle * i);
    engine::Object& seg = ui::Element(wheel, "Segment", {0, 0}, {10, 10});
    seg.set_local_euler({0, 0, deg - 90.0f});
    // The segment's own box is only a pivot at the wheel's centre. The coin at 268 and the number
    // at 180 are distances from that centre, inside the radius of 410, and the segment's rotation
    // swings them into place.
    ui::Picture(seg, "Coin", ui::Icon(world, "UI/coin"), {0, 268}, {78, 78});
    ui::Label(seg, "Prize", std::to_string(kPrizes[i]), {0, 180}, {200, 80},
              {.size = 58, .color = kWhite, .outline = {0.45f, 0.3f, 0.65f, 1.0f}, .outline_width = 5.0f});
  }
  // The wheel's top edge is at 40 + 410 = 450 and the pointer's middle is 10 lower, at 440, so the
  // picture straddles the rim.
  ui::Picture(body, "Pointer", ui::Icon(world, "UI/pointer"), {0, 40 + kWheel * 0.5f - 10.0f}, {120, 120});

  const ui::TextButtonParts spin = ui::TextButton(body, "spinWheelBtn", "SPIN", {0, -540}, {440, 150});
  ui::OnClick<&Home::SpinWheel>(spin, home);
  const ui::IconButtonParts back = CloseButton(world, body, "spinWheelBackButton", size);
  ui::OnClick<&Home::closeSpinWheelPanel>(back, home);

  // The prize message over the wheel, grown in when the wheel stops.
  engine::Object& message = ui::Panel(body, "spinPanelText", {0, 40}, {640, 260}, {.color = ui::kGold, .radius = 70});
  ui::Label(message, "Label", "You won!", {0, 40}, {600, 100},
            {.size = 72, .color = kWhite, .outline = {0.75f, 0.35f, 0.05f, 1.0f}});
  ui::Picture(message, "Coin", ui::Icon(world, "UI/coin"), {-90, -60}, {90, 90});
  // Left empty here; the prize has to be written in before the message is shown.
  ui::Label(message, "Amount", "", {50, -60}, {220, 100}, {.size = 68, .color = ui::LabelOn(ui::kGold)});
  // Zero scale hides the message while the object stays active, so raising the scale is enough to
  // show it; set_active plays no part.
  message.set_local_scale(glm::vec3(0.0f));

  home.spinWheelPanel = &panel;
  home.spinWheel = &wheel;
  home.spinPanelText = &message;
  home.spinWheelBtn = &spin.button;
  home.spinWheelBackButton = &back.button;
  // Home gets the very angle and list the wheel was drawn from, so index i means the same prize in
  // both: a turn of 3 × 45 = 135 degrees brings up kPrizes[3], 50 coins.
  home.prizeAngle = kPrizeAngle;
  home.wheelRewardList.assign(std::begin(kPrizes), std::end(kPrizes));
}

// A reward button at the side of the menu: a big round button whose first child is its waiting
// mark (at the rim, clear of the glyph that follows it), a caption and, when it has one, the
// countdown beneath it.
struct Reward {
  const char* name;
  const char* icon;
  const char* caption;
  // The middle of the round button; the caption and the countdown are placed from it.
  glm::vec2 pos;
  glm::vec4 color;
  // Both the object name of the countdown label and the switch for it: null means that no label is
  // made.
  const char* countdown = nullptr;
};
// Holds references to what RewardButton made, for BuildHome to wire up; it owns none of it.
struct RewardParts {
  engine::Object& object;
  engine::Button& button;
  engine::Object& mark;
  // Null when the Reward named no countdown, so check it before use unless the name was given.
  engine::Text* countdown;
  // Lets the whole result be passed where an object is wanted, as in the OnClick calls of
  // BuildHome.
  operator engine::Object&() const { return object; }
};
RewardParts RewardButton(engine::World& world, engine::Object& parent, const Reward& r) {
  constexpr float kSize = 170.0f;
  // The disc is asked to take the pointer because the Button component sits on this same object
  // and needs its presses.
  engine::Object& b =
      ui::Disc(parent, r.name, r.pos, kSize,
               {.color = r.color, .outline = {kWhite, 8.0f}, .shadow = ui::shadow::kRoundButton, .takes_pointer = true})
          .object();
  auto& button = b.add_component<engine::Button>();
  // Has to come before the icon to be the first child. BuildHome stores only the calendar's mark
  // in a field of Home; the marks of the other two buttons are reached only through the button's
  // children.
  engine::Object& mark = Mark(b, kSize);
  ui::Picture(b, "Icon", ui::Icon(world, r.icon), {0, 0}, glm::vec2(kSize * 0.55f), kWhite);
  // The caption is a sibling of the button, not its child. For a button at y 260 the disc ends at
  // 175, the caption's box spans 110 to 170, and the countdown is centred at 88.
  ui::Label(parent, std::string(r.caption) + "Caption", r.caption, r.pos - glm::vec2(0, 120), {260, 60}, {.size = 40});
  engine::Text* countdown = nullptr;
  if (r.countdown) {
    countdown = &ui::Label(parent, r.countdown, "", r.pos - glm::vec2(0, 172), {260, 60},
                           {.size = 40, .color = {0.75f, 0.15f, 0.38f, 1.0f}, .outline = kWhite, .outline_width = 5.0f})
                     .text;
  }
  return {b, button, mark, countdown};
}

}  // namespace

void BuildHome(engine::World& world) {
  // The scene that starts the game makes the persistent ad object.
  AddAdsObject(world);
  // A camera for the soft backdrop; the menu itself is all UI.
  ui::SceneCamera(world, {1.0f, 0.88f, 0.93f, 1.0f}, {0.82f, 0.84f, 1.0f, 1.0f});

  // Home is created before any of the UI because the builders take it by reference, bind clicks to
  // its methods and fill in its fields as they go. A control that Home uses has to be stored in
  // its field here or in one of the builders.
  engine::Object& holder = world.create_object("Home");
  Home& home = holder.add_component<Home>();
  home.icon = ui::Icon(world, "UI/poptoy");

  engine::Object& canvas = ui::Canvas(world, "Canvas");
  // Soft bubbles drifting in the background.
  struct Blob {
    glm::vec2 at;
    float size;
    glm::vec4 color;
  };
  const Blob blobs[] = {{{-430, 640}, 300, {1, 1, 1, 0.35f}},         {{470, 330}, 240, {1, 0.8f, 0.9f, 0.5f}},
                        {{-470, -300}, 360, {0.9f, 0.88f, 1, 0.55f}}, {{430, -760}, 320, {1, 1, 1, 0.3f}},
                        {{-80, -930}, 260, {1, 0.85f, 0.92f, 0.5f}},  {{120, 860}, 160, {1, 1, 1, 0.3f}}};
  // The box has the canvas's reference size, and the bubbles are placed from its middle.
  engine::Object& backdrop = ui::Element(canvas, "Background", {0, 0}, engine::kCanvasReference);
  for (const Blob& b : blobs) {
    ui::Disc(backdrop, "Bubble", b.at, b.size, b.color);
  }

  engine::Object& menu = ui::Element(canvas, "homePanel", {0, 0}, engine::kCanvasReference);
  // The title and the bottom row are children of the canvas, not of this object, so hiding or
  // moving homePanel leaves them as they are.
  home.homePanel = &menu;
  // The title keeps to the top edge and the row of small buttons to the bottom of whatever the
  // window shows (they sit on the canvas itself, whose box is the visible one); the rest of the
  // menu stays about the middle.
  ui::Anchored(ui::Picture(canvas, "Title", ui::Icon(world, "UI/title"), {0, -400}, {960, 380}), engine::kAnchorTop);
  ui::Picture(menu, "Toy", ui::Icon(world, "UI/poptoy"), {0, 90}, {520, 520});

  const ui::TextButtonParts play = ui::TextButton(menu, "Play", "PLAY", {0, -330}, {640, 210});
  play.pill.outline = {.color = kWhite, .width = 10.0f};
  // Moves the word 40 to the right to make room for the play glyph at its left.
  play.label.object().set_local_position({40, 0, 0});
  ui::Picture(play, "Icon", ui::Icon(world, "UI/play"), {-150, 0}, {96, 96}, kWhite);
  ui::OnClick<&Home::Play>(play, home);

  const RewardParts daily = RewardButton(world, menu,
                                         {.name = "dailyRewardBtn",
                                          .icon = "UI/gift",
                                          .caption = "Gift",
                                          .pos = {-390, 260},
                                          .color = ui::kGold,
                                          .countdown = "rewardTimeTxt"});
  ui::OnClick<&Home::ShowRewardPanel>(daily, home);
  home.dailyRewardBtn = &daily.button;
  // Safe to take without a null test, as a countdown name was given above; the same holds for the
  // wheel, but not for the calendar button, which has none.
  home.rewardTimeTxt = daily.countdown;
  const RewardParts days = RewardButton(world, menu,
                                        {.name = "ShowCalendarPanel",
                                         .icon = "UI/calendar",
                                         .caption = "Calendar",
                                         .pos = {-390, -60},
                                         .color = ui::kMint});
  ui::OnClick<&Home::ShowCalendarPanel>(days, home);
  home.calendarMark = &days.mark;
  const RewardParts wheel = RewardButton(world, menu,
                                         {.name = "spinWheelPanelBtn",
                                          .icon = "UI/wheel",
                                          .caption = "Wheel",
                                          .pos = {390, 260},
                                          .color = ui::kLilac,
                                          .countdown = "spinTimeTxt"});
  ui::OnClick<&Home::ShowSpinnerPanel>(wheel, home);
  home.spinWheelPanelBtn = &wheel.button;
  home.spinTimeTxt = wheel.countdown;

  // The row of round buttons along the bottom.
  struct Small {
    const char* name;
    const char* icon;
    glm::vec4 color;
    // A pointer to the Home method that the button runs, so that one loop can wire the different
    // buttons; elsewhere the method is given to OnClick as a template argument.
    void (Home::*op)();
  };
  // The order is the order on screen from left to right, and the loop picks out the last entry by
  // its index.
  const Small row[] = {{"likeUs", "UI/heart", ui::kPink, &Home::likeUs},
                       {"rateUs", "UI/star_white", ui::kGold, &Home::rateUs},
                       {"shareUs", "UI/share", ui::kMint, &Home::shareUs},
                       {"setting", "UI/settings", ui::kLilac, &Home::setting},
                       {"removeAdBtn", "UI/remove_ads", {0.55f, 0.72f, 0.98f, 1.0f}, &Home::RemoveAd}};
  for (int i = 0; i < 5; ++i) {
    // The centres run from -400 to 400 in steps of 200, which leaves 50 between discs of 150. Once
    // anchored to the bottom edge, 320 is the height above it.
    const ui::IconButtonParts b = RoundButton(world, canvas, row[i].name, row[i].icon,
                                              {-400.0f + 200.0f * static_cast<float>(i), 320}, 150, row[i].color);
    ui::Anchored(b, engine::kAnchorBottom);
    b.disc.outline = {.color = kWhite, .width = 7.0f};
    ui::OnClick(b, home, row[i].op);
    // Index 4 is "removeAdBtn", the one button of the row that Home keeps a reference to.
    // Inserting or moving an entry in `row` means changing this number, or Home would hold the
    // wrong button.
    if (i == 4) home.removeAdBtn = &b.button;
  }

  // Each builder adds its panel to the same canvas and stores it in Home. They share nothing else
  // with one another, but they need the canvas and Home made above.
  BuildSettings(world, canvas, home);
  BuildDailyReward(world, canvas, home);
  BuildCalendar(world, canvas, home);
  BuildWheel(world, canvas, home);
  BuildExit(world, canvas, home);
}
