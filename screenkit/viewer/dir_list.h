// The directory list of the viewer's kit: a framed window listing the
// entries of one directory that match a mask and an attribute mask, with the
// drives after them, in an order the caller gives. The user moves a bar over
// the entries; choosing a directory (or a drive) lists it, choosing a file
// ends the list with that file.
//
// Keys: Up, Down, PgUp, PgDn, Home, End (Ctrl+PgUp, Ctrl+PgDn), a letter or
// digit moves to the next entry that begins with it, Enter chooses, Esc,
// Ctrl+Break and the right mouse button quit. A left click on an entry moves
// the bar there; a click on the entry under the bar chooses it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "screenkit/viewer/window.h"

namespace screenkit {

// Errors of the list, reported through the window (all of a non-fatal class).
inline constexpr int kDirListErrorBase = 20000;  // + the DOS result of the scan
inline constexpr int kDirListTooManyFiles = 22200;

struct DirEntry {
  std::string name;  // DOS name, upper case; for a drive its letter
  uint8_t attr = 0;
  uint64_t size = 0;
  platform::DosTime time;
  bool drive = false;

  bool is_directory() const { return (attr & platform::kAttrDirectory) != 0; }
};

// A date or a time written by a picture. A run of one letter is a field of
// that many digits (the last ones of the value); an upper-case first letter
// shows leading zeros as blanks. Dates: m month, d day, y year. Times: h hour
// (of 12 when the picture holds t), m minutes, s seconds, t "a" or "p". Other
// characters stand as they are.
std::string DatePictureText(std::string_view picture, const platform::DosTime& time);
std::string TimePictureText(std::string_view picture, const platform::DosTime& time);

class DirList : public KitWindow {
 public:
  // True when `a` is listed before `b`.
  using Order = std::function<bool(const DirEntry& a, const DirEntry& b)>;

  static constexpr size_t kEntryWidth = 38;
  // The size field: its width, and the largest size written in plain digits.
  static constexpr size_t kSizeWidth = 9;
  static constexpr uint64_t kLargestPlainSize = 999'999'999;
  // A file's size as its field shows it: plain digits, or for a size of ten
  // digits and more the number of K (M, G, ...) and the unit letter.
  static std::string SizeText(uint64_t size);
  static constexpr size_t kMaxEntries = 65535;

  DirList(ViewerKit& kit, platform::Dos& dos) : KitWindow(kit), dos_(dos) {}

  // The text centred in the bottom border; the top border shows the listed
  // directory and the mask, cut to `title_room` characters.
  void SetFrameTexts(std::string bottom, size_t title_room);
  void SetOrder(Order order) { order_ = std::move(order); }
  void SetPictures(std::string directory_marker, std::string date_picture,
                   std::string time_picture);
  void SetMask(std::string mask, uint8_t attributes);
  // The directory listed first; the current directory when none is set.
  void SetDirectory(std::string directory) { directory_ = std::move(directory); }

  // Shows the list and reads keys until a file is chosen (kCmdSelect), the
  // user quits (kCmdQuit) or a fatal error is pending (kCmdError).
  uint16_t Run();
  uint16_t LastCommand() const { return last_command_; }
  // The chosen file: the listed directory followed by its name.
  std::string ChosenName() const { return chosen_; }

  const std::string& directory() const { return directory_; }
  const std::vector<DirEntry>& entries() const { return entries_; }
  size_t current() const { return current_; }
  // One entry as the list shows it, kEntryWidth characters.
  std::string EntryText(const DirEntry& entry) const;

  void DrawContents() override;

 private:
  int Rows() const { return y2() - y1() + 1; }
  // Reads `directory` into the list; false (after the report) when it
  // cannot be listed, the list then staying as it was.
  bool Load(const std::string& directory);
  std::string Join(const std::string& name) const;
  void MoveTo(size_t index);
  // Chooses the current entry: true when the list ends.
  bool Choose();
  void JumpToLetter(char letter);

  platform::Dos& dos_;
  Order order_;
  std::string bottom_text_;
  size_t title_room_ = 28;
  std::string dir_marker_ = "<dir>";
  std::string date_picture_ = "Mm/dd/yy";
  std::string time_picture_ = "Hh:mmt";
  std::string mask_ = "*.*";
  uint8_t attributes_ = platform::kAttrAll;
  std::string directory_;
  std::vector<DirEntry> entries_;
  size_t current_ = 0;
  size_t top_ = 0;
  std::string chosen_;
  uint16_t last_command_ = 0;
};

}  // namespace screenkit
