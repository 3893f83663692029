/*
 * Runs the toy in play, from building and coloring it to the end of each side. Bubbles report
 * through SetPopBubbles, and the report that brings the count to totalBubble starts FlipModel,
 * which closes popping, gives the rewards and animates the toy. OnFlipCompletion follows later,
 * switches the side, clears the count and opens whatever is due. A deciding match takes the same
 * path but skips the coins, the praise and the rating count.
 */
#include "gameplay/GameController.h"

#include "gameplay/Bubble.h"
#include "gameplay/Match.h"

#include "ads/Ads_Script.h"
#include "coloring/ChangeColor.h"
#include "coloring/ColorList.h"
#include "coloring/ToyLook.h"
#include "economy/Coin.h"
#include "gameplay/Appreciation.h"
#include "gameplay/ModelFactory.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/links.h"
#include "platform/services/review.h"
#include "platform/tween/panel_pop.h"
#include "platform/tween/tween.h"
#include "social/MostUsedMethod.h"
#include "sound/MusicManager.h"
#include "state/Catalog.h"
#include "state/DesignEvent.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"
#include "state/Tags.h"

bool GameController::TurnsOver() const { return Catalog::TurnsOver(GlobalValues::currentCategory); }

void GameController::awake() {
  if (Coin* coin = Coin::Instance.get()) coin->ShowCoins();

  // The bubbles wake when this block ends, after the model is counted and colored.
  engine::World::BuildScope scope(world());
  engine::Object* model = InstantiateModel(world(), GlobalValues::currentCategory, GlobalValues::currentModel);
  currentModel = model;
  // Everything below needs the model; the other methods check currentModel for themselves.
  if (!model) return;

  totalBubble = 0;
  // Bubbles are the model's grandchildren, so groups of 8 and 6 give 14. Any other object placed
  // in a group would be counted too, and the side could then not be completed.
  for (const auto& group : model->children()) totalBubble += static_cast<int>(group->child_count());

  auto* base = model->get_component<engine::Renderer>();
  const int category = GlobalValues::currentCategory;
  if (Catalog::HidesSwatches(category)) {
    if (ChangeColor* cc = ChangeColor::instance.get()) cc->HideColorBtns();
  }
  // Themed toys keep the materials they were made with.
  if (!Catalog::KeepsOwnMaterials(category)) {
    // The parts are painted before ChangeColor is handed the base renderer.
    AssignColors(*model);
    if (ChangeColor* cc = ChangeColor::instance.get()) cc->Initalize(base);
  }
}

void GameController::AssignColors(engine::Object& model) {
  // A model without a ColorList is painted from an empty span.
  const auto* list = model.get_component<ColorList>();
  materials =
      PaintParts(model, list ? std::span<const glm::vec4>(list->colors) : std::span<const glm::vec4>(), material.get());
}

void GameController::start() {
  if (engine::Object* model = currentModel.get()) {
    // The resting scale and angles are taken once, before any flip, and serve as the reference for
    // every later one.
    Modelscale = model->local_scale();
    angle = model->euler();
  }
  world().service<engine::InputSystem>()->set_multi_touch(false);
  canPop = true;
  // What opens and closes is the first child of the tagged object, so that child is the one whose
  // activity update tests.
  if (engine::Object* shop = world().find_with_tag(kShopPanelTag)) shopPanel = shop->child(0);
}

