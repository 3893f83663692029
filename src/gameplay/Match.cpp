/*
 * Runs the turns of a match over the bubbles of the side in play. Starting a match deals the
 * bubbles into rows_ and their unpressed numbers into counts_, which share row indices. Admit
 * charges each press to the current turn's row, and NextTurn passes the turn and, when it falls to
 * Poptoy, starts a routine that presses bubbles with pauses between. Once the counts reach zero
 * Admit sets the winner, and OnSideCompleted later opens the end panel. Reset raises match_id_, by
 * which a waiting routine notices that its match is over, and Show redraws the banner and the
 * button from the shared state.
 */
#include "gameplay/Match.h"

#include <glm/glm.hpp>

#include "coloring/ColorList.h"
#include "gameplay/Bubble.h"
#include "gameplay/GameController.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/tween/panel_pop.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

namespace {

// The two players' colors on the turn banner: a light pink and a light lilac, under ink lettering.
constexpr glm::vec4 kPlayerColors[2] = {{1.0f, 0.80f, 0.86f, 1.0f}, {0.85f, 0.81f, 1.0f, 1.0f}};

bool Active(const engine::Ref<engine::Object>& o) { return o && o->active_in_hierarchy(); }

}  // namespace

const char* MatchModeName(MatchMode mode) {
  switch (mode) {
    case MatchMode::Alone: return "alone";
    case MatchMode::Friend: return "friend";
    case MatchMode::Easy: return "easy";
    case MatchMode::Hard: return "hard";
  }
  return "alone";
}

void Match::start() {
  const int stored = GlobalValues::Prefs().get_int(PrefKeys::PlayMode, 0);
  // A stored number outside 0 to 3 falls back to Alone, so the cast yields only named modes.
  mode_ = stored >= 0 && stored <= 3 ? static_cast<MatchMode>(stored) : MatchMode::Alone;
  if (mode_ != MatchMode::Alone) {
    Start();
  } else {
    Show();
  }
}

std::string Match::TurnText() const {
  if (mode_ == MatchMode::Friend) return turn_ == 0 ? "Player 1's turn" : "Player 2's turn";
  return turn_ == 0 ? "Your turn" : "Poptoy's turn";
}

std::string Match::WinnerText() const {
  if (winner_ < 0) return "";
  if (mode_ == MatchMode::Friend) return winner_ == 0 ? "Player 1 wins!" : "Player 2 wins!";
  return winner_ == 0 ? "You win!" : "Poptoy wins!";
}

int Match::HardWins() const {
  return GlobalValues::Prefs().get_int(PrefKeys::HardWins(GlobalValues::currentCategory, GlobalValues::currentModel),
                                       0);
}

void Match::Choose(MatchMode mode) {
  CloseModes();
  if (Active(endPanel)) PopOut(endPanel.get());
  // The mode is set before Start or End because the banner and the turn checks read it. Choosing
  // the current mode again also begins a fresh match.
  mode_ = mode;
  GlobalValues::Prefs().set_int(PrefKeys::PlayMode, static_cast<int>(mode));
  if (mode == MatchMode::Alone) {
    End();
  } else {
    Start();
  }
}

void Match::OpenModes() {
  if (engine::Object* panel = modePanel.get(); panel && !panel->active_self()) engine::pop_in(world(), *panel);
}

void Match::CloseModes() {
  if (Active(modePanel)) PopOut(modePanel.get());
}

bool Match::ModesOpen() const { return Active(modePanel); }

void Match::Reset(bool running) {
  ++match_id_;
  running_ = running;
  winner_ = -1;
  turn_ = 0;
  turn_row_ = -1;
  pressed_this_turn_ = 0;
  // Until the rows are dealt again, the empty counts make Admit let presses through without
  // charging them to a turn.
  rows_.clear();
  counts_.clear();
}

void Match::Start() {
  Reset(true);
  GameController* gc = controller.get();
  if (gc && gc->Completing()) {
    // A side completed alone is still springing back or turning over: the match starts on the
    // side that follows.
    start_routine(StartAfterCompletion(match_id_));
    Show();
    return;
  }
  Deal();
}

engine::Routine Match::StartAfterCompletion(uint64_t match) {
  GameController* gc = controller.get();
  co_await engine::wait_until([gc] { return !gc || !gc->Completing(); });
  // If another choice or a rematch came during the wait, match_id_ has moved on and this routine
  // must not deal over the newer state.
  if (match == match_id_) Deal();
}

void Match::Deal() {
  // The bubbles are raised before Collect, which counts as unpressed only those whose side equals
  // the controller's.
  if (GameController* gc = controller.get()) gc->RaiseSide();
  Collect();
  Show();
}

void Match::End() {
  Reset(false);
  Show();
}

