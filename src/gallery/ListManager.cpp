#include "gallery/ListManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "ads/Ads_Script.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "economy/Coin.h"
#include "gallery/AdsManager.h"
#include "gallery/CellView.h"
#include "gallery/SimpleDemo.h"
#include "gallery/Toast.h"
#include "home/RunSetup.h"
#include "platform/core/background.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/data_folder.h"
#include "platform/services/links.h"
#include "platform/services/web.h"
#include "platform/tween/panel_pop.h"
#include "platform/tween/tween.h"
#include "platform/ui/ad_view.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "social/MostUsedMethod.h"
#include "sound/MusicManager.h"
#include "state/CrossPromotion.h"
#include "state/DesignEvent.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"
#include "state/Tags.h"

namespace {

constexpr const char* kCategoriesTitle = "Categories";

void Click() {
  if (MusicManager* m = MusicManager::controller.get()) m->click();
}

void PanelSound() {
  if (MusicManager* m = MusicManager::controller.get()) m->panelSound();
}

bool ParseIndex(const std::string& text, int& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// A panel of the scene's layout shown or hidden, and whether it shows; one that is gone is
// left alone and shows nothing.
void Show(const engine::Ref<engine::Object>& panel, bool shown) {
  if (engine::Object* p = panel.get()) p->set_active(shown);
}

bool Shows(const engine::Ref<engine::Object>& panel) {
  engine::Object* p = panel.get();
  return p && p->active_self();
}

bool Showing(engine::Object* cell, size_t child) {
  engine::Object* c = cell ? cell->child(child) : nullptr;
  return c && c->active_self();
}

// A host name and nothing else: no scheme, user, path or query can ride in on the setting.
bool PlainHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  return std::all_of(host.begin(), host.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
  });
}

}  // namespace

void ListManager::awake() {
  // A run started straight into the gallery has not been through the menu's set-up.
  if (!GlobalValues::isScriptPrefabInstantiated) SetUpRun(world());
  if (!GlobalValues::appUrls) CrossPromotion::adsInitlization();
  FitListToScreen();
}

void ListManager::FitListToScreen() {
  // The title sits on the top edge and the links on the bottom one, above the banner while it
  // shows: a taller screen gives the list between them what it has more than the reference
  // canvas, and the banner takes its height from it.
  const Ads_Script* ads = Ads_Script::current.get();
  const float banner = ads && ads->isBannerVisible ? engine::AdView::kBannerHeight : 0.0f;
  const glm::vec2 fit{engine::visible_canvas(world()).y, banner};
  if (fit == fitted_) return;
  fitted_ = fit;
  engine::Object* panel = backgroundPanel.get();
  engine::Object* holder = panel ? panel->find_child("simpleDemo") : nullptr;
  engine::Object* scroller = holder ? holder->find_child("scroller") : nullptr;
  if (!scroller) return;
  const float extra = std::max(0.0f, fit.x - engine::kCanvasReference.y) - banner;
  for (engine::Object* o : {panel, holder, scroller}) {
    if (auto* rect = o->get_component<engine::UiRect>())
      rect->size.y = kListHeight + extra + (o == panel ? 40.0f : 0.0f);
  }
  // The list keeps its top edge under the title.
  const glm::vec3 at = panel->local_position();
  panel->set_local_position({at.x, kListY + banner * 0.5f, at.z});
  for (engine::Object* link : {privacyLink.get(), termsLink.get()}) {
    if (!link) continue;
    const glm::vec3 p = link->local_position();
    link->set_local_position({p.x, linksY_ + banner, p.z});
  }
}

void ListManager::start() {
  SetTitle(GlobalValues::isCategoryScene() ? kCategoriesTitle
                                           : GlobalValues::categories[GlobalValues::currentCategory]);
  // The coin shop is the wallet's: a scene may tag a holder of it, else the wallet's own panel.
  if (engine::Object* shop = world().find_with_tag(kShopPanelTag)) {
    shopPanel = shop->child(0);
  } else if (Coin* coin = Coin::Instance.get()) {
    shopPanel = coin->shopPanel;
  }
  // A model list whose pictures this run has not loaded yet (the game was started straight into
  // play) loads them now, behind the overlay, as a first opening does.
  if (!GlobalValues::isCategoryScene()) {
    const auto c = static_cast<size_t>(GlobalValues::currentCategory);
    if (c < GlobalValues::listofList.size() && GlobalValues::listofList[c].empty()) {
      Show(backgroundPanel, false);
      Show(loadingPanel, true);
      loadingAllSprites(0);
    }
  }
}