void GameController::update() {
  // One press of the back key closes one layer: shop, rating, color picker, then the match's
  // modes. Only with none of them open does it leave for the gallery.
  if (world().service<engine::InputSystem>()->back_pressed_this_frame()) {
    engine::Object* shop = shopPanel.get();
    engine::Object* rating = ratingPanel.get();
    engine::Object* picker = colorPicker.get();
    if (shop && shop->active_in_hierarchy()) {
      if (Coin* coin = Coin::Instance.get()) coin->HideShopPanel();
    } else if (rating && rating->active_in_hierarchy()) {
      closepanel(rating);
    } else if (picker && picker->active_in_hierarchy()) {
      // The color panel closes as its own close button does, so that the coin bar's add button
      // comes back with it.
      if (ChangeColor* cc = ChangeColor::instance.get()) {
        cc->offColorPanel();
      } else {
        // Without a ChangeColor the picker is closed by hand, and the model is shown again along
        // with it.
        if (engine::Object* model = currentModel.get()) model->set_active(true);
        picker->set_active(false);
      }
    } else if (Match* m = match.get(); m && m->ModesOpen()) {
      m->CloseModes();
    } else {
      if (GlobalValues::removeAds() == 0) {
        if (Ads_Script* ads = Ads_Script::current.get()) ads->ShowInterstitialAd();
      }
      world().load_scene("Gallery");
    }
  }

  // Keep the color controls clear of the banner. An identical request leaves the running move
  // alone; no ad object means no banner.
  if (engine::Object* btns = colorsBtns.get()) {
    // The anchor is chosen anew each frame, so the buttons follow a banner that appears or goes
    // away during play.
    const Ads_Script* ads = Ads_Script::current.get();
    engine::Object* anchor = (ads && ads->isBannerVisible) ? Onadpos.get() : OffAdPos.get();
    if (anchor) {
      world().tweens().move(*btns, anchor->position(), {.duration = 0.5f, .ease = engine::Ease::Linear});
    }
  }
}

void GameController::SetPopBubbles(int value) {
  popBubbles = value;
  // Only an exact match completes the side, so the count has to rise one bubble at a time and
  // start from zero on each side.
  if (value == totalBubble) FlipModel();
}

void GameController::FlipModel() {
  engine::Object* model = currentModel.get();
  // A match decided the side: it pays nothing, praises nobody and is no completed side.
  const Match* versus = match && match->Deciding() ? match.get() : nullptr;
  if (!versus) {
    SendDesignEvent(world(), ":ModelCompleted:" + GlobalValues::categories[GlobalValues::currentCategory] + ":" +
                                 std::to_string(GlobalValues::currentModel));
  }
  // The toy swells to 1.2 times its size here, and OnFlipCompletion brings it back to Modelscale.
  if (model) {
    world().tweens().scale(*model, model->local_scale() * 1.2f, {.duration = 0.5f, .ease = engine::Ease::Linear});
  }
  // Toys that stay flat raise the event and finish after 0.2 seconds. Toys that turn over finish
  // when their one-second rotation ends, so OnFlipCompletion is reached by one route or the other,
  // not both.
  if (!TurnsOver()) {
    modelCompleted.raise();
    invoke(&GameController::OnFlipCompletion, 0.2);
  }
  canPop = false;
  if (!versus) {
    if (MusicManager* music = MusicManager::controller.get()) music->completionSound();
    if (Appreciation* praise = Appreciation::instance.get()) praise->Appreciate();
    if (Coin* coin = Coin::Instance.get()) coin->AddCoins(5, false);
  }
  // Confetti for a person who won; none when Poptoy did.
  if (!versus || !versus->PoptoyWon()) {
    if (auto* a = PSa.get()) a->play();
    if (auto* b = PSb.get()) b->play();
  }
  if (TurnsOver() && model) {
    // The target angle is accumulated and side changes sign after each flip. From 0 degrees the
    // first turn goes to 180 and the next, with side at -1, back to 0.
    angle.y += static_cast<float>(side) * 180.0f;
    world().tweens().rotate(*model, angle,
                            {.duration = 1.0f,
                             .ease = engine::Ease::Linear,
                             .on_complete = engine::TweenCall::to<&GameController::OnFlipCompletion>(this)});
  }
}

