// "Last pop loses" in the play scene: two players take turns on the side in play; a turn presses
// one or more bubbles of one row (a color group, or a band of bubbles at one height where the toy
// has no color groups) and ends with "Done", or by itself when that row is empty; whoever presses
// the last bubble loses. The opponent is a friend on the same phone or Poptoy ("Easy" or "Hard").
// A match pays nothing and counts for no rating prompt; the side then springs back or turns over
// as after a side completed alone. The mode is stored and stays for the next toy.
//
//   match.Choose(MatchMode::Hard);     // raises every bubble of the side and starts a match
//   match.Admit(bubble);               // asked by every press: Press, PressSoft (the last) or Refuse
//   match.Done();                      // ends a turn that pressed at least one bubble
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/LastPop.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace engine {
class Object;
class Text;
class Image;
}  // namespace engine
class Bubble;
class GameController;

enum class MatchMode { Alone = 0, Friend = 1, Easy = 2, Hard = 3 };

// The mode's name as the drive shows it: "alone", "friend", "easy", "hard".
const char* MatchModeName(MatchMode mode);

class Match : public engine::Component {
 public:
  enum class Verdict { Press, PressSoft, Refuse };

  // Set by the scene.
  engine::Ref<GameController> controller;
  engine::Ref<engine::Object> modePanel;  // the mode chooser (a modal whose first child pops in)
  engine::Ref<engine::Object> banner;     // whose turn, in that player's color
  engine::Ref<engine::Text> bannerText;
  engine::Ref<engine::Image> bannerBack;
  engine::Ref<engine::Object> doneButton;
  engine::Ref<engine::Object> endPanel;  // the winner, "Rematch" and "Pop alone"
  engine::Ref<engine::Text> endTitle;
  engine::Ref<engine::Text> endNote;

  // The seconds between two of Poptoy's presses, and before its first one.
  static constexpr double kPressGap = 0.35;
  static constexpr double kThinking = 0.6;
  // How long the banner says why a press was refused.
  static constexpr double kNoticeSeconds = 1.2;

  MatchMode mode() const { return mode_; }
  bool running() const { return running_; }
  // 0: the player (or player 1), 1: Poptoy (or player 2).
  int turn() const { return turn_; }
  // -1 until a press of the match's last bubble decides it.
  int winner() const { return winner_; }
  int turnRow() const { return turn_row_; }
  const lastpop::Position& rows() const { return counts_; }
  bool PoptoysTurn() const { return running_ && winner_ < 0 && turn_ == 1 && Versus(); }
  // The banner's words for whose turn it is, and the end panel's for who won.
  std::string TurnText() const;
  std::string WinnerText() const;
  // Wins against "Hard" on the toy in play.
  int HardWins() const;

  void Choose(MatchMode mode);
  void ChooseAlone() { Choose(MatchMode::Alone); }
  void ChooseFriend() { Choose(MatchMode::Friend); }
  void ChooseEasy() { Choose(MatchMode::Easy); }
  void ChooseHard() { Choose(MatchMode::Hard); }
  void OpenModes();
  void CloseModes();
  bool ModesOpen() const;
  void Done();
  void Rematch();
  // A press of `bubble` in the running match, by the player whose turn it is: refused in
  // another row than this turn's, and while it is Poptoy's turn for presses not its own.
  Verdict Admit(Bubble& bubble);
  // From the controller once the side has sprung back or turned over.
  void OnSideCompleted();
  // The controller asks whether the completed side belongs to a match (nothing is paid then).
  bool Deciding() const { return running_ && winner_ >= 0; }
  bool PoptoyWon() const { return Versus() && winner_ == 1; }

 protected:
  void start() override;

 private:
  bool Versus() const { return mode_ == MatchMode::Easy || mode_ == MatchMode::Hard; }
  void Reset(bool running);
  void Start();
  // Raises the side and counts its rows.
  void Deal();
  void End();
  void Collect();
  void NextTurn();
  Verdict Refuse(const char* why);
  void Show();
  bool Paused() const;
  void PopOut(engine::Object* panel);
  void Hide(engine::Object* panel);
  int RowOf(const Bubble& bubble) const;
  engine::Routine PlayPoptoy(uint64_t match);
  engine::Routine StartAfterCompletion(uint64_t match);

  MatchMode mode_ = MatchMode::Alone;
  bool running_ = false;
  bool poptoy_pressing_ = false;
  int turn_ = 0;
  int winner_ = -1;
  int turn_row_ = -1;
  int pressed_this_turn_ = 0;
  std::string notice_;
  int64_t notice_until_ns_ = 0;
  uint64_t match_id_ = 0;  // a new match ends the turns of the one before
  lastpop::Position counts_;
  std::vector<std::vector<engine::Ref<Bubble>>> rows_;
};