void ListManager::on_destroy() {
  // A report that comes after the gallery is gone has nothing to unlock here: the event skips a
  // destroyed subscriber, and the entry goes with the gallery.
  GoogleMobileAdsDemoScript::VideoDone.remove<&ListManager::rewardofWatchingVideoAds>(this);
}

void ListManager::update() {
  FitListToScreen();
  // The overlay's bar: the share of the category's pictures loaded, and full while the play
  // scene loads.
  if (engine::Image* bar = loadingBar.get(); bar && Shows(loadingPanel)) {
    const auto c = static_cast<size_t>(GlobalValues::currentCategory);
    const bool pictures = c < GlobalValues::listofList.size() &&
                          static_cast<int>(GlobalValues::listofList[c].size()) < GlobalValues::totalModels[c];
    bar->fill_amount = pictures ? static_cast<float>(GlobalValues::listofList[c].size()) /
                                      static_cast<float>(GlobalValues::totalModels[c])
                                : 1.0f;
  }
  if (!world().service<engine::InputSystem>()->back_pressed_this_frame()) return;
  // First match wins.
  if (engine::Object* shop = shopPanel.get(); shop && shop->active_in_hierarchy()) {
    if (Coin* coin = Coin::Instance.get()) coin->HideShopPanel();
  } else if (probing()) {
    // The panel waits for the probe's answer.
  } else if (Shows(UnlockPanel)) {
    closepanel(UnlockPanel.get());
  } else if (Shows(resumePanel)) {
    // Its question is about the model list beneath, which stays as it is.
    closepanel(resumePanel.get());
  } else if (Shows(paintModePanel)) {
    closepanel(paintModePanel.get());
  } else if (Shows(loadingPanel)) {
    // Pictures or the play scene are on their way.
  } else if (GlobalValues::isCategoryScene()) {
    world().load_scene("Home");
  } else {
    back();
  }
}

void ListManager::selection() {
  engine::Object* cell = world().service<engine::InputSystem>()->selected();
  if (!cell) return;
  current = cell;
  int a = 0;
  if (!ParseIndex(cell->name(), a)) return;

  if (cell->tag() == CellView::kTileTag) {
    Click();
    if (AdsManager* ads = adsManager.get()) ads->adsSelection(cell);
    return;
  }

  if (GlobalValues::isCategoryScene()) {
    if (a < 0 || a >= GlobalValues::kCategoryCount) return;
    Click();
    GlobalValues::setIsCategoryScene(false);
    GlobalValues::currentCategory = a;
    SetTitle(GlobalValues::categories[a]);
    const auto c = static_cast<size_t>(a);
    if (c < GlobalValues::listofList.size() && !GlobalValues::listofList[c].empty()) {
      ReloadList();
    } else {
      Show(backgroundPanel, false);
      Show(loadingPanel, true);
      loadingAllSprites(0);
    }
    return;
  }

  const int c = GlobalValues::currentCategory;
  if (!GlobalValues::IsInCatalog(c, a)) return;
  GlobalValues::currentModel = a;
  GlobalValues::selectedModelsIndex[c] = a;
  if (!Showing(cell, CellView::kLock)) {
    Click();
    SendDesignEvent(world(), ":ModelOpen:" + GlobalValues::categories[c] + ":" + std::to_string(a));
    if (Showing(cell, CellView::kNew)) GlobalValues::Prefs().delete_key(PrefKeys::NewModel(c, a));
    // A model with a saved painting asks first whether to go on with it or start over.
    if (GlobalValues::Prefs().get_float(PrefKeys::Painting(c, a), 0.0f) != 0.0f) {
      openPanel(resumePanel.get());
      return;
    }
    start_routine(loadingAsynScene());
  } else {
    PanelSound();
    GlobalValues::unlockCoins = UnlockPrice(a);
    if (engine::Text* price = unlockCoinText.get()) price->text = std::to_string(GlobalValues::unlockCoins) + " Coins";
    if (engine::Button* pay = unlockByCoinBtn.get()) pay->interactable = true;
    openPanel(UnlockPanel.get());
  }
}

