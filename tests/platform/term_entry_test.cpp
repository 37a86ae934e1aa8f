// The keys of terminal database entries: each entry's own sequences, read
// here with tigetstr, decode as the keys they name, ahead of the decoder's
// built-in tables.
#include "platform/term/term_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/decoder.h"
#include "platform/term/term_type.h"

// Last: the database's header names its capabilities as macros.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// An entry's capability strings, read from the database as any terminfo
// program would, with the lookup undone afterwards.
class EntryStrings {
 public:
  explicit EntryStrings(const char* term) {
    TERMINAL* const current = cur_term;
    int found = 0;
    ok_ = setupterm(term, -1, &found) == OK;
    if (ok_) {
      entry_ = cur_term;
      set_curterm(current);
    }
  }
  ~EntryStrings() {
    if (entry_ != nullptr) del_curterm(entry_);
  }
  bool ok() const { return ok_; }
  std::string Get(const char* name) const {
    TERMINAL* const current = set_curterm(entry_);
    const char* s = tigetstr(name);
    set_curterm(current);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
  }

 private:
  bool ok_ = false;
  TERMINAL* entry_ = nullptr;
};

std::vector<uint16_t> Decode(InputDecoder& d, std::string_view bytes, bool byte_by_byte) {
  if (byte_by_byte) {
    for (char c : bytes) d.Feed(std::string_view(&c, 1));
  } else {
    d.Feed(bytes);
  }
  d.Flush();
  std::vector<uint16_t> words;
  InputEvent e;
  while (d.Next(e)) {
    if (e.kind == EventKind::kKey) words.push_back(e.key);
  }
  return words;
}

struct KeyOfEntry {
  const char* capability;
  uint16_t word;
};

// What each key capability reads as.
constexpr KeyOfEntry kKeys[] = {
    {"kcbt", 0x0F00},  {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},   {"kf4", 0x3E00},
    {"kf5", 0x3F00},   {"kf6", 0x4000},   {"kf7", 0x4100},   {"kf8", 0x4200},   {"kf9", 0x4300},
    {"kf10", 0x4400},  {"kf11", 0x8500},  {"kf12", 0x8600},  {"khome", 0x4700}, {"kend", 0x4F00},
    {"knp", 0x5100},   {"kpp", 0x4900},   {"kich1", 0x5200}, {"kdch1", 0x5300}, {"kcuu1", 0x4800},
    {"kcud1", 0x5000}, {"kcuf1", 0x4D00}, {"kcub1", 0x4B00}, {"ka1", 0x4700},   {"ka3", 0x4900},
    {"kb2", 0x4C00},   {"kc1", 0x4F00},   {"kc3", 0x5100},   {"kent", 0x1C0D},
};

TEST(TermEntry, EveryEntrysKeysDecodeAsTheKeysTheyName) {
  struct Entry {
    const char* term;
    bool optional;  // not every host's database has it
  };
  const Entry entries[] = {
      {"xterm-256color", false}, {"tmux-256color", false}, {"screen-256color", false},
      {"linux", false},          {"vt100", false},         {"xterm-kitty", true},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.term);
    const EntryStrings strings(entry.term);
    if (!strings.ok()) {
      EXPECT_TRUE(entry.optional) << "not in the terminal database";
      continue;
    }
    const TermEntry read = ReadTermEntry(entry.term);
    ASSERT_TRUE(read.found);
    int tried = 0;
    for (const KeyOfEntry& k : kKeys) {
      const std::string sequence = strings.Get(k.capability);
      if (sequence.size() < 2 || sequence[0] != '\x1b') continue;
      // A sequence two capabilities share reads as the first that names it.
      bool earlier = false;
      for (const KeyOfEntry* o = kKeys; o != &k; ++o)
        earlier = earlier || strings.Get(o->capability) == sequence;
      if (earlier) continue;
      SCOPED_TRACE(k.capability);
      ++tried;
      for (bool byte_by_byte : {false, true}) {
        InputDecoder d;
        d.SetTerminalKeys(read.keys);
        EXPECT_EQ(Decode(d, sequence, byte_by_byte), std::vector<uint16_t>{k.word});
        // With the next key right behind it.
        EXPECT_EQ(Decode(d, sequence + "a", byte_by_byte), (std::vector<uint16_t>{k.word, 0x1E61}));
      }
    }
    EXPECT_GE(tried, 8) << "the entry names its cursor and function keys";
  }
}

