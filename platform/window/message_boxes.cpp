#include "message_boxes.h"

#include <algorithm>

namespace window {

std::future<rt::BoxAnswer> MessageBoxes::post(const std::string& title, const std::string& text,
                                              rt::BoxStyle style) {
  std::promise<rt::BoxAnswer> answer;
  std::future<rt::BoxAnswer> future = answer.get_future();
  std::lock_guard lock(mutex_);
  if (closed_) {
    answer.set_value(rt::BoxAnswer::failed);
  } else {
    posted_.push_back({title, text, style, std::move(answer)});
  }
  return future;
}

void MessageBoxes::open_posted(const BoxOwner& owner) {
  std::erase_if(open_, [](const std::unique_ptr<BoxWindow>& box) { return !box->open(); });
  std::vector<Posted> posted;
  {
    std::lock_guard lock(mutex_);
    posted.swap(posted_);
  }
  for (Posted& box : posted) {
    open_.push_back(
        std::make_unique<BoxWindow>(box.title, box.text, box.style, std::move(box.answer), owner));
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

}  // namespace window
