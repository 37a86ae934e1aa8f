// A scroll bar on a window border: an arrow at each end, a track between
// them and a one-cell slider on the track that shows a value of a range.
#pragma once

#include <cstdint>

namespace screenkit {

struct ScrollBar {
  bool present = false;
  bool vertical = true;
  // The cells it covers: a column from `first` to `last` row (vertical) or a
  // row from `first` to `last` column (horizontal).
  int line = 0;
  int first = 0;
  int last = 0;
  int64_t min = 0;
  int64_t max = 0;
  int64_t value = 0;

  // Track cells (between the arrows).
  int TrackFirst() const { return first + 1; }
  int TrackLast() const { return last - 1; }
  int TrackCells() const { return last - first - 1; }
  // The track cell the slider stands on for the current value.
  int SliderCell() const;
  // The value a track cell stands for: the minimum at the first cell, the
  // maximum at the last, evenly between.
  int64_t ValueAt(int cell) const;
};

}  // namespace screenkit