void ListManager::loadingAllSprites(int currentIndex) {
  const int c = GlobalValues::currentCategory;
  const auto slot = static_cast<size_t>(c);
  if (slot >= GlobalValues::listofList.size()) GlobalValues::listofList.resize(slot + 1);
  // Each picture in turn; a saved painting is read through a download and the chain goes on
  // from there when it arrives.
  for (int i = currentIndex; i < GlobalValues::totalModels[c]; ++i) {
    if (GlobalValues::Prefs().get_float(PrefKeys::Painting(c, i), 0.0f) != 0.0f) {
      start_routine(
          loadingSprite(world().service<engine::WebClient>()->start_download("file://" + PaintingFile(c, i)), i));
      return;
    }
    AppendResourcePicture(c, i);
  }
  ReloadList();
  Show(backgroundPanel, true);
  Show(loadingPanel, false);
}

void ListManager::AppendResourcePicture(int c, int k) {
  Picture picture =
      world().service<engine::Resources>()->sprite("Images/" + std::to_string(c) + "/" + std::to_string(k));
  GlobalValues::listofList[static_cast<size_t>(c)].push_back(std::move(picture));
}

engine::Routine ListManager::loadingSprite(std::shared_ptr<engine::Download> download, int currentIndex) {
  engine::Download* d = download.get();
  co_await engine::wait_until([d] { return d->done(); });
  const int c = GlobalValues::currentCategory;
  std::shared_ptr<engine::Texture> texture;
  if (d->error().empty() && !d->bytes().empty()) {
    // Decoded beside the frame loop, or in its slices where there are no threads. The job reads
    // only the download it holds; it may outlive this routine and the world.
    using Decoded = std::shared_ptr<engine::Texture>;
    std::shared_ptr<engine::BackgroundJob<Decoded>> decoding =
        engine::run_in_background<Decoded>([download] { return engine::Texture::decode(download->bytes(), nullptr); });
    engine::BackgroundJob<Decoded>* job = decoding.get();
    co_await engine::wait_until([job] { return job->ready(); });
    texture = job->get();
    if (!texture) world().log().error("gallery: the saved painting picture does not decode");
  }
  if (texture) {
    const glm::vec4 whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    GlobalValues::listofList[static_cast<size_t>(c)].push_back(engine::Sprite::make(
        texture, whole, {1.0f, 1.0f}, "List/" + std::to_string(c) + "/" + std::to_string(currentIndex)));
  } else {
    // Missing or unreadable: the model's own picture.
    if (!d->error().empty()) world().log().debug("gallery: no saved painting picture: " + d->error());
    AppendResourcePicture(c, currentIndex);
  }
  loadingAllSprites(currentIndex + 1);
}

engine::Routine ListManager::loadingAsynScene() {
  Show(loadingPanel, true);
  if (Coin* coin = Coin::Instance.get()) coin->HideCoins();
  std::shared_ptr<engine::AsyncLoad> load = world().load_scene_async("Main");
  engine::AsyncLoad* l = load.get();
  co_await engine::wait_until([l] { return l->done; });
}

void ListManager::back() {
  Click();
  if (GlobalValues::isCategoryScene() || GlobalValues::kCategoryCount <= 1) {
    world().load_scene("Home");
    return;
  }
  GlobalValues::setIsCategoryScene(true);
  SetTitle(kCategoriesTitle);
  ReloadList();
}

std::string ListManager::PaintingFile(int c, int k, bool second) const {
  // Absolute, so that the file's address ("file://" + path) is well formed whatever folder the
  // game was started with.
  std::error_code ec;
  const std::filesystem::path& dir = world().service<engine::DataFolder>()->path();
  const std::filesystem::path full = std::filesystem::absolute(dir, ec);
  const std::string folder = (ec ? dir : full).string();
  return folder + "/List/" + std::to_string(c) + "/" + std::to_string(k) + (second ? "c.png" : ".png");
}

void ListManager::yes() {
  Click();
  googleInterstitialAds();
  Show(resumePanel, false);
  start_routine(loadingAsynScene());
}

