/*
 * Routes every message box to the window thread. On that thread, show() opens the box at once and
 * spins the window loop until its promise is set. Other threads go through post(), which queues a
 * request under the mutex and wakes the window thread so that open_posted() opens it. attach()
 * must run before any box can open: until then show() fails and open_posted() leaves requests
 * queued. close() and fail_all() settle the promises that no box will answer.
 */
#include "message_boxes.h"

#include <algorithm>
#include <chrono>

namespace window {

MessageBoxes::MessageBoxes(WakeUp& wake)
    : wake_(wake), window_thread_(std::this_thread::get_id()) {}

rt::BoxAnswer MessageBoxes::show(const std::string& title, const std::string& text,
                                 rt::BoxStyle style) {
  // Off the window thread the caller blocks on the future until the window thread answers the box,
  // or until close() answers it with failed.
  if (std::this_thread::get_id() != window_thread_) return post(title, text, style).get();
  {
    std::lock_guard lock(mutex_);
    // The flag is read under the lock because close() sets it there; after close() a box asked for
    // on the window thread fails at once.
    if (closed_) return rt::BoxAnswer::failed;
  }
  if (!connection_) return rt::BoxAnswer::failed;
  std::promise<rt::BoxAnswer> answer;
  std::future<rt::BoxAnswer> future = answer.get_future();
  open_box(title, text, style, std::move(answer));
  // This is a nested run of the window loop: it keeps handling events, including this box's own
  // input, until the promise is set. The zero wait only polls.
  run_until_(
      [&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return future.get();
}

std::future<rt::BoxAnswer> MessageBoxes::post(const std::string& title, const std::string& text,
                                              rt::BoxStyle style) {
  // Strings and promise are built here, outside the lock, so the locked section only relinks a
  // ready node.
  std::list<Posted> request;
  request.push_back({title, text, style, {}});
  std::future<rt::BoxAnswer> future = request.back().answer.get_future();
  bool closed = false;
  {
    std::lock_guard lock(mutex_);
    closed = closed_;
    if (!closed) posted_.splice(posted_.end(), request);
  }
  // When closed, the node never left the local list, so its promise is set here, outside the lock,
  // and the caller's future is ready at once.
  if (closed) {
    request.back().answer.set_value(rt::BoxAnswer::failed);
  } else {
    // The wake comes after the splice, so the window thread that drains it finds the request
    // already queued.
    wake_.wake();
  }
  return future;
}

void MessageBoxes::attach(const BoxOwner& owner, XConnection& connection, RunUntil run_until) {
  owner_ = &owner;
  connection_ = &connection;
  run_until_ = std::move(run_until);
}

void MessageBoxes::open_box(const std::string& title, const std::string& text, rt::BoxStyle style,
                            std::promise<rt::BoxAnswer> answer) {
  open_.push_back(
      std::make_unique<BoxWindow>(*connection_, title, text, style, std::move(answer), *owner_));
  open_.back()->show();
}

void MessageBoxes::open_posted() {
  // Requests keep waiting in posted_ until a call made after attach().
  if (!connection_) return;  // not before the main window
  std::list<Posted> posted;
  {
    std::lock_guard lock(mutex_);
    // The swap takes the whole queue under the lock; the boxes are then opened outside it, because
    // opening allocates and talks to the display.
    posted.swap(posted_);
  }
  for (Posted& box : posted) open_box(box.title, box.text, box.style, std::move(box.answer));
}

void MessageBoxes::handle(unsigned long window, const BoxInput& input) {
  // Found first and handled after: what the box does may open another box (a critical error).
  const auto found = std::find_if(open_.begin(), open_.end(), [window](const auto& box) {
    return box->open() && box->x_window() == window;
  });
  if (found != open_.end()) (*found)->handle(input);
  // After handle() returns, every box no longer open is removed, including one answered by this
  // input; a box opened meanwhile is open and stays.
  std::erase_if(open_, [](const std::unique_ptr<BoxWindow>& box) { return !box->open(); });
}

void MessageBoxes::main_window_focused() {
  // open_ holds the boxes in opening order, so searching from the back finds the newest open one.
  const auto newest =
      std::find_if(open_.rbegin(), open_.rend(),
                   [](const std::unique_ptr<BoxWindow>& box) { return box->open(); });
  if (newest != open_.rend()) (*newest)->take_back_focus();
}

bool MessageBoxes::any_open() const {
  return std::any_of(open_.begin(), open_.end(),
                     [](const std::unique_ptr<BoxWindow>& box) { return box->open(); });
}

void MessageBoxes::close() {
  std::list<Posted> posted;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    posted.swap(posted_);
  }
  // Each waiting post() caller gets failed; the promises are set outside the lock.
  for (Posted& box : posted) box.answer.set_value(rt::BoxAnswer::failed);
}

void MessageBoxes::fail_all() {
  // The open boxes are failed first; close() then settles the queue and refuses later posts.
  for (const std::unique_ptr<BoxWindow>& box : open_) box->fail();
  close();
}

}  // namespace window
