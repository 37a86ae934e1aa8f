/*
 * Lists one directory in a framed window with a movable bar and lets the user walk through
 * directories and drives until a file is picked. Run loads the starting directory, then repeats
 * one cycle: check for an error, draw, act on a key word. Choose either loads another directory,
 * where success puts the bar back on the first line, or stores the picked file's name and ends the
 * run. Drawing, moving and choosing share the entries, the index under the bar and the index of
 * the top line.
 */
#include "screenkit/viewer/dir_list.h"

#include <algorithm>
#include <cctype>

#include "screenkit/viewer/commands.h"
#include "screenkit/viewer/keys.h"

namespace screenkit {

namespace {

// The text of a scan result, by its number: a DOS on real disks also gives
// 152 (drive not ready), which has no DosError of its own here.
const char* ScanErrorText(int result) {
  // A code without a text gives an empty string; its number still reaches the window, because Load
  // adds it to kDirListErrorBase.
  switch (result) {
    case platform::Code(platform::DosError::kFileNotFound):
      return "File not found";
    case platform::Code(platform::DosError::kPathNotFound):
      return "Path not found";
    case platform::Code(platform::DosError::kInvalidDrive):
      return "Invalid drive";
    case platform::Code(platform::DosError::kNoMoreFiles):
      return "No matching files";
    case 152:
      return "Drive not ready";
    default:
      return "";
  }
}

// The last `digits` digits of `value`, zeros in front, or blanks in front
// when `blank_zeros`.
std::string Digits(int value, size_t digits, bool blank_zeros) {
  // Negative values count as 0. In two digits 1994 becomes "94" and 3 becomes "03".
  std::string text = std::to_string(value < 0 ? 0 : value);
  if (text.size() > digits) text = text.substr(text.size() - digits);
  while (text.size() < digits) text.insert(text.begin(), '0');
  // Stops before the last digit, so a 0 in two places shows as a blank and "0", not as an empty
  // field.
  for (size_t i = 0; blank_zeros && i + 1 < text.size() && text[i] == '0'; ++i) text[i] = ' ';
  return text;
}

// Writes a picture: `field` gives the value of a field letter (lower case),
// or -1 when the letter is no field.
std::string PictureText(std::string_view picture, const std::function<int(char)>& field,
                        const std::function<std::string(size_t)>& am_pm) {
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The run ignores case, so "Mm" is one field of two digits; only its first letter decides
    // between zeros and blanks.
    size_t run = 1;
    while (i + run < picture.size() &&
           std::tolower(static_cast<unsigned char>(picture[i + run])) == lower) {
      ++run;
    }
    // Dates pass no `am_pm`, so a t in their picture falls through to `field`, gets -1 and is
    // copied as it stands.
    if (lower == 't' && am_pm) {
      out += am_pm(run);
    } else if (const int value = field(lower); value >= 0) {
      out += Digits(value, run, std::isupper(static_cast<unsigned char>(c)) != 0);
    } else {
      out.append(picture.substr(i, run));
    }
    i += run;
  }
  return out;
}

}  // namespace

// With "Mm/dd/yy", 7 March 1994 gives " 3/07/94".
std::string DatePictureText(std::string_view picture, const platform::DosTime& time) {
  return PictureText(
      picture,
      [&](char f) {
        return f == 'm' ? time.month : f == 'd' ? time.day : f == 'y' ? time.year : -1;
      },
      nullptr);
}

std::string TimePictureText(std::string_view picture, const platform::DosTime& time) {
  // A t anywhere in the picture puts the hour on a 12-hour clock: 0 and 12 both show 12, and 15
  // shows 3. The am or pm text is still taken from the unchanged `time.hour`, so "Hh:mmt" writes
  // 15:05 as " 3:05p".
  const bool twelve = picture.find_first_of("tT") != std::string_view::npos;
  int hour = time.hour;
  if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
  return PictureText(
      picture,
      [&](char f) {
        return f == 'h' ? hour : f == 'm' ? time.minute : f == 's' ? time.second : -1;
      },
      [&](size_t run) { return std::string(time.hour < 12 ? "am" : "pm").substr(0, run); });
}

void DirList::SetFrameTexts(std::string bottom, size_t title_room) {
  bottom_text_ = std::move(bottom);
  title_room_ = title_room;
}

void DirList::SetPictures(std::string directory_marker, std::string date_picture,
                          std::string time_picture) {
  dir_marker_ = std::move(directory_marker);
  date_picture_ = std::move(date_picture);
  time_picture_ = std::move(time_picture);
}

// The entries already listed stay until the next load, while the title shows the new mask at the
// next draw.
void DirList::SetMask(std::string mask, uint8_t attributes) {
  mask_ = std::move(mask);
  attributes_ = attributes;
}

// Adds no second backslash after a root such as "C:\", and none after a bare "C:", where it would
// turn a drive-relative name into one from the root.
std::string DirList::Join(const std::string& name) const {
  if (!directory_.empty() && (directory_.back() == '\\' || directory_.back() == ':')) {
    return directory_ + name;
  }
  return directory_ + "\\" + name;
}

