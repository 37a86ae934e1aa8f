#include "viewer/engine/line_reader.h"

#include <algorithm>
#include <cstring>

#include "viewer/engine/line_scan.h"

namespace lumapage {

void LineReader::Attach(PageSource* source, int64_t last_pos) {
  source_ = source;
  last_pos_ = source ? last_pos : -1;
  cur_pos_ = 0;
  cur_char_ = 0;
  line_counter = 0;
  unpolled_bytes_ = 0;
  ForgetStretches();
  Invalidate();
}

void LineReader::Extend(int64_t last_pos) {
  if (source_ == nullptr) return;
  last_pos_ = last_pos;
  ForgetStretches();
  Invalidate();
}

void LineReader::SetCharMask(uint8_t mask) {
  // Another mask ends lines at other bytes (8Ah and 8Dh while stripping).
  if (mask != mask_) ForgetStretches();
  mask_ = mask;
  if (cur_pos_ >= 0 && cur_pos_ <= last_pos_ &&
      static_cast<uint64_t>(cur_pos_ - page_base_) < page_count_) {
    cur_char_ = page_data_[cur_pos_ - page_base_] & mask_;
  }
}

void LineReader::SetHexMode(bool hex, int row_length) {
  hex_ = hex;
  row_length_ = row_length;
}

void LineReader::Invalidate() {
  page_base_ = 0;
  page_count_ = 0;
  page_data_ = nullptr;
}

ViewerStatus LineReader::ReadError(ViewerStatus code) {
  Invalidate();
  if (hooks_.report_error) hooks_.report_error(code, kMessageReadError);
  return code;
}

ViewerStatus LineReader::FetchSlow() {
  if (cur_pos_ < 0 || cur_pos_ > last_pos_ || source_ == nullptr) {
    cur_char_ = 0;
    return kOk;
  }
  ViewerStatus rc = LoadPage(cur_pos_ / static_cast<int64_t>(kPageSize));
  if (rc != kOk) return rc;
  cur_char_ = page_data_[cur_pos_ - page_base_] & mask_;
  return kOk;
}

ViewerStatus LineReader::LoadPage(int64_t page) {
  int index = cache_.Find(page);
  if (index < 0) {
    if (cache_.buffers() == 0) return ReadError(kErrorNoMemory);  // a buffer never created
    WorkingIndicator(false);
    index = cache_.Victim();
    int64_t base = page * static_cast<int64_t>(kPageSize);
    size_t expected = static_cast<size_t>(std::min<int64_t>(kPageSize, last_pos_ + 1 - base));
    ViewerStatus rc = cache_.Fill(index, page, *source_, expected);
    if (rc != kOk) return ReadError(rc);
  }
  cache_.Touch(index);
  const PageCache::Descriptor& d = cache_.descriptor(index);
  page_base_ = page * static_cast<int64_t>(kPageSize);
  page_count_ = d.count;
  page_data_ = d.buffer;
  return kOk;
}

void LineReader::WorkingIndicator(bool force) {
  if (working_ == kWorkingShown) return;
  if (working_ == kWorkingArmed || force) {
    working_ = kWorkingShown;
    if (hooks_.update_status) hooks_.update_status();
  } else {
    working_ = kWorkingArmed;
  }
}

ViewerStatus LineReader::Charge(size_t bytes) {
  unpolled_bytes_ += bytes;
  if (unpolled_bytes_ < kPollBytes) return kOk;
  unpolled_bytes_ = 0;
  if (hooks_.keep_going && !hooks_.keep_going()) return kStopped;
  return kOk;
}

ViewerStatus LineReader::NextLine() {
  int64_t start = cur_pos_;
  ViewerStatus rc;
  if (hex_) {
    cur_pos_ = std::min(std::max<int64_t>(cur_pos_, 0) + row_length_, last_pos_ + 1);
    rc = Fetch();
  } else {
    rc = NextTextLine();
  }
  if (rc != kOk) cur_pos_ = start;
  return rc;
}

ViewerStatus LineReader::NextTextLine() {
  const int64_t start = std::max<int64_t>(cur_pos_, 0);
  // A stretch walked before holds no line end: the walk goes on behind it.
  cur_pos_ = PastStretchForward(start);
  size_t passed = 0;  // bytes tested through the cache in this walk
  while (cur_pos_ <= last_pos_) {
    ViewerStatus rc = Fetch();
    if (rc != kOk) return rc;
    size_t index = static_cast<size_t>(cur_pos_ - page_base_);
    size_t avail = static_cast<size_t>(page_count_) - index;
    size_t k = FindLineBreak(page_data_ + index, avail, mask_);
    if (k < avail) {
      const bool cr = (page_data_[index + k] & mask_) == kCr;
      cur_pos_ += static_cast<int64_t>(k);
      Remember(start, cur_pos_);
      Advance();
      rc = Fetch();
      if (rc != kOk) return rc;
      // The LF of a CR LF pair, maybe on the next page, ends the line.
      if (cr && cur_char_ == kLf) Advance();
      return Charge(k + 1);
    }
    cur_pos_ += static_cast<int64_t>(avail);
    passed += avail;
    rc = Charge(avail);
    if (rc != kOk) return rc;
    // The walk may come to a stretch walked before from a start further on
    // (a drawn row leaves the cursor inside its line).
    cur_pos_ = PastStretchForward(cur_pos_);
    if (passed >= kReadAheadAfter && cur_pos_ <= last_pos_) {
      int64_t found = -1;
      rc = ScanForward(cur_pos_, found);
      if (rc != kOk) return rc;
      cur_pos_ = found < 0 ? last_pos_ + 1 : found;  // the next round meets the CR or LF at once
      passed = 0;
    }
  }
  Remember(start, last_pos_ + 1);
  cur_char_ = 0;
  return kOk;
}

ViewerStatus LineReader::PrevLine() {
  int64_t start = cur_pos_;
  ViewerStatus rc;
  if (hex_) {
    cur_pos_ = std::max<int64_t>(std::min(cur_pos_, last_pos_ + 1) - row_length_, 0);
    rc = Fetch();
  } else {
    rc = PrevTextLine();
  }
  if (rc != kOk) cur_pos_ = start;
  return rc;
}

ViewerStatus LineReader::PrevTextLine() {
  cur_pos_ = std::min(cur_pos_, last_pos_ + 1);
  if (cur_pos_ <= 0) {
    cur_pos_ = 0;
    return kOk;
  }
  // Step back over the line end just before the cursor: a LF (with the CR
  // of a CR LF pair before it) or a CR. From inside a line the byte before
  // may be an ordinary one, which stays; from the LF of a CR LF pair it is
  // that CR, which goes with the LF.
  Retreat();
  ViewerStatus rc = Fetch();
  if (rc != kOk) return rc;
  if (cur_char_ == kLf) {
    if (cur_pos_ > 0) {
      Retreat();
      rc = Fetch();
      if (rc != kOk) return rc;
      if (cur_char_ != kCr) Advance();
    }
    Retreat();
  } else if (cur_char_ == kCr) {
    Retreat();
  }
  if (cur_pos_ < 0) {
    cur_pos_ = 0;
    return kOk;
  }
  // Every CR or LF from here back ends a line: a CR that a LF follows
  // cannot lie below the cursor, as that LF would be met first.
  int64_t found = -1;
  rc = FindLineEndBackward(cur_pos_, found);
  if (rc != kOk) return rc;
  cur_pos_ = found + 1;  // offset 0 when no line end lies before
  return Fetch();
}

ViewerStatus LineReader::FindLineEndBackward(int64_t from, int64_t& found) {
  found = -1;
  // A stretch walked before holds no line end: the walk goes on below it.
  int64_t pos = PastStretchBackward(from);  // bytes [0, pos] are still to test
  size_t passed = 0;
  ViewerStatus rc = kOk;
  while (pos >= 0) {
    cur_pos_ = pos;
    rc = Fetch();
    if (rc != kOk) return rc;
    size_t index = static_cast<size_t>(pos - page_base_);
    size_t k = FindLastLineBreak(page_data_, index + 1, mask_);
    rc = Charge(k <= index ? index + 1 - k : index + 1);
    if (k <= index) {
      found = page_base_ + static_cast<int64_t>(k);
      break;
    }
    if (rc != kOk) return rc;
    passed += index + 1;
    pos = PastStretchBackward(page_base_ - 1);
    if (passed >= kReadAheadAfter && pos >= 0) {
      rc = ScanBackward(pos, found);
      if (rc != kOk && rc != kStopped) return rc;
      break;
    }
  }
  // Found or not, the bytes behind the line end up to `from` hold none.
  if (rc == kOk || found >= 0) Remember(found + 1, from + 1);
  return rc;
}

void LineReader::Remember(int64_t from, int64_t to) {
  if (to - from < kRememberFrom) return;
  // Stretches that meet or overlap the new one are taken into it.
  size_t kept = 0;
  for (size_t i = 0; i < stretch_count_; ++i) {
    const Stretch& s = stretches_[i];
    if (s.from <= to && from <= s.to) {
      from = std::min(from, s.from);
      to = std::max(to, s.to);
    } else {
      stretches_[kept++] = s;
    }
  }
  stretch_count_ = kept;
  size_t slot = stretch_count_;
  if (slot == kStretches) {
    slot = 0;
    for (size_t i = 1; i < stretch_count_; ++i) {
      if (stretches_[i].used < stretches_[slot].used) slot = i;
    }
  } else {
    ++stretch_count_;
  }
  stretches_[slot] = Stretch{from, to, ++stretch_clock_};
}

int64_t LineReader::PastStretchForward(int64_t pos) {
  for (size_t i = 0; i < stretch_count_; ++i) {
    Stretch& s = stretches_[i];
    if (s.from <= pos && pos < s.to) {
      s.used = ++stretch_clock_;
      return s.to;  // stretches never meet, so no other one starts here
    }
  }
  return pos;
}

int64_t LineReader::PastStretchBackward(int64_t pos) {
  for (size_t i = 0; i < stretch_count_; ++i) {
    Stretch& s = stretches_[i];
    if (s.from <= pos && pos < s.to) {
      s.used = ++stretch_clock_;
      return s.from - 1;
    }
  }
  return pos;
}

ViewerStatus LineReader::LineLength(bool expand_tabs, int64_t limit, int64_t& length) {
  length = 0;
  while (length < limit) {
    ViewerStatus rc = Fetch();
    if (rc != kOk) return rc;
    if (cur_pos_ > last_pos_ || cur_char_ == kCr || cur_char_ == kLf) break;
    if (cur_char_ == kTab && expand_tabs) {
      length = (length + 8) / 8 * 8;
    } else {
      ++length;
    }
    Advance();
  }
  return kOk;
}

ViewerStatus LineReader::CopyBytes(uint8_t* out, size_t max, bool to_line_end, size_t& got) {
  got = 0;
  int64_t start = cur_pos_;
  if (start < 0 || start > last_pos_) return kOk;
  size_t want =
      static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(max), last_pos_ + 1 - start));
  ViewerStatus rc = kOk;
  while (got < want) {
    rc = Fetch();
    if (rc != kOk) break;
    size_t index = static_cast<size_t>(cur_pos_ - page_base_);
    size_t n = std::min(want - got, static_cast<size_t>(page_count_) - index);
    if (to_line_end) {
      size_t k = FindLineBreak(page_data_ + index, n, mask_);
      if (k < n) {
        std::memcpy(out + got, page_data_ + index, k + 1);
        got += k + 1;
        break;
      }
    }
    std::memcpy(out + got, page_data_ + index, n);
    got += n;
    cur_pos_ += static_cast<int64_t>(n);
  }
  cur_pos_ = start;
  if (rc != kOk) got = 0;
  return rc;
}

}  // namespace lumapage
