#pragma once
// Where the picture goes in a window of a given size: the whole picture, centred on black, at the
// largest whole scale that fits (1:1 in the window, larger full screen), or scaled down to fit
// when a window manager imposes a size smaller than the picture.
#include <algorithm>

#include "picture.h"

namespace window {

// In pixels of the window, from its top left.
struct PicturePlace {
  int left = 0;
  int top = 0;
  int width = kPictureWidth;
  int height = kPictureHeight;
  bool operator==(const PicturePlace&) const = default;
};

constexpr PicturePlace place_picture(int window_width, int window_height) {
  int width = 0;
  int height = 0;
  if (window_width >= kPictureWidth && window_height >= kPictureHeight) {
    const int scale = std::min(window_width / kPictureWidth, window_height / kPictureHeight);
    width = kPictureWidth * scale;
    height = kPictureHeight * scale;
  } else if (window_width * kPictureHeight <= window_height * kPictureWidth) {
    width = window_width;  // the width sets the scale
    height = window_width * kPictureHeight / kPictureWidth;
  } else {
    height = window_height;
    width = window_height * kPictureWidth / kPictureHeight;
  }
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

}  // namespace window
