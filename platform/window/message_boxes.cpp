#include "message_boxes.h"

#include <algorithm>
#include <chrono>

namespace window {

MessageBoxes::MessageBoxes(WakeUp& wake)
    : wake_(wake), window_thread_(std::this_thread::get_id()) {}

rt::BoxAnswer MessageBoxes::show(const std::string& title, const std::string& text,
                                 rt::BoxStyle style) {
  if (std::this_thread::get_id() != window_thread_) return post(title, text, style).get();
  {
    std::lock_guard lock(mutex_);
    if (closed_ || !run_until_) return rt::BoxAnswer::failed;
  }
  std::promise<rt::BoxAnswer> answer;
  std::future<rt::BoxAnswer> future = answer.get_future();
  open_.push_back(std::make_unique<BoxWindow>(title, text, style, std::move(answer), *owner_));
  run_until_(
      [&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return future.get();
}

std::future<rt::BoxAnswer> MessageBoxes::post(const std::string& title, const std::string& text,
                                              rt::BoxStyle style) {
  std::promise<rt::BoxAnswer> answer;
  std::future<rt::BoxAnswer> future = answer.get_future();
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      answer.set_value(rt::BoxAnswer::failed);
      return future;
    }
    posted_.push_back({title, text, style, std::move(answer)});
  }
  wake_.wake();
  return future;
}

void MessageBoxes::attach(const BoxOwner& owner, RunUntil run_until) {
  owner_ = &owner;
  std::lock_guard lock(mutex_);
  run_until_ = std::move(run_until);
}

void MessageBoxes::open_posted() {
  std::erase_if(open_, [](const std::unique_ptr<BoxWindow>& box) { return !box->open(); });
  std::vector<Posted> posted;
  {
    std::lock_guard lock(mutex_);
    if (!run_until_) return;  // not before the main window
    posted.swap(posted_);
  }
  for (Posted& box : posted) {
    open_.push_back(std::make_unique<BoxWindow>(box.title, box.text, box.style,
                                                std::move(box.answer), *owner_));
  }
}

bool MessageBoxes::any_open() const {
  return std::any_of(open_.begin(), open_.end(),
                     [](const std::unique_ptr<BoxWindow>& box) { return box->open(); });
}

void MessageBoxes::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (Posted& box : posted_) box.answer.set_value(rt::BoxAnswer::failed);
  posted_.clear();
}

void MessageBoxes::fail_all() {
  for (const std::unique_ptr<BoxWindow>& box : open_) box->fail();
  close();
}

}  // namespace window
