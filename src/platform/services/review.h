// The store's in-app review flow: a request that can fail, then a launch that can fail. The
// desktop shows it as a small dialog over the game; automation decides the outcome of the next
// flow with `review reply ok|fail-request|fail-launch`.
//
//   review.request([&](bool ok) { if (ok) review.launch([&](bool ok2) { ... }); });
//   // or from a routine: co_await engine::wait_until([&] { return req->done; });
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Log;

enum class ReviewOutcome { Ok, FailRequest, FailLaunch };

struct ReviewOperation {
  bool done = false;
  bool ok = false;
};

class ReviewFlow {
 public:
  explicit ReviewFlow(Log& log) : log_(log) {}

  // The outcome of the next flow (default: both steps succeed).
  void set_next_outcome(ReviewOutcome outcome) { next_ = outcome; }
  // A platform with no review flow (the browser): every request fails, so the game sends the
  // player to the store page instead.
  void set_available(bool available) { available_ = available; }

  // Starts a request; the operation finishes on the next call of pump() (a frame later).
  std::shared_ptr<ReviewOperation> request();
  // Launches the flow of a successful request: the dialog opens; it finishes when the player
  // closes it (close_dialog) or at once when the launch fails.
  std::shared_ptr<ReviewOperation> launch();
  // Called once per frame: finishes pending requests.
  void pump();

  bool dialog_open() const { return dialog_open_; }
  // The player closes the dialog (rated or not: the game never learns which).
  void close_dialog();
  int requests() const { return requests_; }
  int launches() const { return launches_; }

 private:
  Log& log_;
  bool available_ = true;
  ReviewOutcome next_ = ReviewOutcome::Ok;
  ReviewOutcome current_ = ReviewOutcome::Ok;
  std::shared_ptr<ReviewOperation> pending_request_;
  std::shared_ptr<ReviewOperation> pending_launch_;
  bool dialog_open_ = false;
  int requests_ = 0;
  int launches_ = 0;
};

}  // namespace engine
