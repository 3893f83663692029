// The controller of the scene "Gallery": the category list or a category's models in one
// recycling list, taps on cells, a category's pictures loaded once a run, the play scene started
// behind the loading overlay, the back key and button, the unlock panel (coins or a video), the
// resume and paint-mode panels, the rating prompt, the privacy and terms pages, and the
// connectivity probe asked before a video.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "ads/AdsCalling.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace engine {
class Button;
class Download;
class Image;
class Object;
class Text;
class WebRequest;
class World;
}  // namespace engine

class AdsManager;
class SimpleDemo;

class ListManager : public AdsCalling {
 public:
  // Fields, in order; the scene sets them.
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Object> backgroundPanel;
  engine::Ref<engine::Object> UnlockPanel;
  engine::Ref<engine::Object> loadingPanel;
  engine::Ref<engine::Object> resumePanel;
  engine::Ref<engine::Object> paintModePanel;
  engine::Ref<engine::Object> ratingPanel;
  engine::Ref<AdsManager> adsManager;
  engine::Ref<SimpleDemo> simpleDemo;
  engine::Ref<engine::Object> starpanel;

  // Settings (`config set KEY VALUE`) and their values when unset.
  static constexpr const char* kProbeSetting = "probe.url";
  static constexpr const char* kProbeDefault = "http://example.com/";
  static constexpr const char* kWebHostSetting = "links.host";
  static constexpr const char* kWebHostDefault = "www.wendlemoor.com";
  // The probe gives up after this long (frames go on meanwhile).
  static constexpr double kProbeTimeoutSeconds = 3.0;
  // How much of a probe answer is kept.
  static constexpr size_t kProbeChars = 80;
  static constexpr float kToastSeconds = 1.5f;
  // The list's height on the reference canvas (1920 high); taller screens add theirs to it.
  static constexpr float kListHeight = 1330.0f;
  // The list's centre on the reference canvas with no banner.
  static constexpr float kListY = -170.0f;

  // Bound to controls.
  void selection();
  void back();
  void yes();
  void no();
  void openPaintModelPanel();
  void closePaintModePanel();
  void openRatingPanel();
  void noRating();
  void yesRating();
  void PrivacyPolicy();
  void TermsOfuse();
  void removeAds();
  void UnlockByCoins();
  void watchVideoAd();
  void BuyCoins();
  void closeUnLockPanel();

  // The handler of one rewarded-video report.
  void rewardofWatchingVideoAds(bool isdone);

  void loadingAllSprites(int currentIndex);
  engine::Routine starAnim(float timer);
  void openPanel(engine::Object* panel);
  void closepanel(engine::Object* panel);
  void deactivePanel(engine::Object* panel);

  // The connectivity probe, as frame-loop work. GetHtmlFromUri starts asking `resource`; once
  // the request is done, HtmlOf gives what it answers: for a status from 200 to 298 the first
  // 80 characters of the body in an 80-character buffer (NUL where the body ends), else the
  // empty text. CheckForInternet starts it on the probe address: connected when that text is
  // not empty. A world without a web client answers nullptr: no internet.
  std::shared_ptr<engine::WebRequest> GetHtmlFromUri(const std::string& resource);
  static std::string HtmlOf(const engine::WebRequest& request);
  std::shared_ptr<engine::WebRequest> CheckForInternet();
  // The probe asked before a video is waiting: the unlock panel's buttons and the back key do
  // nothing until it answers.
  bool probing() const { return probe_ != nullptr; }

  // The unlock price of model k: ((k + 1) / 2) x 50 + 50 coins.
  static int UnlockPrice(int k) { return ((k + 1) / 2) * 50 + 50; }
  // The saved painting picture of model k of category c, and its second picture.
  std::string PaintingFile(int c, int k, bool second = false) const;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;

 private:
  friend void BuildGallery(engine::World& world);

  engine::Routine loadingSprite(std::shared_ptr<engine::Download> download, int currentIndex);
  engine::Routine loadingAsynScene();
  // watchVideoAd's steps: the probe, then the video.
  engine::Routine probeThenVideo();
  void AppendResourcePicture(int c, int k);
  void HideLockOfCurrent();
  void ShowToast(const std::string& message);
  // Fits the list between the title and the links, and the links above the banner while it
  // shows; again whenever the screen or the banner changes.
  void FitListToScreen();
  std::string PageLink(const char* path) const;
  // The layout's parts, each checked: the title's text, the list filled again, the rating
  // prompt's stars hidden.
  void SetTitle(const std::string& text);
  void ReloadList();
  void HideStars();

  engine::Ref<engine::Button> unlockByCoinBtn;
  engine::Ref<engine::Text> unlockCoinText;
  engine::Ref<engine::Object> current;
  engine::Ref<engine::Object> shopPanel;
  // The loading overlay's bar.
  engine::Ref<engine::Image> loadingBar;
  // The links under the list, and where they stand with no banner.
  engine::Ref<engine::Object> privacyLink;
  engine::Ref<engine::Object> termsLink;
  float linksY_ = 0.0f;
  // What the list was last fitted to: the visible canvas's height and the banner's.
  glm::vec2 fitted_{-1.0f};
  engine::RoutineHandle stars_;
  std::shared_ptr<engine::WebRequest> probe_;
};
