// Menu.sys is a DOS text file read the way Turbo Pascal reads text: numbers
// separated by blanks, an I/O error that stays pending, and lines cut to the
// length of the text they are read into.
#include "shelfwise/shell/menu_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/default_menu_sys.h"

namespace shelfwise {
namespace {

constexpr char kCtrlZ = '\x1A';

constexpr size_t kAlarmTextLength = 255;
constexpr size_t kSaverTextLength = 80;
constexpr int32_t kDefaultStepMs = 200;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// "+12", "-7", "300": an optional sign and decimal digits.
bool ParseInteger(std::string_view token, int64_t& value) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  if (token.empty()) return false;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), magnitude);
  if (ec != std::errc() || end != token.data() + token.size()) return false;
  // Anything beyond the 64-bit range is out of every field's range anyway.
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (magnitude > kLimit) return false;
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// "300", "90.5", "-2", "1.5E3", ".5": digits with an optional fraction and
// exponent. No hexadecimal, no "inf" or "nan".
bool ParseReal(std::string_view token, double& value) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i - from;
  };
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < token.size() && token[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != token.size()) return false;
  // from_chars takes no leading '+'.
  if (token[0] == '+') token.remove_prefix(1);
  double parsed = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

// Reads the data of a text file. After the first error every read gives 0
// or an empty text and moves nothing, until the error is taken.
class TextReader {
 public:
  // The data end at the first Ctrl+Z.
  explicit TextReader(std::string_view data) : data_(data.substr(0, data.find(kCtrlZ))) {}

  // A real number: blanks and line ends first, then the characters up to
  // the next blank or control character. Nothing left gives 0.
  double ReadReal() {
    if (error_ != MessageCode::kNone) return 0;
    const std::string_view token = NextToken();
    if (token.empty()) return 0;
    double value = 0;
    if (!ParseReal(token, value)) {
      error_ = MessageCode::kInvalidNumericFormat;
      return 0;
    }
    return value;
  }

  // An integer read as ReadReal reads; a value outside [min, max] does not
  // fit its field and counts as not a number.
  int64_t ReadInteger(int64_t min, int64_t max) {
    if (error_ != MessageCode::kNone) return 0;
    const std::string_view token = NextToken();
    if (token.empty()) return 0;
    int64_t value = 0;
    if (!ParseInteger(token, value) || value < min || value > max) {
      error_ = MessageCode::kInvalidNumericFormat;
      return 0;
    }
    return value;
  }

  // Skips blanks and tabs; true when the line (or the data) ends there.
  bool SeekLineEnd() {
    if (error_ != MessageCode::kNone) return false;
    while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
    return AtLineEnd();
  }

  // Takes one character of the line; at a line end nothing is taken, so
  // that the next line stays where it is.
  void SkipChar() {
    if (error_ != MessageCode::kNone || AtLineEnd()) return;
    ++pos_;
  }

  // The rest of the line, of which the first `max` characters are kept.
  std::string ReadText(size_t max) {
    if (error_ != MessageCode::kNone) return "";
    const size_t from = pos_;
    while (!AtLineEnd()) ++pos_;
    return std::string(data_.substr(from, std::min(max, pos_ - from)));
  }

  // Goes past the next line end: LF, CR LF or a CR on its own.
  void SkipLine() {
    if (error_ != MessageCode::kNone) return;
    while (pos_ < data_.size()) {
      const char c = data_[pos_++];
      if (c == '\n') return;
      if (c == '\r') {
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        return;
      }
    }
  }

  // The pending error, which is cleared.
  MessageCode TakeError() {
    const MessageCode error = error_;
    error_ = MessageCode::kNone;
    return error;
  }

 private:
  bool AtLineEnd() const { return pos_ >= data_.size() || IsLineEnd(data_[pos_]); }

  std::string_view NextToken() {
    while (pos_ < data_.size() && IsBlankOrControl(data_[pos_])) ++pos_;
    const size_t from = pos_;
    while (pos_ < data_.size() && !IsBlankOrControl(data_[pos_])) ++pos_;
    return data_.substr(from, pos_ - from);
  }

  std::string_view data_;
  size_t pos_ = 0;
  MessageCode error_ = MessageCode::kNone;
};

constexpr int64_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kWordMax = std::numeric_limits<uint16_t>::max();

