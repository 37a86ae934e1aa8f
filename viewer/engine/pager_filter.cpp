#include "viewer/engine/pager_filter.h"

namespace lumapage {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBs = 0x08;
// An escape longer than this is no colour sequence: it passes as it came.
constexpr size_t kLongestEscape = 64;

size_t SequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

void PagerFilter::Feed(const uint8_t* bytes, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    if (!escape_.empty()) {
      escape_ += static_cast<char>(b);
      if (escape_.size() == 2) {
        if (b == '[') continue;
      } else if (b >= 0x20 && b <= 0x3F && escape_.size() < kLongestEscape) {
        continue;  // parameters and intermediates
      } else if (b == 'm') {
        escape_.clear();  // a colour sequence: not shown
        continue;
      }
      // Not a colour sequence: its bytes go on as text, but an ESC that
      // ended it may begin the next one.
      std::string text = std::move(escape_);
      escape_.clear();
      if (b == kEsc) text.pop_back();
      for (char c : text) Byte(static_cast<uint8_t>(c), out);
      if (b == kEsc) escape_ = "\x1b";
      continue;
    }
    if (b == kEsc) {
      escape_ = "\x1b";
      continue;
    }
    Byte(b, out);
  }
}

void PagerFilter::Byte(uint8_t b, std::string& out) {
  if (pending_need_ != 0) {
    if ((b & 0xC0) == 0x80) {
      pending_ += static_cast<char>(b);
      if (pending_.size() == pending_need_) {
        pending_need_ = 0;
        Character(std::exchange(pending_, std::string()), out);
      }
      return;
    }
    // Not whole: each byte a character of its own.
    pending_need_ = 0;
    for (char c : std::exchange(pending_, std::string())) Character(std::string(1, c), out);
  }
  const size_t length = SequenceLength(b);
  if (length > 1) {
    pending_ = std::string(1, static_cast<char>(b));
    pending_need_ = length;
    return;
  }
  Character(std::string(1, static_cast<char>(b)), out);
}

void PagerFilter::Character(const std::string& ch, std::string& out) {
  if (ch.size() == 1 && static_cast<uint8_t>(ch[0]) == kBs && !held_.empty() && !after_bs_) {
    struck_ = std::move(held_);
    held_.clear();
    after_bs_ = true;
    return;
  }
  if (after_bs_) {
    // _ BS a and a BS _ underline a; a BS a makes it bold: a, once.
    after_bs_ = false;
    held_ = ch == "_" ? struck_ : ch;
    struck_.clear();
    return;
  }
  out += held_;
  held_ = ch;
}

void PagerFilter::Flush(std::string& out) {
  for (char c : std::exchange(pending_, std::string())) Character(std::string(1, c), out);
  pending_need_ = 0;
  if (after_bs_) {
    out += struck_;
    out += '\b';
    after_bs_ = false;
    struck_.clear();
  }
  out += held_;
  held_.clear();
}

void PagerFilter::Finish(std::string& out) {
  for (char c : std::exchange(escape_, std::string())) Byte(static_cast<uint8_t>(c), out);
  Flush(out);
}

}  // namespace lumapage
