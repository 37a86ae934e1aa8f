/*
 * Maps a value to a track cell and back by linear scaling with rounding; a track of one cell or
 * less, or an empty range, yields the first cell and the minimum.
 */
#include "screenkit/viewer/scroll_bar.h"

#include <algorithm>
#include <cmath>

namespace screenkit {

int ScrollBar::SliderCell() const {
  const int cells = TrackCells();
  if (cells <= 1 || max <= min) return TrackFirst();
  const int64_t v = std::clamp(value, min, max);
  // Long double keeps 64-bit offsets exact enough for a track of a few cells.
  long double share = static_cast<long double>(v - min) / static_cast<long double>(max - min);
  // With 10 track cells and the range 0 to 100, value 50 gives 4.5, rounded to index 5; ValueAt
  // turns that cell into 56, so the two are not exact inverses.
  int index = static_cast<int>(std::lround(static_cast<double>(share * (cells - 1))));
  return TrackFirst() + std::clamp(index, 0, cells - 1);
}

int64_t ScrollBar::ValueAt(int cell) const {
  const int cells = TrackCells();
  if (cells <= 1 || max <= min) return min;
  const int index = std::clamp(cell - TrackFirst(), 0, cells - 1);
  if (index == cells - 1) return max;
  long double span = static_cast<long double>(max - min);
  int64_t offset = static_cast<int64_t>(std::llround(span * index / (cells - 1)));
  return std::clamp(min + offset, min, max);
}

}  // namespace screenkit
