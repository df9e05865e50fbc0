#include "session.h"

#include <stdexcept>
#include <thread>
#include <vector>

#include "picture_place.h"
#include "thread_states.h"

namespace e2e {

namespace {
// A change waits at most 33 ms for its picture while the game runs on: a screen unchanged for
// more than twice that is not a picture taken in the middle of the game's output.
constexpr auto kSteadyFor = 80ms;
constexpr auto kLookStep = 10ms;
constexpr auto kPressAgainAfter = 1s;
}  // namespace

bool comes(const std::function<bool()>& holds, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kLookStep);
  }
  return true;
}

Session::Session(Manager manager, const std::string& rules)
    : manager_(manager, server_.display_name(), rules), x_(server_.display_name()) {}

void Session::start() {
  program_.start(server_.display_name());
  window_ = x_.wait_for_window(kWindowTitle, kHang);
  if (window_ == None) throw std::runtime_error("the program's window did not appear");
  if (manager() == Manager::none) {
    x_.move_to(window_, 0, 0);
    x_.focus(window_);
  }
  if (!comes([this] { return x_.has_focus(window_); })) {
    throw std::runtime_error("the program's window did not get the keyboard focus; it is " +
                             x_.where_focus_is());
  }
}

std::optional<Screen> Session::screen() {
  const std::optional<Image> image = x_.grab(window_);
  if (!image) return std::nullopt;
  const window::PicturePlace place = window::place_picture(image->width, image->height);
  if (place.width < window::kPictureWidth) {
    // A scaled picture takes a while to read, and mostly it is the one read last.
    if (!last_scaled_ || last_scaled_->first.width != image->width ||
        last_scaled_->first.pixels != image->pixels) {
      last_scaled_.emplace(*image, read_scaled_screen(*image, place));
    }
    return last_scaled_->second;
  }
  if (place.width != window::kPictureWidth) return std::nullopt;
  return read_screen(*image, place.left, place.top);
}

std::optional<Screen> Session::find(const ScreenTest& wanted, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::optional<Screen> candidate;
  auto candidate_since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    const std::optional<Screen> now = screen();
    if (now && wanted(*now)) {
      if (candidate && *candidate == *now) {
        if (std::chrono::steady_clock::now() - candidate_since >= kSteadyFor) return *now;
      } else {
        candidate = now;
        candidate_since = std::chrono::steady_clock::now();
      }
    } else {
      candidate.reset();
    }
    std::this_thread::sleep_for(kLookStep);
  }
  return std::nullopt;
}

Screen Session::wait_for(const ScreenTest& wanted, std::chrono::milliseconds timeout) {
  const std::optional<Screen> found = find(wanted, timeout);
  if (!found) throw std::runtime_error("the expected screen did not come; " + shown());
  return *found;
}

Screen Session::press_until(KeySym key, const ScreenTest& wanted,
                            std::initializer_list<KeySym> held) {
  return act_until([&] { x_.tap(key, held); }, wanted);
}

Screen Session::act_until(const std::function<void()>& act, const ScreenTest& wanted) {
  const std::optional<Screen> before = screen();
  bool changed = false;
  const ScreenTest watched = [&](const Screen& now) {
    changed = changed || !before || now != *before;
    return wanted(now);
  };
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (std::chrono::steady_clock::now() < end) {
    act();
    while (std::chrono::steady_clock::now() < end) {
      // Once the screen has moved on, the key was taken, and the wait is for the screen it brings
      // with all the time left: on a starved machine one look can take most of a second, and a
      // second's wait would then end before the look that finds the screen steady.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (const std::optional<Screen> found = find(watched, changed ? left : kPressAgainAfter)) {
        return *found;
      }
      // The key was used up without a trace only when nothing is left to do: the program and the
      // X server both sleep, and the screen is still the one from before the key.
      if (!changed && idle() && screen() == before) break;
    }
  }
  throw std::runtime_error("the keys did not bring the expected screen; " + shown());
}

void Session::settle() {
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (!idle()) {
    if (std::chrono::steady_clock::now() > end)
      throw std::runtime_error("the program did not come to rest: it runs on, or it ended");
    std::this_thread::sleep_for(kLookStep);
  }
}

// Each process is read twice, each reading in between the others': a key, a picture or a request
// on its way from one to another wakes the receiver before its second reading.
bool Session::idle() {
  std::vector<pid_t> processes = {program_.pid(), server_.pid()};
  if (manager_.pid() > 0) processes.push_back(manager_.pid());
  std::vector<ThreadSwitches> first;
  for (pid_t process : processes) {
    std::optional<ThreadSwitches> threads = sleeping_threads(process);
    if (!threads) return false;
    first.push_back(std::move(*threads));
  }
  for (std::size_t i = 0; i < processes.size(); ++i) {
    if (sleeping_threads(processes[i]) != first[i]) return false;
  }
  return true;
}

std::string Session::shown() {
  std::string rows = "the keyboard focus is " + x_.where_focus_is() + "; ";
  const std::optional<Screen> now = screen();
  if (!now) return rows + "the window is gone";
  rows += "the window shows:";
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (!now->row(row).empty()) rows += "\n" + std::to_string(row) + ": " + now->row(row);
  }
  return rows;
}

}  // namespace e2e
