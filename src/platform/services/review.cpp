/*
 * Plays a review flow in two steps, each answered through a shared operation that the caller
 * polls. request() fixes the outcome of the whole flow, pump() finishes the request, and launch()
 * either fails at once or opens the dialog and stays pending until close_dialog().
 */
#include "platform/services/review.h"

#include "platform/core/log.h"

namespace engine {

std::shared_ptr<ReviewOperation> ReviewFlow::request() {
  ++requests_;
  // A chosen outcome serves one flow: current_ keeps it for pump() and launch(), while next_
  // returns to Ok.
  current_ = available_ ? next_ : ReviewOutcome::FailRequest;
  next_ = ReviewOutcome::Ok;
  pending_request_ = std::make_shared<ReviewOperation>();
  return pending_request_;
}

std::shared_ptr<ReviewOperation> ReviewFlow::launch() {
  ++launches_;
  auto op = std::make_shared<ReviewOperation>();
  if (current_ == ReviewOutcome::FailLaunch) {
    op->done = true;
    op->ok = false;
    log_.debug("review: launch failed");
    return op;
  }
  dialog_open_ = true;
  pending_launch_ = op;
  return op;
}

void ReviewFlow::pump() {
  if (pending_request_) {
    pending_request_->ok = current_ != ReviewOutcome::FailRequest;
    pending_request_->done = true;
    if (!pending_request_->ok) log_.debug(available_ ? "review: request failed" : "review: no review flow here");
    pending_request_.reset();
  }
}

void ReviewFlow::close_dialog() {
  dialog_open_ = false;
  if (pending_launch_) {
    pending_launch_->ok = true;
    pending_launch_->done = true;
    pending_launch_.reset();
  }
}

}  // namespace engine
