/*
 * Feeds terminal input bytes to InputDecoder and checks the events that come out: key words, mouse
 * reports, changes of held modifiers and recorded start-up replies. Bytes go in through Feed,
 * Flush stands for the end of the Esc wait, and Drain takes the finished events out through Next.
 * The key table is run whole and again cut into pieces, since a read from a terminal may end
 * anywhere in a sequence. Tests of lasting state, such as held buttons and modifiers, keep one
 * decoder through all their steps, so the order of those steps matters.
 */
#include "platform/term/decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// Takes events until Next reports none, so a second call without new input gives an empty list.
// Tests rely on this to count only what the latest Feed produced.
std::vector<InputEvent> Drain(InputDecoder& d) {
  std::vector<InputEvent> out;
  InputEvent e;
  while (d.Next(e)) out.push_back(e);
  return out;
}

// Keeps the key events in their order and drops mouse and modifier events, so a test that must see
// those has to look at Drain's result itself.
std::vector<uint16_t> KeyWords(const std::vector<InputEvent>& events) {
  std::vector<uint16_t> out;
  for (const auto& e : events) {
    if (e.kind == EventKind::kKey) out.push_back(e.key);
  }
  return out;
}

// Feeds the bytes in pieces cut at `cuts`, then lets the Esc wait pass.
std::vector<uint16_t> Decode(std::string_view bytes, std::vector<size_t> cuts = {}) {
  // A fresh decoder for each call, so that no pending byte or held button of one case reaches the
  // next.
  InputDecoder d;
  size_t from = 0;
  // Cuts are offsets from the start of the bytes, not lengths, and must ascend within the string.
  // With {1, 2, 3} and five bytes the pieces are 1, 1, 1 and 2 bytes long. There is no Flush
  // between pieces, so a sequence may continue across a cut.
  for (size_t cut : cuts) {
    d.Feed(bytes.substr(from, cut - from));
    from = cut;
  }
  d.Feed(bytes.substr(from));
  // Without this a trailing Esc would stay pending and its word 011Bh would be absent from the
  // result.
  d.Flush();
  EXPECT_FALSE(d.HasPending());
  return KeyWords(Drain(d));
}

// One row of the key table: the bytes a terminal sends and the key words they must give, in order.
// An empty list of words means that the input is consumed without typing anything.
struct KeyCase {
  const char* name;
  // A std::string rather than a C string because a case may hold a zero byte; such a case passes
  // its length explicitly.
  std::string bytes;
  std::vector<uint16_t> words;
};

