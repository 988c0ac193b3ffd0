// What a scroll bar's request does to the value it shows, for every bar
// that holds a 16-bit value: the controller bars of the panel and the step
// bars of the sequencer window.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/Window.h"

// The range of every such bar.
inline constexpr int32_t kScrollLowest = -32768;
inline constexpr int32_t kScrollHighest = 32767;

inline constexpr int32_t ClampedToScroll(int32_t value) { return std::clamp(value, kScrollLowest, kScrollHighest); }

// The arrows move by 1, a click beside the thumb by 32, stopping at the end
// they move towards; the thumb gives its own position; any other request
// leaves the value. A value from a patch file may lie outside 16 bits: a
// move leaves it there on the side it does not move towards, and the caller
// decides whether to clamp it further.
inline int32_t ScrolledValue(int32_t value, uint32_t request, int32_t thumb) {
  int32_t step = 0;
  switch (request) {
    case kSbLineUp: step = -1; break;
    case kSbLineDown: step = 1; break;
    case kSbPageUp: step = -32; break;
    case kSbPageDown: step = 32; break;
    case kSbThumbPosition:
    case kSbThumbTrack: return thumb;
    default: return value;
  }
  // Wide, so that a value at either end of 32 bits moves without overflow.
  const int64_t moved = int64_t{value} + step;
  return static_cast<int32_t>(step < 0 ? std::max<int64_t>(moved, kScrollLowest)
                                       : std::min<int64_t>(moved, kScrollHighest));
}