// Gathers the new listing aside and moves it in at the end, so a failed scan leaves the entries
// and the bar untouched.
bool DirList::Load(const std::string& directory) {
  const std::string saved = directory_;
  // Join reads `directory_`, so the new directory must be in place before the search starts; the
  // failure path puts the old one back.
  directory_ = directory;
  std::vector<DirEntry> found;
  platform::FindState state;
  platform::FindData data;
  platform::DosError rc = dos_.FindFirst(Join(mask_), attributes_, state, data);
  while (rc == platform::DosError::kNone) {
    // The volume label is not listed, nor "." (this very directory).
    if ((data.attr & platform::kAttrVolume) == 0 && data.name != ".") {
      // Leaving here keeps `rc` at kNone, so the entries gathered so far are still sorted and
      // listed.
      if (found.size() == kMaxEntries) {
        ReportError(kDirListTooManyFiles, "Too many files");
        break;
      }
      found.push_back(DirEntry{data.name, data.attr, data.size, data.time, false});
    }
    rc = dos_.FindNext(state, data);
  }
  // A listing that ends with "no more files" is whole, an empty one too.
  const int code = platform::Code(rc);
  if (Failed(rc) && rc != platform::DosError::kNoMoreFiles) {
    directory_ = saved;
    ReportError(kDirListErrorBase + code, ScanErrorText(code));
    return false;
  }
  // An empty result is reported but does not fail: the list is replaced and still offers the
  // drives.
  if (found.empty() && rc == platform::DosError::kNoMoreFiles) {
    ReportError(kDirListErrorBase + code, ScanErrorText(code));
  }
  // Sorting comes before the drives are added, so `order_` never has to compare a drive and they
  // stay last. Entries it holds equal keep the order of the scan.
  if (order_) std::stable_sort(found.begin(), found.end(), order_);
  for (char letter : dos_.DriveLetters()) {
    DirEntry drive;
    drive.name = std::string(1, letter);
    drive.drive = true;
    found.push_back(drive);
  }
  entries_ = std::move(found);
  current_ = 0;
  top_ = 0;
  return true;
}

// A size of 1,000,000,000 becomes "976562K". Dividing goes on while the number exceeds 99,999,999,
// which leaves at most eight digits and a letter, the nine characters of kSizeWidth.
std::string DirList::SizeText(uint64_t size) {
  if (size <= kLargestPlainSize) return std::to_string(size);
  // Digits and a unit letter, each unit 1024 times the one before, so that
  // the field keeps its width.
  static constexpr char kUnits[] = {'K', 'M', 'G', 'T', 'P', 'E'};
  uint64_t value = size / 1024;
  size_t unit = 0;
  while (value > kLargestPlainSize / 10 && unit + 1 < sizeof kUnits) {
    value /= 1024;
    ++unit;
  }
  return std::to_string(value) + kUnits[unit];
}

// Pads or cuts each line to kEntryWidth. With the default pictures it is filled exactly: name 12,
// size 9, date 8, time 6 and three blanks make 38.
std::string DirList::EntryText(const DirEntry& entry) const {
  if (entry.drive) {
    std::string text = "[-" + entry.name + "-]";
    text.resize(kEntryWidth, ' ');
    return text;
  }
  std::string text = entry.name;
  text.resize(12, ' ');
  std::string size = entry.is_directory() ? dir_marker_ : SizeText(entry.size);
  if (size.size() < kSizeWidth) size.insert(0, kSizeWidth - size.size(), ' ');
  text += " " + size + " " + DatePictureText(date_picture_, entry.time) + " " +
          TimePictureText(time_picture_, entry.time);
  text.resize(kEntryWidth, ' ');
  return text;
}

void DirList::DrawContents() {
  const uint8_t text_attr = RoleAttr(colour_role::kText);
  const uint8_t bar_attr = RoleAttr(colour_role::kHighlight);
  const uint8_t title_attr = RoleAttr(colour_role::kHeader);
  const int width = x2() - x1() + 1;
  for (int row = 1; row <= Rows(); ++row) {
    const size_t index = top_ + static_cast<size_t>(row - 1);
    std::string line(static_cast<size_t>(width), ' ');
    const bool on_bar = index == current_ && index < entries_.size();
    // Starts at index 1 to leave a blank before the entry; an interior 40 wide has one after it as
    // well.
    if (index < entries_.size()) line.replace(1, kEntryWidth, EntryText(entries_[index]));
    WriteAt(row, 1, line, on_bar ? bar_attr : text_attr);
  }
  // The frame texts: the listed directory and mask on top, cut to its room.
  // The border under the title is drawn anew first, so that a shorter title
  // (after going up a level) leaves nothing of the longer one behind.
  std::string title = Join(mask_);
  // Keeps the end of the title, where the mask and the innermost directory stand.
  if (title.size() > title_room_) title = title.substr(title.size() - title_room_);
  const int frame_width = frame_x2() - frame_x1() + 1;
  if (frame_width > 2) {
    kit_.WriteText(
        frame_x1() + 1, frame_y1(),
        std::string(static_cast<size_t>(frame_width - 2), static_cast<char>(kFrameHorizontal)),
        RoleAttr(colour_role::kFrame));
  }
  auto centred = [&](const std::string& text, int row) {
    if (text.empty()) return;
    const std::string shown = " " + text + " ";
    kit_.WriteText(frame_x1() + (frame_width - static_cast<int>(shown.size())) / 2, row, shown,
                   title_attr);
  };
  centred(title, frame_y1());
  if (!bottom_text_.empty()) {
    kit_.WriteText(frame_x1() + (frame_width - static_cast<int>(bottom_text_.size())) / 2,
                   frame_y2(), bottom_text_, title_attr);
  }
}