void ListManager::no() {
  Click();
  const int c = GlobalValues::currentCategory;
  const int k = GlobalValues::currentModel;
  std::error_code ec;
  std::filesystem::remove(PaintingFile(c, k, true), ec);
  std::filesystem::remove(PaintingFile(c, k), ec);
  GlobalValues::Prefs().delete_key(PrefKeys::Painting(c, k));
  // The cells carry no progress label; the list shows the model's own picture again.
  Picture picture =
      world().service<engine::Resources>()->sprite("Images/" + std::to_string(c) + "/" + std::to_string(k));
  if (static_cast<size_t>(c) < GlobalValues::listofList.size()) {
    auto& pictures = GlobalValues::listofList[static_cast<size_t>(c)];
    if (static_cast<size_t>(k) < pictures.size()) pictures[static_cast<size_t>(k)] = picture;
  }
  if (engine::Object* cell = current.get()) {
    if (engine::Object* pic = cell->child(CellView::kPicture)) {
      if (auto* image = pic->get_component<engine::Image>()) image->sprite = picture;
    }
  }
  Show(resumePanel, false);
  openPaintModelPanel();
}

void ListManager::openPaintModelPanel() { openPanel(paintModePanel.get()); }

void ListManager::closePaintModePanel() {
  Click();
  closepanel(paintModePanel.get());
}

void ListManager::openRatingPanel() {
  openPanel(ratingPanel.get());
  HideStars();
  // The stars come in one by one while the prompt is up.
  if (stars_) stop_routine(stars_);
  stars_ = start_routine(starAnim(0.15f));
}

void ListManager::noRating() {
  if (stars_) stop_routine(stars_);
  closepanel(ratingPanel.get());
  HideStars();
}

void ListManager::yesRating() {
  world().service<engine::Links>()->open(MostUsedMethod::Instance(world()).getRateUsLink());
  closepanel(ratingPanel.get());
  GlobalValues::Prefs().set_int(PrefKeys::remindLater, 1);
}

engine::Routine ListManager::starAnim(float timer) {
  engine::Ref<engine::Object> stars = starpanel;
  for (size_t i = 0; stars && i < stars->child_count(); ++i) {
    // Frame times summed from 0 for each star.
    float elapsed = 0.0f;
    while (elapsed < timer) {
      elapsed += world().time().delta();
      co_await engine::next_frame();
    }
    if (!stars) break;
    engine::Object* star = stars->child(i);
    if (!star) break;
    star->set_active(true);
    world().tweens().scale(*star, glm::vec3(1.2f),
                           {.duration = 0.2f, .ease = engine::Ease::Linear, .loop = engine::Loop::PingPong});
  }
}

void ListManager::SetTitle(const std::string& text) {
  if (engine::Text* t = title.get()) t->text = text;
}

void ListManager::ReloadList() {
  if (SimpleDemo* list = simpleDemo.get()) list->loadData();
}

void ListManager::HideStars() {
  if (engine::Object* stars = starpanel.get()) {
    for (const auto& star : stars->children()) star->set_active(false);
  }
}

std::string ListManager::PageLink(const char* path) const {
  std::string host = world().service<engine::Settings>()->get(kWebHostSetting, kWebHostDefault);
  if (!PlainHost(host)) {
    world().log().error("gallery: \"" + host + "\" is not a host name; the pages open on " + kWebHostDefault);
    host = kWebHostDefault;
  }
  return "https://" + host + path;
}

void ListManager::PrivacyPolicy() { world().service<engine::Links>()->open(PageLink("/privacy-policy/")); }

void ListManager::TermsOfuse() { world().service<engine::Links>()->open(PageLink("/terms-of-services/")); }

void ListManager::removeAds() {
  if (Ads_Script* ads = Ads_Script::current.get()) ads->HideBanner();
}

void ListManager::openPanel(engine::Object* panel) {
  if (panel) engine::pop_in(world(), *panel);
}

void ListManager::closepanel(engine::Object* panel) {
  if (!panel) return;
  engine::pop_out(world(), *panel,
                  {.to = 0.7f, .on_complete = engine::TweenCall::to<&ListManager::deactivePanel>(this, panel)});
}

void ListManager::deactivePanel(engine::Object* panel) {
  Show(backgroundPanel, true);
  if (panel) panel->set_active(false);
}

std::shared_ptr<engine::WebRequest> ListManager::GetHtmlFromUri(const std::string& resource) {
  return world().service<engine::WebClient>()->fetch({.url = resource, .timeout_seconds = kProbeTimeoutSeconds});
}

