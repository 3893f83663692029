// The gallery scene "Gallery": a top bar with the back button, the title art and the screen's
// title; the list area with the recycling list of rows, two cards to a row; the links to the
// privacy policy and the terms of use; and over them the loading overlay, the unlock panel, the
// resume and paint-mode panels, the rating prompt and the toast.
#include "scenes/GalleryScene.h"

#include "gallery/AdsManager.h"
#include "gallery/AnimationManager.h"
#include "gallery/CellView.h"
#include "gallery/ListManager.h"
#include "gallery/SimpleDemo.h"
#include "gallery/TitleAnimation.h"
#include "gallery/Toast.h"
#include "gameplay/RotateSelf.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"
#include "scenes/AdsObjects.h"
#include "scenes/SettingsMenu.h"
#include "scenes/UiKit.h"

namespace {

// A card is taller than its row: it hangs from the row's top into the spacing below, so that a
// jump to a row shows its cards whole from the list's top edge.
constexpr glm::vec2 kCard{470.0f, 420.0f};
constexpr float kRowSpacing = 250.0f;
constexpr float kCardDrop = 10.0f;
constexpr float kCardColumn = 250.0f;
constexpr glm::vec2 kListSize{1010.0f, ListManager::kListHeight};

constexpr glm::vec4 kCardFace{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kVeil{0.29f, 0.23f, 0.40f, 0.28f};
constexpr glm::vec4 kLockBadge{0.42f, 0.33f, 0.62f, 1.0f};

// One card: background, picture, lock mark, title, tile mark, "new" mark, in that order.
engine::Object& BuildCell(engine::World& world, engine::Object& row, glm::vec2 at, ListManager* lm) {
  engine::Object& cell = ui::Element(row, "Cell", at, kCard);
  cell.add_component<engine::Image>().color = glm::vec4(0.0f);  // the whole card takes the touch
  cell.add_component<engine::Button>();
  ui::OnClick<&ListManager::selection>(cell, *lm);

  ui::Panel(cell, "Background", {0, 0}, kCard, {.color = kCardFace, .radius = 44.0f, .takes_pointer = false});

  engine::Image& picture = ui::Picture(cell, "Picture", nullptr, {0, 22}, {330, 330}).image;
  picture.shape = engine::ImageShape::RoundedRect;
  picture.corner_radius = 36.0f;

  // The lock: the picture veiled, a round badge with the padlock in its lower corner.
  engine::Object& lock = ui::Element(cell, "Lock", {0, 0}, kCard);
  ui::Panel(lock, "Veil", {0, 22}, {330, 330},
            {.color = kVeil, .radius = 36.0f, .shadow = ui::shadow::kNone, .takes_pointer = false});
  engine::Image& badge =
      ui::Disc(lock, "Badge", {150, -130}, 112,
               {.color = kLockBadge, .outline = {glm::vec4(1.0f), 7.0f}, .shadow = ui::shadow::kBadge});
  ui::Picture(badge.object(), "Icon", ui::Icon(world, "UI/lock"), {0, 2}, {60, 60});

  ui::Label(cell, "Title", "", {0, -170}, {440, 60}, {.size = 40, .wrap = false});

  ui::Picture(cell, "Tile", ui::Icon(world, "UI/tile"), {-170, 160}, {110, 110}, ui::kPink);
  ui::Picture(cell, "New", ui::Icon(world, "UI/new"), {-165, 155}, {128, 128});
  return cell;
}

// The row template: two cards side by side, switched off until the list makes rows of it.
engine::Object& BuildRowTemplate(engine::World& world, engine::Object& parent, ListManager* lm) {
  engine::Object& row = ui::Element(parent, "cellViewPrefab", {0, 0}, {kListSize.x, SimpleDemo::kRowHeight});
  row.add_component<CellView>();
  const float y = SimpleDemo::kRowHeight * 0.5f - kCard.y * 0.5f - kCardDrop;
  BuildCell(world, row, {-kCardColumn, y}, lm);
  BuildCell(world, row, {kCardColumn, y}, lm);
  row.set_active(false);
  return row;
}

}  // namespace

void BuildGallery(engine::World& world) {
  // A run started straight into the gallery makes its ad object here, as the menu does.
  AddAdsObject(world);

  // The room behind everything: a soft wash from blush to lilac.
  ui::SceneCamera(world);

  engine::Object& holder = world.create_object("ListManager");
  ListManager& lm = holder.add_component<ListManager>();
  ListManager* owner = &lm;
  engine::Object& canvas = ui::Canvas(world, "Canvas");

  // The top bar, held to the top edge of the screen whatever its shape: the back button in its
  // corner (the coin bar stands in the other), the title art and the screen's title below.
  engine::Object& back = ui::Anchored(ui::IconButton(canvas, "Back", ui::Icon(world, "UI/back"), {120, -130}, 132),
                                      engine::kAnchorTopLeft);
  ui::OnClick<&ListManager::back>(back, lm);

  // The title art, written in word by word; its last child, the icon, springs in at the end.
  engine::Object& art_holder =
      ui::Anchored(ui::Element(canvas, "AnimationManager", {0, -285}, {1000, 200}), engine::kAnchorTop);
  auto& art = art_holder.add_component<AnimationManager>();
  engine::Object& art_title = ui::Element(art_holder, "title", {0, 0}, {1000, 200});
  const float word_x[] = {-250.0f, -40.0f, 190.0f};
  const glm::vec2 word_size[] = {{340, 204}, {187, 204}, {340, 204}};
  for (int i = 0; i < 3; ++i) {
    const ui::PictureParts word =
        ui::Picture(art_title, "Word", ui::Icon(world, "Title/" + std::to_string(i)), {word_x[i], 0}, word_size[i]);
    word.image.fill_amount = 0.0f;
    word.object.add_component<TitleAnimation>();
  }
  ui::Picture(art_title, "Icon", ui::Icon(world, "UI/star"), {415, 10}, {110, 110})
      .object.set_local_scale(glm::vec3(0.0f));
  art.title = &art_title;

  const ui::LabelParts title = ui::Label(canvas, "title", "Categories", {0, -400}, {900, 90}, {.size = 64});
  ui::Anchored(title, engine::kAnchorTop);
  lm.title = &title.text;

  // The list area and its recycling list. The list's component comes before its data source's:
  // the source fills it as soon as it wakes.
  engine::Object& background =
      ui::Panel(canvas, "backgroundPanel", {0, ListManager::kListY}, {1050, kListSize.y + 40.0f},
                {.color = {1.0f, 1.0f, 1.0f, 0.45f}, .radius = 60.0f, .shadow = ui::shadow::kNone});
  engine::Object& demo_holder = ui::Element(background, "simpleDemo", {0, 0}, kListSize);
  engine::Object& scroller = ui::Element(demo_holder, "scroller", {0, 0}, kListSize);
  auto& list = scroller.add_component<engine::ScrollList>();
  list.spacing = kRowSpacing;
  list.overscan = kCard.y;
  // The last card hangs below its row like the others.
  list.padding_bottom = kCard.y + kCardDrop - SimpleDemo::kRowHeight + 10.0f;
  engine::Object& row = BuildRowTemplate(world, demo_holder, owner);
  auto& demo = demo_holder.add_component<SimpleDemo>();
  demo.scroller = &list;
  demo.cellViewPrefab = &row;
  lm.simpleDemo = &demo;
  lm.backgroundPanel = &background;

  engine::Object& ads = world.create_object("adsManager");
  lm.adsManager = &ads.add_component<AdsManager>();

  // The small print under the list.
  engine::Object& privacy = ui::Anchored(ui::TextLink(canvas, "PrivacyPolicy", "Privacy Policy", {-200, 60}, {340, 60}),
                                         engine::kAnchorBottom);
  ui::OnClick<&ListManager::PrivacyPolicy>(privacy, lm);
  engine::Object& terms =
      ui::Anchored(ui::TextLink(canvas, "TermsOfuse", "Terms of Use", {200, 60}, {340, 60}), engine::kAnchorBottom);
  ui::OnClick<&ListManager::TermsOfuse>(terms, lm);
  lm.privacyLink = &privacy;
  lm.termsLink = &terms;
  lm.linksY_ = privacy.local_position().y;

  // The settings drop-down beside the back button, above the list it unfolds over.
  BuildSettingsMenu(world, canvas, {270, -130}, engine::kAnchorTopLeft);

  // The loading overlay: a turning star and a bar that fills as the pictures arrive.
  const ui::ModalParts loading = ui::Modal(canvas, "loadingPanel", {.size = {700, 420}});
  ui::Label(loading.body, "Label", "Loading...", {0, 110}, {600, 100}, {.size = 64});
  ui::Picture(loading.body, "Spinner", ui::Icon(world, "UI/star"), {0, 0}, {90, 90}).object.add_component<RotateSelf>();
  engine::Object& track =
      ui::Panel(loading.body, "Track", {0, -110}, {520, 44},
                {.color = {0.93f, 0.90f, 0.97f, 1.0f}, .radius = 22.0f, .shadow = ui::shadow::kNone});
  engine::Object& fill = ui::Element(track, "progress", {0, 0}, {520, 44});
  auto& fill_image = fill.add_component<engine::Image>();
  fill_image.color = ui::kPink;
  fill_image.shape = engine::ImageShape::Pill;
  fill_image.fill_amount = 0.0f;
  lm.loadingPanel = &loading.panel;
  lm.loadingBar = &fill_image;

  // The unlock panel: pay the price, watch a video, get more coins, or close.
  const auto [unlock, body] = ui::Modal(canvas, "UnlockPanel", {.size = {860, 1060}});
  ui::Label(body, "Title", "Unlock this toy", {0, 400}, {780, 110}, {.size = 72});
  engine::Object& big_lock = ui::Disc(body, "LockBadge", {0, 220}, 210, kLockBadge).object();
  ui::Picture(big_lock, "Icon", ui::Icon(world, "UI/lock"), {0, 4}, {120, 120});
  const ui::TextButtonParts pay = ui::TextButton(body, "unlockByCoinBtn", "", {0, 20}, {600, 150});
  engine::Object& price = pay.label.object();
  price.set_name("unlockCoinText");
  price.set_local_position({40, 0, 0});
  ui::Picture(pay, "Coin", ui::Icon(world, "UI/coin"), {-180, 0}, {90, 90});
  ui::OnClick<&ListManager::UnlockByCoins>(pay, lm);
  lm.unlockByCoinBtn = &pay.button;
  lm.unlockCoinText = &pay.label;
  const ui::TextButtonParts video =
      ui::TextButton(body, "watchVideoAd", "Watch a video", {0, -160}, {600, 150}, ui::kLilac);
  video.label.object().set_local_position({50, 0, 0});
  ui::Picture(video, "Video", ui::Icon(world, "UI/video"), {-228, 0}, {76, 76});
  ui::OnClick<&ListManager::watchVideoAd>(video, lm);
  ui::OnClick<&ListManager::BuyCoins>(
      ui::TextButton(body, "BuyCoins", "Get more coins", {0, -340}, {600, 130}, ui::kMint), lm);
  ui::OnClick<&ListManager::closeUnLockPanel>(
      ui::IconButton(body, "closeUnLockPanel", ui::Icon(world, "UI/close"), {370, 470}, 110,
                     {.color = ui::kPink, .icon_tint = glm::vec4(1.0f)}),
      lm);
  lm.UnlockPanel = &unlock;

  // Continue a saved painting or start over.
  const ui::DialogParts resume =
      ui::Dialog(canvas, "resumePanel",
                 {.title = "Welcome back!",
                  .message = "Continue your painting?",
                  .buttons = {{"no", "Start over", ui::kLilac}, {"yes", "Continue", ui::kPink}}});
  ui::OnClick<&ListManager::no>(resume.buttons[0], lm);
  ui::OnClick<&ListManager::yes>(resume.buttons[1], lm);
  lm.resumePanel = &resume.panel;

  const ui::DialogParts paint = ui::Dialog(canvas, "paintModePanel",
                                           {.title = "A fresh start",
                                            .message = "Every bubble is yours to color again.",
                                            .buttons = {{"closePaintModePanel", "OK", ui::kPink}}});
  ui::OnClick<&ListManager::closePaintModePanel>(paint.buttons[0], lm);
  lm.paintModePanel = &paint.panel;

  // The rating prompt.
  const ui::RatingPrompt rating = ui::BuildRatingPrompt(world, canvas, "starpanel");
  ui::OnClick<&ListManager::noRating>(rating.later, lm);
  ui::OnClick<&ListManager::yesRating>(rating.rate, lm);
  lm.ratingPanel = &rating.panel;
  lm.starpanel = &rating.stars;

  // The toast, above everything of this screen; it never takes the pointer.
  engine::Object& toast = ui::Notice(canvas, "Toast", {0, -640}, 860, 46);
  toast.add_component<Toast>();
}