// Each word is a BIOS key word, scan code in the high byte and character in the low one: 1E61h is
// scan code 1Eh with 'a' (61h), and 4800h is the up arrow, which has no character. In xterm and
// kitty sequences the modifier field is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Caps Lock 64,
// so 5 is Ctrl and 7 is Ctrl+Alt. Some literals are split because a hex escape would swallow a
// digit or a letter a-f that follows it.
const std::vector<KeyCase>& KeyCases() {
  static const std::vector<KeyCase> cases = {
      // Plain bytes.
      {"enter", "\r", {0x1C0D}},
      {"ctrl+j / ctrl+enter", "\n", {0x1C0A}},
      {"tab", "\t", {0x0F09}},
      {"del byte is backspace", "\x7f", {0x0E08}},
      {"bs byte is backspace", "\b", {0x0E08}},
      {"letters and digits", "aA1! ", {0x1E61, 0x1E41, 0x0231, 0x0221, 0x3920}},
      {"punctuation", "`~\\|/", {0x2960, 0x297E, 0x2B5C, 0x2B7C, 0x352F}},
      {"ctrl letters", "\x01\x03\x1a", {0x1E01, 0x2E03, 0x2C1A}},
      {"ctrl specials",
       std::string("\x00\x1c\x1d\x1e\x1f", 5),
       {0x0300, 0x2B1C, 0x1B1D, 0x071E, 0x0C1F}},
      {"lone esc", "\x1b", {0x011B}},
      {"two escs", "\x1b\x1b", {0x011B, 0x011B}},
      // ESC + key within the wait: Alt.
      {"alt+x", "\x1bx", {0x2D00}},
      {"alt+shift+x", "\x1bX", {0x2D00}},
      {"alt digits",
       "\x1b"
       "1\x1b"
       "0\x1b-\x1b=",
       {0x7800, 0x8100, 0x8200, 0x8300}},
      {"alt+enter, alt+bs, alt+tab", "\x1b\r\x1b\x7f\x1b\t", {0x1C00, 0x0E00, 0xA500}},
      {"esc [ alone is alt+[", "\x1b[", {0x1A00}},
      {"esc O alone is alt+O", "\x1bO", {0x1800}},
      // Cursor and editing keys, CSI and SS3.
      {"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"arrows ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"home end",
       "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4F00}},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
      // Function keys.
      {"f1-f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"f1-f4 csi",
       "\x1b[P\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {0x3B00, 0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"f5-f12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600}},
      {"linux console f1-f5", "\x1b[[A\x1b[[B\x1b[[E", {0x3B00, 0x3C00, 0x3F00}},
      // xterm modifiers.
      {"ctrl arrows", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F", {0x7300, 0x7400, 0x7700, 0x7500}},
      {"ctrl pages", "\x1b[6;5~\x1b[5;5~", {0x7600, 0x8400}},
      {"alt and shift arrows", "\x1b[1;3A\x1b[1;2A\x1b[1;3B", {0x9800, 0x4800, 0xA000}},
      {"shift, ctrl, alt f1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {0x5400, 0x5E00, 0x6800}},
      {"xterm shift f1-f12",
       "\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S\x1b[15;2~\x1b[17;2~\x1b[18;2~\x1b[19;2~"
       "\x1b[20;2~\x1b[21;2~\x1b[23;2~\x1b[24;2~",
       {0x5400, 0x5500, 0x5600, 0x5700, 0x5800, 0x5900, 0x5A00, 0x5B00, 0x5C00, 0x5D00, 0x8700,
        0x8800}},
      {"old xterm ss3 shift f1-f4",
       "\x1bO2P\x1bO2Q\x1bO2R\x1bO2S",
       {0x5400, 0x5500, 0x5600, 0x5700}},
      {"shift, ctrl, alt f10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {0x5D00, 0x6700, 0x7100}},
      {"ctrl+alt is alt", "\x1b[1;7P", {0x6800}},
      {"shift f12", "\x1b[24;2~", {0x8800}},
      {"back tab", "\x1b[Z", {0x0F00}},
      {"old xterm ss3 modifier", "\x1bO5P", {0x5E00}},
      // rxvt and the console.
      {"rxvt ctrl f1", "\x1b[11^", {0x5E00}},
      // Shift+F3..F10 as rxvt and the console send them; their Shift+F1 and
      // F2 are F11 and F12's own sequences.
      {"rxvt shift f3-f10",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
       {0x5600, 0x5700, 0x5800, 0x5900, 0x5A00, 0x5B00, 0x5C00, 0x5D00}},
      {"rxvt shift ins and f11, f12", "\x1b[2$\x1b[23$\x1b[24$", {0x5200, 0x8700, 0x8800}},
      {"rxvt ctrl left", "\x1bOd", {0x7300}},
      {"rxvt shift up", "\x1b[a", {0x4800}},
      {"rxvt alt up", "\x1b\x1b[A", {0x9800}},
      {"keypad application enter and digit", "\x1bOM\x1bOp", {0x1C0D, 0x0B30}},
      // The keypad's 5 with NumLock off: xterm, its keypad mode, the console.
      {"keypad 5 without numlock", "\x1b[E\x1bOE\x1b[G\x1b[1;5E", {0x4C00, 0x4C00, 0x4C00, 0x8F00}},
      // xterm modifyOtherKeys.
      {"mok ctrl+enter", "\x1b[27;5;13~", {0x1C0A}},
      {"mok shift+tab, ctrl+tab", "\x1b[27;2;9~\x1b[27;5;9~", {0x0F00, 0x9400}},
      {"mok ctrl+a, alt+a, ctrl+shift+a",
       "\x1b[27;5;97~\x1b[27;3;97~\x1b[27;6;65~",
       {0x1E01, 0x1E00, 0x1E01}},
      {"mok ctrl+1 gives nothing", "\x1b[27;5;49~", {}},
      // kitty keyboard protocol.
      {"kitty ctrl+enter", "\x1b[13;5u", {0x1C0A}},
      {"kitty esc, enter, tab, bs",
       "\x1b[27u\x1b[13u\x1b[9u\x1b[127u",
       {0x011B, 0x1C0D, 0x0F09, 0x0E08}},
      {"kitty letters", "\x1b[97u\x1b[97;5u\x1b[97;3u", {0x1E61, 0x1E01, 0x1E00}},
      {"kitty shift with and without text",
       "\x1b[97;2;65u\x1b[97;2u\x1b[49;2u",
       {0x1E41, 0x1E41, 0x0221}},
      {"kitty ctrl h, i, m are not bs, tab, enter",
       "\x1b[104;5u\x1b[105;5u\x1b[109;5u",
       {0x2308, 0x1709, 0x320D}},
      {"kitty alt digit", "\x1b[49;3u", {0x7800}},
      {"kitty shift tab", "\x1b[9;2u", {0x0F00}},
      // Kitty sends F3 as CSI 13 ~, the rest as xterm does.
      {"kitty shift f1-f12",
       "\x1b[1;2P\x1b[1;2Q\x1b[13;2~\x1b[1;2S\x1b[15;2~\x1b[17;2~\x1b[18;2~\x1b[19;2~"
       "\x1b[20;2~\x1b[21;2~\x1b[23;2~\x1b[24;2~",
       {0x5400, 0x5500, 0x5600, 0x5700, 0x5800, 0x5900, 0x5A00, 0x5B00, 0x5C00, 0x5D00, 0x8700,
        0x8800}},
      {"kitty release dropped, repeat kept",
       "\x1b[97;1:3u\x1b[97;1:2u\x1b[1;1:3D\x1b[1;5:1D",
       {0x1E61, 0x7300}},
      {"kitty keypad",
       "\x1b[57399u\x1b[57407u\x1b[57414u\x1b[57417u\x1b[57426u\x1b[57427u",
       {0x5230, 0x4838, 0x1C0D, 0x4B00, 0x5300, 0x4C00}},
      {"kitty f13 and media keys dropped", "\x1b[57376u\x1b[57428u", {}},
      {"kitty text of a layout", "\x1b[0;;233u\x1b[233u", {0x0082, 0x0082}},
      {"kitty caps lock", "\x1b[97;65u", {0x1E41}},
      // UTF-8 characters become their CP437 byte.
      {"utf-8", "\xc3\xa9\xe2\x96\x88", {0x0082, 0x00DB}},
      {"utf-8 without glyph dropped",
       "\xe2\x82\xac"
       "a",
       {0x1E61}},
      {"alt+non-ascii is the character", "\x1b\xc3\xa9", {0x0082}},
      // Garbage is dropped, the bytes after it are kept.
      {"unknown final", "\x1b[5Xa", {0x1E61}},
      {"huge number", "\x1b[99999999999999999999Aq", {0x1071}},
      {"broken by a control byte", "\x1b[<0;1;1\r", {0x1C0D}},
      {"replies and paste marks", "\x1b[?1;2$y\x1b[200~\x1b[I\x1b[O", {}},
      {"osc-like alt keys", "\x1b]", {0x1B00}},
      {"stray continuation and bad utf-8", "\x80\xff\xc3(", {0x0A28}},
      {"overlong utf-8", "\xe0\x80\xafz", {0x2C7A}},
  };
  return cases;
}

TEST(InputDecoder, KeySequencesGiveTheirBiosWords) {
  for (const auto& c : KeyCases()) {
    EXPECT_EQ(Decode(c.bytes), c.words) << c.name;
  }
}

// Checks that decoding doesn't depend on how the bytes were divided among reads. For the three
// bytes of ESC [ A the cuts fall after byte 1 and after byte 2; the first leaves a bare Esc
// pending, which must not become a key before the rest arrives.
TEST(InputDecoder, SequencesSplitAtAnyByteGiveTheSameWords) {
  for (const auto& c : KeyCases()) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      EXPECT_EQ(Decode(c.bytes, {cut}), c.words) << c.name << " cut at " << cut;
    }
    // The first three bytes go in singly and the remainder as one piece; more than three bytes are
    // needed for that last piece to hold anything.
    if (c.bytes.size() > 3) {
      EXPECT_EQ(Decode(c.bytes, {1, 2, 3}), c.words) << c.name << " byte by byte";
    }
  }
}

// A bare Esc is ambiguous, being either the key or the start of a sequence, so it gives no event
// until more bytes or a Flush decide it. A completed sequence is delivered at once, without a
// Flush.
TEST(InputDecoder, EscWaitsForTheFlushAndSequencesDoNot) {
  InputDecoder d;
  d.Feed("\x1b");
  EXPECT_TRUE(d.HasPending());
  EXPECT_TRUE(d.PendingIsEscape());
  EXPECT_TRUE(Drain(d).empty());
  d.Feed("[1;5");
  EXPECT_FALSE(d.PendingIsEscape());  // clearly a sequence: the caller may wait longer
  d.Feed("D");
  EXPECT_FALSE(d.HasPending());
  EXPECT_EQ(KeyWords(Drain(d)), std::vector<uint16_t>{0x7300});
  d.Feed("\x1b");
  d.Flush();
  d.Feed("x");  // after the wait: Esc, then a plain x
  EXPECT_EQ(KeyWords(Drain(d)), (std::vector<uint16_t>{0x011B, 0x2D78}));
}

TEST(InputDecoder, UnfinishedSequenceIsDroppedAtFlush) {
  InputDecoder d;
  d.Feed("\x1b[1;5");
  d.Flush();
  d.Feed("D");  // the rest came too late: a plain D
  // 2044h is scan code 20h with 'D' (44h): nothing of the dropped ESC [ 1 ; 5 may turn this letter
  // into Ctrl+Left.
  EXPECT_EQ(KeyWords(Drain(d)), std::vector<uint16_t>{0x2044});
}

// Parameters without a final byte must not make the pending buffer grow for ever. The size is
// checked after each of the 50 feeds, so a buffer that grew for a while and was emptied later
// would still fail.
TEST(InputDecoder, EndlessSequenceIsAbandonedAtTheLengthLimit) {
  InputDecoder d;
  d.Feed("\x1b[");
  for (int i = 0; i < 50; ++i) {
    d.Feed("1;");
    ASSERT_LE(d.PendingSize(), InputDecoder::kMaxSequence + 1) << "after " << i + 1 << " fields";
  }
  d.Feed("\x1b[A");
  d.Flush();
  const auto words = KeyWords(Drain(d));
  ASSERT_FALSE(words.empty());
  // Only the last word is fixed: the abandoned bytes may give words of their own, but the arrow
  // after them has to be recognised.
  EXPECT_EQ(words.back(), 0x4800);
}

// One mouse report and the state expected after it. The buttons are the whole mask then held, not
// just the one that changed, and columns and rows count from 1.
struct MouseStep {
  std::string bytes;
  int col, row;
  uint8_t buttons;
  // -1 for a wheel step up, 1 for a step down, 0 for a report that isn't the wheel's.
  int wheel;
};

// An SGR report names one button (0 left, 1 middle, 2 right), with 32 added for motion, 16 for
// Ctrl and 64 for the wheel; M is a press and m a release. So 34 is motion with the right button.
// The older form adds 32 to each byte: "#%&" is 35, 37, 38, hence code 3, column 5, row 6, and
// code 3 is a release that names no button, so the mask becomes empty.
TEST(InputDecoder, SgrMouseKeepsTheButtonMask) {
  const std::vector<MouseStep> steps = {
      {"\x1b[<0;10;5M", 10, 5, kMouseLeft, 0},
      {"\x1b[<2;10;5M", 10, 5, kMouseLeft | kMouseRight, 0},
      {"\x1b[<0;10;5m", 10, 5, kMouseRight, 0},
      {"\x1b[<34;11;5M", 11, 5, kMouseRight, 0},  // motion with right held
      {"\x1b[<1;11;6M", 11, 6, kMouseRight | kMouseMiddle, 0},
      {"\x1b[<2;11;6m", 11, 6, kMouseMiddle, 0},
      {"\x1b[<35;12;7M", 12, 7, 0, 0},  // motion with nothing held mends a lost release
      {"\x1b[<64;3;4M", 3, 4, 0, -1},
      {"\x1b[<65;3;4M", 3, 4, 0, 1},
      {"\x1b[<16;80;25M", 80, 25, kMouseLeft, 0},  // Ctrl+click
      {"\x1b[<0;0;0m", 1, 1, 0, 0},                // positions clamp to the first cell
      {std::string("\x1b[M") + char(32 + 0) + char(32 + 5) + char(32 + 6), 5, 6, kMouseLeft, 0},
      {"\x1b[M#%&", 5, 6, 0, 0},  // X10 release
  };
  // Shared by all steps, because each expected mask builds on the one before: left down, right
  // down, then left up leaves right. Moving or removing a step changes what later ones should
  // expect.
  InputDecoder d;
  for (const auto& s : steps) {
    d.Feed(s.bytes);
    const auto events = Drain(d);
    // Stops here on a wrong count, since events[0] is read next. The messages leave out the
    // leading Esc so that printing them doesn't send a live sequence to the terminal.
    ASSERT_EQ(events.size(), 1u) << s.bytes.substr(1);
    EXPECT_EQ(events[0].kind, EventKind::kMouse);
    EXPECT_EQ(events[0].col, s.col) << s.bytes.substr(1);
    EXPECT_EQ(events[0].row, s.row) << s.bytes.substr(1);
    EXPECT_EQ(events[0].buttons, s.buttons) << s.bytes.substr(1);
    EXPECT_EQ(events[0].wheel, s.wheel) << s.bytes.substr(1);
  }
  d.Feed("\x1b[<66;1;1M\x1b[<128;1;1M\x1b[<64;1;1m");  // sideways wheel, extra buttons
  EXPECT_TRUE(Drain(d).empty());
}

// In the kitty protocol 57442 and 57448 are the left and right Ctrl keys and 57443 is left Alt;
// ":3" after the modifier field marks a release. An event is expected only when the combined state
// changes, not for each key that moves.
TEST(InputDecoder, KittyModifierKeysTrackTheHeldState) {
  InputDecoder d;
  EXPECT_FALSE(d.shift().known);
  d.Feed("\x1b[1;5D");  // xterm bits alone say nothing about later moments
  EXPECT_EQ(Drain(d).size(), 1u);
  EXPECT_FALSE(d.shift().ctrl);

  d.SetModifiersKnown(true);
  d.Feed("\x1b[57442;5u");  // left ctrl down
  auto events = Drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::kModifiers);
  EXPECT_TRUE(d.shift().ctrl);
  EXPECT_TRUE(d.shift().known);

  // One Ctrl takes over from the other, so Ctrl as a whole stays held and no event is due. The
  // decoder therefore has to track the two sides separately.
  d.Feed("\x1b[57448;5u\x1b[57442;5:3u");  // right ctrl down, left ctrl up
  EXPECT_TRUE(Drain(d).empty());
  EXPECT_TRUE(d.shift().ctrl);
  d.Feed("\x1b[57448;1:3u");
  EXPECT_EQ(Drain(d).size(), 1u);
  EXPECT_FALSE(d.shift().ctrl);

  d.Feed("\x1b[57443;3u");  // left alt
  // Discards the event for Alt, so that the count below covers only what the next key causes.
  Drain(d);
  EXPECT_TRUE(d.shift().alt);
  // The field 5 is 1 + 4, Ctrl without Alt, which corrects the state. The modifier event has to
  // precede the key, so that whoever handles the key already sees the right state.
  d.Feed("\x1b[97;5u");  // a key with only ctrl: alt went up unseen
  events = Drain(d);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::kModifiers);
  EXPECT_EQ(events[1].key, 0x1E01);
  EXPECT_FALSE(d.shift().alt);
  EXPECT_TRUE(d.shift().ctrl);

  // 129 is 1 + 128, NumLock alone. The release types nothing, but its modifier field still updates
  // the held state.
  d.Feed("\x1b[97;129:3u");  // release of a key, ctrl up, NumLock on
  events = Drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::kModifiers);
  EXPECT_FALSE(d.shift().ctrl);
  EXPECT_TRUE(d.shift().num_lock);
}