void Match::Collect() {
  rows_.clear();
  counts_.clear();
  GameController* gc = controller.get();
  engine::Object* model = gc ? gc->currentModel.get() : nullptr;
  if (!model) return;
  std::vector<Bubble*> all;
  std::vector<std::vector<Bubble*>> groups;
  for (const auto& group : model->children()) {
    std::vector<Bubble*> members;
    for (const auto& child : group->children()) {
      if (auto* bubble = child->get_component<Bubble>()) members.push_back(bubble);
    }
    all.insert(all.end(), members.begin(), members.end());
    // Groups without a bubble are dropped, so a row's number can differ from its group's place
    // among the model's children.
    if (!members.empty()) groups.push_back(std::move(members));
  }
  const auto* list = model->get_component<ColorList>();
  if (!list || list->colors.empty()) {
    // No color groups: the rows are bands of bubbles at one height, as the player sees the toy.
    std::vector<float> heights;
    float size = 0.0f;
    for (Bubble* b : all) {
      heights.push_back(b->object().position().y);
      if (const auto* sphere = b->object().get_component<engine::SphereCollider>()) {
        // The length of the matrix's second column is the vertical scale: a radius of 0.5 at scale
        // 2 makes a size of 2. The largest bubble sets the size for the whole toy; with no sphere
        // collider it stays 0, and any difference in height starts a new row.
        const float scale = glm::length(glm::vec3(b->object().world_matrix()[1]));
        size = std::max(size, 2.0f * sphere->radius * scale);
      }
    }
    const std::vector<int> row_of = lastpop::RowsByHeight(heights, size);
    groups.clear();
    for (size_t i = 0; i < all.size(); ++i) {
      // Bubbles come in child order, not by height, so row 2 may turn up before row 0 and the list
      // grows to whatever row is needed.
      if (groups.size() <= static_cast<size_t>(row_of[i])) groups.resize(static_cast<size_t>(row_of[i]) + 1);
      groups[static_cast<size_t>(row_of[i])].push_back(all[i]);
    }
  }
  for (const auto& members : groups) {
    std::vector<engine::Ref<Bubble>> row;
    int up = 0;
    for (Bubble* b : members) {
      row.emplace_back(b);
      if (gc && b->side == gc->side) ++up;
    }
    rows_.push_back(std::move(row));
    // A row with nothing up is still added, with a count of 0, to keep counts_ and rows_ in step.
    counts_.push_back(up);
  }
}

int Match::RowOf(const Bubble& bubble) const {
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (const auto& b : rows_[r]) {
      if (b.get() == &bubble) return static_cast<int>(r);
    }
  }
  return -1;
}

Match::Verdict Match::Admit(Bubble& bubble) {
  // Outside a running, undecided and dealt match, presses pass without being counted.
  if (!running_ || winner_ >= 0 || counts_.empty()) return Verdict::Press;
  if (PoptoysTurn() && !poptoy_pressing_) return Refuse("Poptoy is playing");
  const int row = RowOf(bubble);
  if (row < 0) return Verdict::Press;
  if (turn_row_ >= 0 && row != turn_row_) return Refuse("One row a turn!");
  turn_row_ = row;
  ++pressed_this_turn_;
  // The count drops as the press is admitted, so the caller must ask just once for each press that
  // it carries out.
  counts_[static_cast<size_t>(row)] -= 1;
  if (lastpop::Remaining(counts_) == 0) {
    // This press took the last bubble: its player loses.
    winner_ = 1 - turn_;
    // Only the player's own win against Hard is stored, under the category and model in play.
    if (mode_ == MatchMode::Hard && winner_ == 0) {
      GlobalValues::Prefs().set_int(PrefKeys::HardWins(GlobalValues::currentCategory, GlobalValues::currentModel),
                                    HardWins() + 1);
    }
    Show();
    return Verdict::PressSoft;
  }
  // An emptied row leaves nothing more to press this turn: from {1, 3}, pressing row 0 gives {0,
  // 3} and the turn passes without "Done".
  if (counts_[static_cast<size_t>(row)] == 0) {
    NextTurn();
  } else {
    Show();
  }
  return Verdict::Press;
}

Match::Verdict Match::Refuse(const char* why) {
  // The banner says why for a moment, then whose turn it is again.
  notice_ = why;
  notice_until_ns_ = world().time().nanos() + engine::Time::to_nanos(kNoticeSeconds);
  Show();
  // Show compares the clock with the deadline, so this delayed call brings the turn text back,
  // while one that falls before a later refusal's deadline keeps the newer notice.
  invoke(&Match::Show, kNoticeSeconds);
  return Verdict::Refuse;
}