// The keys that could not be typed before: each entry's own sequence, and
// what the built-in tables alone make of it.
TEST(TermEntry, KeysTheBuiltInTablesReadOtherwise) {
  struct Case {
    const char* term;
    const char* capability;
    uint16_t word;
    uint16_t with_alt;  // ESC and the sequence
    uint16_t built_in;  // what the built-in tables alone make of it
  };
  const Case cases[] = {
      {"linux", "kcbt", 0x0F00, 0xA500, 0xA500},  // ESC TAB: Shift+Tab, not Alt+Tab
      {"vt100", "kf5", 0x3F00, 0x6C00, 0x0534},   // ESC O t: F5 (Sort), not the keypad's 4
      {"vt100", "kf6", 0x4000, 0x6D00, 0x0635},
      {"vt100", "kf7", 0x4100, 0x6E00, 0x0736},
      {"vt100", "kf8", 0x4200, 0x6F00, 0x332C},
      {"vt100", "kf9", 0x4300, 0x7000, 0x0837},
      {"vt100", "kf10", 0x4400, 0x7100, 0x0938},
      {"vt100", "ka1", 0x4700, 0x9700, 0x0231},  // the keypad's 1: Home of its cursor pad
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.capability);
    const EntryStrings strings(c.term);
    ASSERT_TRUE(strings.ok());
    const std::string sequence = strings.Get(c.capability);
    ASSERT_FALSE(sequence.empty());
    InputDecoder plain;
    EXPECT_EQ(Decode(plain, sequence, false), std::vector<uint16_t>{c.built_in});
    InputDecoder with_entry;
    with_entry.SetTerminalKeys(ReadTermEntry(c.term).keys);
    EXPECT_EQ(Decode(with_entry, sequence, false), std::vector<uint16_t>{c.word});
    EXPECT_EQ(Decode(with_entry, "\x1b" + sequence, false), std::vector<uint16_t>{c.with_alt});
  }
}

// The entry's keys come first; everything else still goes through the
// built-in tables, and a lone Esc is still Esc.
TEST(TermEntry, OtherSequencesStillDecode) {
  InputDecoder d;
  d.SetTerminalKeys(ReadTermEntry("linux").keys);
  EXPECT_EQ(Decode(d, "\x1b[1;5D\x1b[13;5u\x1b[Z\x1bx", false),
            (std::vector<uint16_t>{0x7300, 0x1C0A, 0x0F00, 0x2D00}));
  d.Feed("\x1b");
  EXPECT_TRUE(d.HasPending());
  EXPECT_TRUE(d.PendingIsEscape());
  EXPECT_EQ(Decode(d, "", false), std::vector<uint16_t>{0x011B});
}

TEST(TermEntry, MouseKeypadModesAndColoursComeFromTheEntry) {
  struct Case {
    const char* term;
    bool mouse;
    bool keypad_modes;
    int colours;
  };
  const Case cases[] = {
      {"xterm-256color", true, true, 256},  {"tmux-256color", true, true, 256},
      {"screen-256color", true, true, 256}, {"linux", true, false, 8},
      {"vt100", false, true, -1},           {"dumb", false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const TermEntry e = ReadTermEntry(c.term);
    EXPECT_TRUE(e.found);
    EXPECT_EQ(e.mouse, c.mouse);
    EXPECT_EQ(!e.keypad_on.empty() && !e.keypad_off.empty(), c.keypad_modes);
    EXPECT_EQ(e.colours, c.colours);
  }
  EXPECT_FALSE(ReadTermEntry("no-such-terminal-type").found);
  EXPECT_FALSE(ReadTermEntry(nullptr).found);
  EXPECT_EQ(ReadTermEntry("xterm-256color").keypad_on, "\x1b[?1h\x1b=");
}

// kitty's TERM on a host whose database lacks it is read as xterm-256color.
TEST(TermEntry, KittyWithoutItsEntryIsReadAsXterm256Color) {
  const EntryStrings kitty("xterm-kitty");
  if (kitty.ok()) {
    EXPECT_STREQ(DatabaseTermType("xterm-kitty"), "xterm-kitty");
  } else {
    EXPECT_STREQ(DatabaseTermType("xterm-kitty"), "xterm-256color");
    EXPECT_TRUE(ReadTermEntry("xterm-kitty").found);
  }
  EXPECT_EQ(CheckTermType("xterm-kitty"), TermTypeCheck::kUsable);
  EXPECT_STREQ(DatabaseTermType("xterm"), "xterm");
  EXPECT_STREQ(DatabaseTermType("no-such-terminal-type"), "no-such-terminal-type");
  EXPECT_EQ(DatabaseTermType(nullptr), nullptr);
}

}  // namespace
}  // namespace platform