// Clamps the index, so callers may pass one past the end, then scrolls just enough to show it.
// With 10 rows and top 0, index 12 sets the top to 3 and lands on the last row. An empty list is
// left alone.
void DirList::MoveTo(size_t index) {
  if (entries_.empty()) return;
  current_ = std::min(index, entries_.size() - 1);
  const size_t rows = static_cast<size_t>(Rows());
  if (current_ < top_) top_ = current_;
  if (current_ >= top_ + rows) top_ = current_ - rows + 1;
}

void DirList::JumpToLetter(char letter) {
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // Starts after the bar and wraps around, so pressing a letter again walks through its entries;
  // the last step comes back to the current one. Only the typed letter is upper-cased, which
  // relies on the names being so already.
  for (size_t step = 1; step <= entries_.size(); ++step) {
    const size_t index = (current_ + step) % entries_.size();
    const DirEntry& entry = entries_[index];
    if (!entry.drive && !entry.name.empty() && entry.name[0] == wanted) {
      MoveTo(index);
      return;
    }
  }
}

bool DirList::Choose() {
  if (current_ >= entries_.size()) return false;
  // A copy, because Load replaces `entries_` and a reference into it would dangle.
  const DirEntry entry = entries_[current_];
  if (entry.drive) {
    Load(dos_.CurrentDirectory(entry.name[0]));
    return false;
  }
  if (entry.is_directory()) {
    std::string full;
    // Lists the path FullPath gives back instead of the joined one, so choosing ".." need not
    // lengthen `directory_` each time. If it fails, the list stays as it is.
    if (dos_.FullPath(Join(entry.name), full) == platform::DosError::kNone) Load(full);
    return false;
  }
  chosen_ = Join(entry.name);
  return true;
}

// Clears the last choice first, so after quitting ChosenName is empty.
uint16_t DirList::Run() {
  if (directory_.empty()) directory_ = dos_.CurrentDirectory(dos_.CurrentDrive());
  chosen_.clear();
  Load(directory_);
  Draw();
  for (;;) {
    // Tested at the top of each turn, so an error left by the first load or by a choice ends the
    // run before another key is read.
    if (error_code() != 0) {
      last_command_ = kCmdError;
      return last_command_;
    }
    DrawContents();
    kit_.Present();
    const uint16_t key = kit_.ReadKeyWord();
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    // One row less than the window, so that a page move keeps a line in common, and at least 1 so
    // that it still moves in a one-row window.
    const size_t page = static_cast<size_t>(std::max(1, Rows() - 1));
    if (ch == 0x1B || key == kKeyCtrlBreak || key == kKeyMouseRight) {
      last_command_ = kCmdQuit;
      return last_command_;
    }
    if (key == kKeyEnter || ch == '\r') {
      if (Choose()) {
        last_command_ = kCmdSelect;
        return last_command_;
      }
    } else if (key == kKeyUp) {
      if (current_ > 0) MoveTo(current_ - 1);
    } else if (key == kKeyDown) {
      MoveTo(current_ + 1);
    } else if (key == kKeyPgUp) {
      MoveTo(current_ > page ? current_ - page : 0);
    } else if (key == kKeyPgDn) {
      MoveTo(current_ + page);
    } else if (key == kKeyHome || key == kKeyCtrlPgUp) {
      MoveTo(0);
    } else if (key == kKeyEnd || key == kKeyCtrlPgDn) {
      MoveTo(entries_.size());
    } else if (key == kKeyMouseLeft) {
      const int row = kit_.mouse_row();
      const int col = kit_.mouse_col();
      if (row >= y1() && row <= y2() && col >= x1() && col <= x2()) {
        // Turns the clicked row into an index. A click on the bar chooses, however long ago the
        // bar got there; one below the last entry does nothing.
        const size_t index = top_ + static_cast<size_t>(row - y1());
        if (index == current_) {
          if (Choose()) {
            last_command_ = kCmdSelect;
            return last_command_;
          }
        } else if (index < entries_.size()) {
          MoveTo(index);
        }
      }
    } else if (std::isalnum(ch) != 0) {
      JumpToLetter(static_cast<char>(ch));
    }
  }
}

}  // namespace screenkit