std::string ListManager::HtmlOf(const engine::WebRequest& request) {
  const engine::WebResponse& r = request.response();
  if (!request.done() || !r.ok() || r.status < 200 || r.status >= 299) return {};
  // The answer's first characters in a buffer of fixed size; what the body does not fill stays
  // NUL, so even an empty body gives a text that is not empty.
  std::string buffer(kProbeChars, '\0');
  std::copy_n(r.body.begin(), std::min(r.body.size(), kProbeChars), buffer.begin());
  return buffer;
}

std::shared_ptr<engine::WebRequest> ListManager::CheckForInternet() {
  const std::string probe = world().service<engine::Settings>()->get(kProbeSetting, kProbeDefault);
  return GetHtmlFromUri(probe);
}

void ListManager::ShowToast(const std::string& message) {
  if (Toast* toast = Toast::current.get()) toast->Show(message, kToastSeconds);
}

void ListManager::HideLockOfCurrent() {
  // The cell may have been given to another row since it was tapped: only the model just
  // unlocked loses its mark; any other row shows the stored state when it is next filled.
  engine::Object* cell = current.get();
  const int k = GlobalValues::selectedModelsIndex[GlobalValues::currentCategory];
  int shown = -1;
  if (cell && cell->tag() != CellView::kTileTag && ParseIndex(cell->name(), shown) && shown == k) {
    if (engine::Object* lock = cell->child(CellView::kLock)) lock->set_active(false);
  }
}

void ListManager::UnlockByCoins() {
  if (probing()) return;
  if (Coin::Balance(200) < GlobalValues::unlockCoins) {
    ShowToast("Not enough coins");
    return;
  }
  // At once, so that a second tap during the pop-out cannot pay twice.
  if (engine::Button* pay = unlockByCoinBtn.get()) pay->interactable = false;
  // The price and the unlock are one save: a kill between must not take the coins and leave
  // the model locked.
  engine::PrefStore::Transaction one_save(GlobalValues::Prefs());
  if (Coin* coin = Coin::Instance.get()) {
    coin->DeductCoins(GlobalValues::unlockCoins);
  } else {
    GlobalValues::Prefs().set_int(PrefKeys::coinsValue, Coin::Balance(200) - GlobalValues::unlockCoins);
  }
  closepanel(UnlockPanel.get());
  const int c = GlobalValues::currentCategory;
  GlobalValues::Prefs().set_int(PrefKeys::Unlocked(c, GlobalValues::selectedModelsIndex[c]), 1);
  HideLockOfCurrent();
}

void ListManager::watchVideoAd() {
  if (probing()) return;
  start_routine(probeThenVideo());
}

engine::Routine ListManager::probeThenVideo() {
  // The probe is asked while frames go on; the panel stays as it is until the answer comes.
  probe_ = CheckForInternet();
  engine::WebRequest* probe = probe_.get();
  if (probe) co_await engine::wait_until([probe] { return probe->done(); });
  const bool connected = probe && !HtmlOf(*probe).empty();
  probe_.reset();
  if (!connected) {
    ShowToast("Internet is not Available.");
    co_return;
  }
  Ads_Script* ads = Ads_Script::current.get();
  if (!ads || !ads->ShowRewardedVideoAd()) {
    ShowToast("Ad Not Available");
    co_return;
  }
  GoogleMobileAdsDemoScript::VideoDone.add<&ListManager::rewardofWatchingVideoAds>(this);
  closepanel(UnlockPanel.get());
}

void ListManager::rewardofWatchingVideoAds(bool isdone) {
  if (isdone) {
    closepanel(UnlockPanel.get());
    const int c = GlobalValues::currentCategory;
    GlobalValues::Prefs().set_int(PrefKeys::Unlocked(c, GlobalValues::selectedModelsIndex[c]), 1);
    HideLockOfCurrent();
  }
  GoogleMobileAdsDemoScript::VideoDone.remove<&ListManager::rewardofWatchingVideoAds>(this);
}

void ListManager::BuyCoins() {
  if (probing()) return;
  Show(UnlockPanel, false);
  if (Coin* coin = Coin::Instance.get()) coin->ShowShopPanel();
}

void ListManager::closeUnLockPanel() {
  if (probing()) return;
  Click();
  closepanel(UnlockPanel.get());
}