uint16_t ReadWord(TextReader& in) { return static_cast<uint16_t>(in.ReadInteger(0, kWordMax)); }

void SetFallbackAlarm(MenuSettingsRecord& r) {
  r.AlarmMonth = 12;
  r.AlarmDay = 25;
  r.AlarmYear = 1993;
  r.AlarmHour = 23;
  r.AlarmMinute = 59;
  r.AlarmText = "Merry Christmas";
}

// The alarm is armed when it is due today, at the current minute or later.
bool AlarmDueToday(const MenuSettingsRecord& r, const platform::ClockReading& now) {
  if (r.AlarmMonth != now.month || r.AlarmDay != now.day || r.AlarmYear != now.year) return false;
  return r.AlarmHour * 60 + r.AlarmMinute >= now.hour * 60 + now.minute;
}

// Reads at most kMenuSysReadLimit bytes of the file; the DOS error of
// opening or reading it.
platform::DosError LoadMenuSys(platform::Dos& dos, std::string& bytes) {
  int handle = -1;
  platform::DosError error = dos.Open(kMenuSysName, platform::OpenMode::kRead, handle);
  if (Failed(error)) return error;
  char chunk[4096];
  while (bytes.size() < kMenuSysReadLimit) {
    size_t done = 0;
    const size_t want = std::min(sizeof chunk, kMenuSysReadLimit - bytes.size());
    error = dos.Read(handle, chunk, want, done);
    if (Failed(error) || done == 0) break;
    bytes.append(chunk, std::min(done, want));
  }
  (void)dos.Close(handle);  // read only: the bytes are in hand
  if (Failed(error)) bytes.clear();
  return error;
}

}  // namespace

MenuSettingsRecord ParseMenuSettings(std::string_view bytes, const platform::ClockReading& now,
                                     platform::DosError open_error) {
  MenuSettingsRecord r;
  // Without a readable file the screen would be black and the saver would
  // start at once: the values of the file the build installs stand in, and
  // the error still gives the alarm its fallback.
  const bool unreadable = Failed(open_error);
  const std::string shipped = unreadable ? DefaultMenuSys() : std::string();
  TextReader in(unreadable ? std::string_view(shipped) : bytes);

  // Line 1: the screen saver's idle time, then optionally its step time.
  r.SaverIdleSeconds = in.ReadReal();
  if (in.SeekLineEnd()) {
    r.SaverStepMs = kDefaultStepMs;
  } else {
    r.SaverStepMs = static_cast<int32_t>(in.ReadInteger(kInt32Min, kInt32Max));
    in.SkipLine();
  }

  // Line 2: the seven colour values.
  for (int& colour : r.Colours) colour = static_cast<int>(in.ReadInteger(kInt16Min, kInt16Max));
  in.SkipLine();

  // Line 3: a number of the menu shell's, then optionally the alarm.
  in.ReadInteger(kInt32Min, kInt32Max);
  if (in.SeekLineEnd()) {
    in.SkipLine();
  } else {
    r.AlarmMonth = ReadWord(in);
    r.AlarmDay = ReadWord(in);
    r.AlarmYear = ReadWord(in);
    r.AlarmHour = ReadWord(in);
    r.AlarmMinute = ReadWord(in);
    in.SkipChar();  // the separator before the message
    r.AlarmText = in.ReadText(kAlarmTextLength);
    in.SkipLine();
  }
  if (in.TakeError() != MessageCode::kNone || unreadable || r.AlarmMonth > 12) SetFallbackAlarm(r);

  // Line 4 (or the rest of the line where a malformed number stopped the reading).
  r.SaverText = in.ReadText(kSaverTextLength);
  in.SkipLine();

  r.TodayText = DateText(now);
  r.TodayYear = now.year;
  r.TodayMonth = now.month;
  r.TodayDay = now.day;
  r.AlarmArmed = AlarmDueToday(r, now);
  return r;
}

void ReadMenuSettings(ShelfState& state) {
  std::string bytes;
  const platform::DosError error = LoadMenuSys(state.machine.dos, bytes);
  const platform::ClockReading now = state.machine.clock.Now();
  state.MenuSettings = ParseMenuSettings(bytes, now, error);
  NoteInput(state);
}

}  // namespace shelfwise