void GameController::OnFlipCompletion() {
  if (engine::Object* model = currentModel.get()) {
    // Returning to the stored scale, rather than dividing the present one, keeps repeated flips
    // from changing the toy's size.
    world().tweens().scale(*model, Modelscale, {.duration = 0.5f, .ease = engine::Ease::Linear});
  }
  // The side changes and the count is cleared before the match hears of the completed side, so it
  // finds the new state. The count is written directly, without the completion test in
  // SetPopBubbles.
  side = -side;
  popBubbles = 0;
  if (TurnsOver()) canPop = true;

  gamePlayCount += 1;
  // Every sixth completed side, match sides included, is due an interstitial. The counter restarts
  // even when ads are removed.
  if (gamePlayCount == 6) {
    gamePlayCount = 0;
    if (GlobalValues::removeAds() == 0) {
      if (Ads_Script* ads = Ads_Script::current.get()) ads->ShowInterstitialAd();
    }
  }

  // Returning here keeps sides decided by a match out of the rating count.
  if (Match* m = match.get(); m && m->Deciding()) {
    m->OnSideCompleted();
    return;
  }
  // Once yesRating has stored this flag, sides are no longer counted towards the prompt.
  if (GlobalValues::Prefs().get_int(PrefKeys::remindLater, 0) != 0) return;
  GlobalValues::modelCompleted += 1;
  // The test is for equality, so a prompt turned down at 13 does not open again at 14.
  if (GlobalValues::modelCompleted == 13) openRatingPanel();
}

void GameController::RaiseSide() {
  if (engine::Object* model = currentModel.get()) {
    for (const auto& group : model->children()) {
      for (const auto& child : group->children()) {
        // Each bubble compares itself with the side in play, so side must be settled before this
        // runs. Those still up ignore the call.
        if (auto* bubble = child->get_component<Bubble>()) bubble->Raise();
      }
    }
  }
  popBubbles = 0;
}

void GameController::openRatingPanel() {
  // The toy is hidden behind the prompt. It returns through deactivePanel, so the panel must be
  // closed with closepanel and not just switched off.
  if (engine::Object* model = currentModel.get()) model->set_active(false);
  openPanel(ratingPanel.get());
  if (engine::Object* stars = starPanel.get()) {
    for (const auto& star : stars->children()) star->set_active(true);
  }
}

void GameController::noRating() {
  closepanel(ratingPanel.get());
  if (engine::Object* stars = starPanel.get()) {
    for (const auto& star : stars->children()) star->set_active(false);
  }
}

void GameController::yesRating() {
  // The routine belongs to this component and not to the panel, so closing the panel does not end
  // it.
  start_routine(nativeRating());
  closepanel(ratingPanel.get());
  GlobalValues::Prefs().set_int(PrefKeys::remindLater, 1);
}

// Asks for the review in two steps, request and then launch, waiting for each over as many frames
// as it takes. If either reports failure, the store page is opened instead.
engine::Routine GameController::nativeRating() {
  engine::ReviewFlow* review = world().service<engine::ReviewFlow>();
  auto open_store_page = [this] {
    world().service<engine::Links>()->open(MostUsedMethod::Instance(world()).getRateUsLink());
  };
  // The operations stay owned by this frame and the waits only look at them: GCC 12 releases
  // a shared_ptr captured by value in a co_await operand once too often, freeing it early.
  const std::shared_ptr<engine::ReviewOperation> request = review->request();
  const engine::ReviewOperation* req = request.get();
  co_await engine::wait_until([req] { return req->done; });
  if (!request->ok) {
    open_store_page();
    co_return;
  }
  const std::shared_ptr<engine::ReviewOperation> launch = review->launch();
  const engine::ReviewOperation* run = launch.get();
  co_await engine::wait_until([run] { return run->done; });
  if (!launch->ok) open_store_page();
}

// Leaves at once whatever panel is open, unlike the back key in update.
void GameController::Back() {
  if (MusicManager* music = MusicManager::controller.get()) music->click();
  world().load_scene("Gallery");
  if (GlobalValues::removeAds() == 0) {
    if (Ads_Script* ads = Ads_Script::current.get()) ads->ShowInterstitialAd();
  }
}

void GameController::openPanel(engine::Object* panel) {
  if (panel) engine::pop_in(world(), *panel);
}

void GameController::closepanel(engine::Object* panel) {
  if (!panel) return;
  // The panel stays active while it shrinks; deactivePanel switches it off when the tween
  // completes.
  engine::pop_out(world(), *panel, {.on_complete = engine::TweenCall::to<&GameController::deactivePanel>(this, panel)});
}

void GameController::deactivePanel(engine::Object* panel) {
  // The model comes back even when panel is null. For a toy that was not hidden this changes
  // nothing.
  if (engine::Object* model = currentModel.get()) model->set_active(true);
  if (panel) panel->set_active(false);
}