void Match::Done() {
  // A turn cannot be passed without a press, since that would let a player escape a lost position.
  if (!running_ || winner_ >= 0 || pressed_this_turn_ == 0) return;
  if (PoptoysTurn() && !poptoy_pressing_) return;
  NextTurn();
}

void Match::NextTurn() {
  turn_ = 1 - turn_;
  // The row and press count are cleared before Show, which hides "Done" until the new turn has
  // pressed something.
  turn_row_ = -1;
  pressed_this_turn_ = 0;
  Show();
  if (PoptoysTurn()) start_routine(PlayPoptoy(match_id_));
}

bool Match::Paused() const {
  const GameController* gc = controller.get();
  return Active(modePanel) || Active(endPanel) ||
         (gc && (Active(gc->shopPanel) || Active(gc->colorPicker) || Active(gc->ratingPanel)));
}

engine::Routine Match::PlayPoptoy(uint64_t match) {
  co_await engine::wait_seconds(kThinking);
  if (Paused()) co_await engine::wait_until([this] { return !Paused(); });
  // The match may have been replaced or decided during the waits, so the id and the turn are
  // checked again after them, here and before each press.
  if (match != match_id_ || !PoptoysTurn()) co_return;
  // The move is chosen once, from the counts at the start of the turn; the presses below lower
  // those counts but not move.count.
  const lastpop::Move move =
      mode_ == MatchMode::Hard ? lastpop::HardMove(counts_) : lastpop::EasyMove(counts_, world().random());
  const GameController* gc = controller.get();
  for (int i = 0; i < move.count; ++i) {
    if (i > 0) co_await engine::wait_seconds(kPressGap);
    if (Paused()) co_await engine::wait_until([this] { return !Paused(); });
    if (match != match_id_ || !PoptoysTurn() || !gc) co_return;
    Bubble* next = nullptr;
    for (const auto& b : rows_[static_cast<size_t>(move.row)]) {
      // A pressed bubble no longer has the controller's side, so the first match is the next one
      // still up.
      if (b && b->side == gc->side) {
        next = b.get();
        break;
      }
    }
    if (!next) break;
    // The flag surrounds only the direct call and is never held across a wait; otherwise a
    // player's tap during the pause would be admitted as Poptoy's.
    poptoy_pressing_ = true;
    next->Press();
    poptoy_pressing_ = false;
  }
  // An emptied row has ended the turn already; otherwise Poptoy taps "Done" itself.
  co_await engine::wait_seconds(kPressGap);
  if (Paused()) co_await engine::wait_until([this] { return !Paused(); });
  if (match != match_id_ || !PoptoysTurn()) co_return;
  poptoy_pressing_ = true;
  Done();
  poptoy_pressing_ = false;
}

void Match::OnSideCompleted() {
  Show();
  if (engine::Text* title = endTitle.get()) title->text = WinnerText();
  if (engine::Text* note = endNote.get()) {
    // Admit has already stored a win from this match, so the number includes it. After a loss,
    // earlier wins are still shown.
    const int wins = HardWins();
    note->text = mode_ == MatchMode::Hard && wins > 0
                     ? "Wins against Hard on this toy: " + std::to_string(wins)
                     : (mode_ == MatchMode::Hard ? "Poptoy plays Hard perfectly. Try again!" : "");
  }
  if (engine::Object* panel = endPanel.get()) engine::pop_in(world(), *panel);
}

void Match::PopOut(engine::Object* panel) {
  if (!panel) return;
  // The panel is deactivated only when the animation completes; until then it still counts as open
  // for Paused, and Poptoy keeps waiting.
  engine::pop_out(world(), *panel, {.on_complete = engine::TweenCall::to<&Match::Hide>(this, panel)});
}

void Match::Hide(engine::Object* panel) {
  if (panel) panel->set_active(false);
}

void Match::Rematch() {
  if (Active(endPanel)) PopOut(endPanel.get());
  // The mode is left alone, so the rematch is against the same opponent.
  Start();
}

void Match::Show() {
  const bool versus = running_ && mode_ != MatchMode::Alone;
  if (engine::Object* b = banner.get()) b->set_active(versus);
  // A decided match overrides a refusal notice that is still within its time, so the winner's text
  // appears at once.
  const bool notice = winner_ < 0 && world().time().nanos() < notice_until_ns_;
  if (engine::Text* text = bannerText.get()) text->text = winner_ >= 0 ? WinnerText() : notice ? notice_ : TurnText();
  if (engine::Image* back = bannerBack.get()) back->color = kPlayerColors[winner_ >= 0 ? winner_ : turn_];
  if (engine::Object* done = doneButton.get()) {
    // "Done" appears after the first press of a turn. Against a friend both players get it, as
    // PoptoysTurn is false in that mode.
    done->set_active(versus && winner_ < 0 && !PoptoysTurn() && pressed_this_turn_ > 0);
  }
}