// Answers to the terminal queries arrive in the same stream as typing. They are stored in
// replies() and give no events, while a key typed just before one, like the x below, is kept.
TEST(InputDecoder, StartUpRepliesAreRecordedNotTyped) {
  InputDecoder d;
  d.Feed("\x1b[?27u\x1b[?62;22c");
  EXPECT_TRUE(Drain(d).empty());
  EXPECT_TRUE(d.replies().kitty_flags_seen);
  EXPECT_EQ(d.replies().kitty_flags, 27);
  EXPECT_TRUE(d.replies().device_attributes_seen);

  InputDecoder plain;
  plain.Feed("x\x1b[?6c");
  EXPECT_EQ(KeyWords(Drain(plain)), std::vector<uint16_t>{0x2D78});
  // The separate flag tells a terminal that never answered from one that answered with flags of
  // zero.
  EXPECT_FALSE(plain.replies().kitty_flags_seen);
  EXPECT_TRUE(plain.replies().device_attributes_seen);
}

TEST(InputDecoder, RandomBytesNeverHangAndLeaveTheDecoderUsable) {
  // A fixed seed, with plain remainders in place of library distributions, gives the same bytes on
  // every run and platform, so a failing round can be repeated.
  std::mt19937 rng(1234);
  // Bytes that build sequences, so that the parser goes deep often.
  const std::string alphabet = "\x1b\x1b\x1b[[[O<?;;:0123456789~uMmABPZ$^\r\x7f\xc3\xa9\xe2\x80";
  for (int round = 0; round < 2000; ++round) {
    InputDecoder d;
    // Alternates between rounds so that both ways of treating modifiers meet the random input.
    d.SetModifiersKnown(round % 2 == 0);
    const int chunks = 1 + static_cast<int>(rng() % 8);
    for (int c = 0; c < chunks; ++c) {
      std::string chunk;
      const int len = static_cast<int>(rng() % 40);
      for (int i = 0; i < len; ++i) {
        // One byte in four is arbitrary and the others come from the alphabet, where Esc and [ are
        // repeated to be drawn more often.
        chunk +=
            (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
      }
      d.Feed(chunk);
      if (rng() % 3 == 0) d.Flush();
    }
    // Ends whatever sequence the random bytes left open; otherwise it could absorb the arrow fed
    // below.
    d.Flush();
    ASSERT_FALSE(d.HasPending());
    for (const auto& e : Drain(d)) {
      if (e.kind == EventKind::kKey) {
        EXPECT_NE(e.key, 0);
      }
      if (e.kind == EventKind::kMouse) {
        EXPECT_GE(e.col, 1);
      }
    }
    // The queue was emptied above, so exactly one word, the down arrow, must come out: no earlier
    // garbage may affect a later key.
    d.Feed("\x1b[B");
    ASSERT_EQ(KeyWords(Drain(d)), std::vector<uint16_t>{0x5000}) << "round " << round;
  }
}

}  // namespace
}  // namespace platform
