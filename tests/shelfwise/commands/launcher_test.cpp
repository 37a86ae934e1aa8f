// View, Edit and the DOS Command prompt over a fixture drive, with small
// child programs that record the arguments and the directory they got.
#include "shelfwise/commands/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos/exec.h"
#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/services/services.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kCtrlEnter = 0x1C0A, kRight = 0x4D00,
                   kLeft = 0x4B00, kDown = 0x5000, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00,
                   kF5 = 0x3F00, kF6 = 0x4000, kF7 = 0x4100;
constexpr uint8_t kHigh = 0x4F;  // colour 2 on 7

const std::string kRescanLine = "Press R to rescan drive or Enter to continue";

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The text of the prompt's input field on row 23, from column `from`.
std::string FieldText(const Screen& s, int from) { return Trimmed(s.RowText(23, from, 79)); }

void Press(screenkit::HeadlessConsole& console, const std::vector<uint16_t>& keys) {
  for (const uint16_t k : keys) console.Key(k);
}

// A drive with DOCS\README.TXT and ROOT.TXT, and recording stand-ins for the
// viewer and the editor in the menu directory: each writes its argument
// count, its arguments in brackets and its working directory.
struct Drive {
  Drive() {
    h.Dir("DOCS");
    h.File("DOCS/README.TXT", "hello");
    h.File("ROOT.TXT", "r");
    Recorder("MENU/LUMAPG20.EXE", "viewer.rec");
    Recorder("MENU/QUILLW20.EXE", "editor.rec");
  }
  void Recorder(const std::string& rel, const std::string& record) const {
    Script(
        rel,
        "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } > '" +
            h.tree.Path(record) + "'\n");
  }
  void Script(const std::string& rel, const std::string& body) const {
    h.File(rel, "#!/bin/sh\n" + body);
    chmod(h.Host(rel).c_str(), 0755);
  }
  std::string Record(const std::string& record) const {
    return h.tree.Exists(record) ? h.tree.Read(record) : "";
  }
  // The host directory of a DOS directory below C:\, as pwd writes it.
  std::string HostDir(const std::string& rel) const {
    return Trimmed(h.tree.Path(rel.empty() ? "c" : "c/" + rel));
  }
  // A recording command interpreter in place of /bin/sh.
  void RecordingShell() {
    Script("MENU/FAKESH",
           "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; "
           "done; pwd; } > '" +
               h.tree.Path("shell.rec") + "'\n");
    h.comspec = h.Host("MENU/FAKESH");
  }
  HostShelfHarness h;
};

TEST(Launcher, ViewAndEditGiveTheChildTheWholePathAndTheScreenBack) {
  struct Case {
    const char* what;
    std::vector<uint16_t> to_file;
    uint16_t key;
    const char* record;
    std::string argument;
    std::string cwd;
  };
  const std::vector<Case> cases = {
      {"F6 in the root", {kRight}, kF6, "viewer.rec", "C:\\ROOT.TXT", ""},
      {"v in a directory",
       {kDown, kRight},
       screenkit::KeyWordFor('v'),
       "viewer.rec",
       "C:\\DOCS\\README.TXT",
       "DOCS"},
      {"F7", {kDown, kRight}, kF7, "editor.rec", "C:\\DOCS\\README.TXT", "DOCS"},
      {"E", {kRight}, screenkit::KeyWordFor('E'), "editor.rec", "C:\\ROOT.TXT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    Press(t.h.console, c.to_file);
    t.h.console.Snap().Key(c.key).Snap().Key(kEsc);
    t.h.Run();
    EXPECT_EQ(t.Record(c.record), "1\n[" + c.argument + "]\n" + t.HostDir(c.cwd) + "\n");
    EXPECT_EQ(t.h.console.suspends(), 1);
    ASSERT_EQ(t.h.console.snaps().size(), 2u);
    for (int r = 1; r <= 25; ++r) {
      if (r == 6) continue;  // the clock line
      EXPECT_EQ(t.h.console.snaps()[1].RowText(r), t.h.console.snaps()[0].RowText(r)) << r;
    }
  }
}

// Files whose names are no plain ASCII: where each lies below C:\, its DOS
// path (CP437) and how many Downs in the tree reach its directory.
struct ForeignName {
  std::string dir;   // host directory below C:, "" for the root
  std::string name;  // host name in it
  std::string dos;   // the DOS path, CP437
  int downs;         // C:\ is entry 1, MENU entry 2
};

const std::vector<ForeignName>& ForeignNames() {
  static const std::vector<ForeignName> names = {
      {"", "caf\xC3\xA9.txt", "C:\\CAF\x90.TXT", 0},
      {"",
       "\xC3\x9C"
       "bersicht 2026.md",
       "C:\\\x9A"
       "BERSI~1.MD",
       0},
      {"", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.txt", "C:\\______~1.TXT", 0},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.txt",
       "C:\\___~1\\___~1.TXT", 2},
      {"r\xC3\xA9pertoire", "notes.txt", "C:\\R\x90PERT~1\\NOTES.TXT", 2},
  };
  return names;
}

// A drive that holds only the file of `n` (and the menu directory).
struct ForeignDrive : Drive {
  explicit ForeignDrive(const ForeignName& n) : file(n) {
    std::remove(h.Host("ROOT.TXT").c_str());
    std::remove(h.Host("DOCS/README.TXT").c_str());
    rmdir(h.Host("DOCS").c_str());
    if (!n.dir.empty()) h.Dir(n.dir);
    h.File(Rel(), "bytes of " + n.name);
  }
  std::string Rel() const { return file.dir.empty() ? file.name : file.dir + "/" + file.name; }
  // To the file pane on the file.
  void ToFile() {
    for (int i = 0; i < file.downs; ++i) h.console.Key(kDown);
    h.console.Key(kRight);
  }
  ForeignName file;
};

// The viewer and the editor get the DOS path as UTF-8 text (never its CP437
// bytes), which names the same host file when read back.
TEST(Launcher, AForeignNameGoesToTheChildAsTheTextTheScreenShows) {
  for (const ForeignName& n : ForeignNames()) {
    for (const uint16_t key : {kF6, kF7}) {
      SCOPED_TRACE(n.name + (key == kF6 ? " with F6" : " with F7"));
      ForeignDrive t(n);
      t.ToFile();
      t.h.console.Key(key).Key(kEsc);
      t.h.Run();
      const std::string argument = platform::Cp437ToUtf8(n.dos);
      const std::string record = key == kF6 ? "viewer.rec" : "editor.rec";
      EXPECT_EQ(t.Record(record), "1\n[" + argument + "]\n" + t.HostDir(n.dir) + "\n");
      std::string host;
      EXPECT_EQ(t.h.dos->ResolvePath(platform::Utf8ToCp437(argument, '?'), host),
                platform::DosError::kNone);
      EXPECT_EQ(host, t.h.Host(t.Rel()));
    }
  }
}

TEST(Launcher, NothingToViewOrNoProgramToRunGivesItsMessageAndRunsNothing) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    bool empty_list;
    const char* remove;
    std::string message;
    bool started = false;  // the child was tried: the screen went to it
  };
  const std::vector<Case> cases = {
      {"directory pane",
       {kF6},
       false,
       nullptr,
       "Hilight the file you want to view and then select view"},
      {"empty list",
       {kRight, kF7},
       true,
       nullptr,
       "Hilight the file you want to edit and then select edit"},
      {"viewer missing",
       {kRight, kF6},
       false,
       "MENU/LUMAPG20.EXE",
       "The LUMAPG20.EXE file is missing from the GATEROOM directory"},
      {"editor missing",
       {kRight, kF7},
       false,
       "MENU/QUILLW20.EXE",
       "The QUILLW20.EXE file is missing from the GATEROOM directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    if (c.empty_list) t.h.Dir("EMPTY");
    if (c.remove != nullptr) std::remove(t.h.Host(c.remove).c_str());
    if (c.started) chmod(t.h.Host("MENU/LUMAPG20.EXE").c_str(), 0644);
    if (c.empty_list) t.h.console.Keys({kDown, kDown});  // C:\EMPTY
    Press(t.h.console, c.keys);
    t.h.console.Snap().Key(kEsc).Key(kEsc);
    t.h.Run();
    ASSERT_EQ(t.h.console.snaps().size(), 1u);
    EXPECT_TRUE(ScreenShows(t.h.console.snaps()[0], c.message)) << c.message;
    EXPECT_EQ(t.h.console.suspends(), c.started ? 1 : 0);
    EXPECT_EQ(t.Record("viewer.rec") + t.Record("editor.rec"), "");
  }
}

TEST(Launcher, ADeepPathIsPassedWhole) {
  Drive t;
  HostShelfHarness& h = t.h;
  std::string rel, dos = "C:";
  for (int level = 0; level < 10; ++level) {
    const std::string name(8, static_cast<char>('A' + level));
    rel += (rel.empty() ? "" : "/") + name;
    dos += "\\" + name;
    h.Dir(rel);
  }
  h.File(rel + "/DEEP.TXT", "d");
  for (int i = 0; i < 10; ++i) h.console.Key(kDown);  // the tree's entry 11: the deepest
  h.console.Keys({kRight, kF6, kEsc});
  h.Run();
  const std::string argument = dos + "\\DEEP.TXT";
  ASSERT_GT(argument.size(), 80u);
  EXPECT_EQ(t.Record("viewer.rec"), "1\n[" + argument + "]\n" + t.HostDir(rel) + "\n");
}

TEST(Launcher, TheListIsReadAgainWithTheHighlightKept) {
  Drive t;
  HostShelfHarness& h = t.h;
  h.File("A.TXT", "a");
  h.File("B.TXT", "b");
  t.Script("MENU/QUILLW20.EXE", "printf '%01000d' 0 >> '" + h.Host("B.TXT") + "'\n");
  h.console.Keys({kRight, kDown, kF7}).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  EXPECT_NE(s.RowText(11, 36, 77).find(" 1001 "), std::string::npos) << s.RowText(11, 36, 77);
  EXPECT_EQ(s.AttrAt(36, 11), kHigh);
}

TEST(DosPrompt, TheCommandRunsInTheDirectoryThePromptShows) {
  Drive t;
  HostShelfHarness& h = t.h;
  t.RecordingShell();
  // Down and O at once: the file pane has not followed the tree yet.
  // F2, F4 and F5 name no file in the tree: the line stays empty.
  h.console.Key(kDown)
      .Type("o")
      .Keys({kF2, kF4, kF5})
      .Snap()
      .Type("ls -l")
      .Key(kEnter)
      .Snap()
      .Key(kEnter);
  h.console.Type("o").Key(kF3).Snap().Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 3u);
  const Screen& prompt = h.console.snaps()[0];
  EXPECT_EQ(Trimmed(prompt.RowText(21)).find(" DOS Command "), 33u);
  EXPECT_EQ(prompt.RowText(23, 2, 10), "C:\\DOCS >");
  EXPECT_EQ(prompt.RowText(25, 33, 47), "F3-Last command");
  EXPECT_EQ(FieldText(prompt, 11), "");
  EXPECT_EQ(prompt.cursor_col(), 11);
  EXPECT_EQ(t.Record("shell.rec"), "2\n[-c]\n[ls -l]\n" + t.HostDir("DOCS") + "\n");
  EXPECT_EQ(h.console.snaps()[1].RowText(25, 20, 63), kRescanLine);
  EXPECT_EQ(FieldText(h.console.snaps()[2], 11), "ls -l");  // F3: the last command
}

TEST(DosPrompt, InsertedNamesAreRunAsNamesNeverAsShellCode) {
  struct Case {
    std::string host_name;
    std::vector<uint16_t> insert;
  };
  const std::vector<std::string> names = {"two words.txt",     "it's.txt", "$(touch pwned).txt",
                                          "`touch pwned`.txt", "-rf.txt",  "a=b.txt"};
  std::vector<Case> cases;
  for (const std::string& name : names) {
    cases.push_back({name, {kF2}});
    cases.push_back({name, {kF5, kF4}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_name + (c.insert.size() == 1 ? " with F2" : " with F5 F4"));
    Drive t;
    std::remove(t.h.Host("ROOT.TXT").c_str());  // the file alone in the list
    t.h.File(c.host_name, "payload");
    t.h.console.Keys({kRight}).Type("o").Type("cp");
    Press(t.h.console, c.insert);
    t.h.console.Type(" copied").Key(kEnter).Key(kEnter).Key(kEsc);
    t.h.Run();
    EXPECT_EQ(t.h.tree.Exists("c/copied") ? t.h.Read("copied") : "", "payload");
    EXPECT_FALSE(t.h.tree.Exists("c/pwned"));
    EXPECT_FALSE(t.h.tree.Exists("c/MENU/pwned"));
  }
}

// The DOS command names a foreign file by its host name, in the host
// directory of the prompt; F2, F5 and F4 insert the same bytes the host has.
TEST(DosPrompt, AForeignNameReachesTheShellAsTheHostsName) {
  for (const ForeignName& n : ForeignNames()) {
    SCOPED_TRACE(n.name);
    ForeignDrive t(n);
    t.RecordingShell();
    t.ToFile();
    t.h.console.Type("o").Type("cat").Key(kF2).Type(";").Key(kF5).Key(kF4);
    t.h.console.Key(kEnter).Key(kEnter).Key(kEsc);
    t.h.Run();
    const std::string word = platform::ShellQuote(n.name);
    const std::string stem = platform::ShellQuote(HostStem(n.name));
    const std::string ext = platform::ShellQuote("." + HostExtension(n.name));
    EXPECT_EQ(t.Record("shell.rec"),
              "2\n[-c]\n[cat " + word + "; " + stem + ext + "]\n" + t.HostDir(n.dir) + "\n");
  }
  // With the shell itself: the command reads the file.
  for (const ForeignName& n : ForeignNames()) {
    SCOPED_TRACE(n.name + " through /bin/sh");
    ForeignDrive t(n);
    t.ToFile();
    t.h.console.Type("o").Type("cp").Key(kF2).Type(" copied").Key(kEnter).Key(kEnter);
    t.h.console.Key(kEsc);
    t.h.Run();
    const std::string copied = n.dir.empty() ? "copied" : n.dir + "/copied";
    EXPECT_EQ(t.h.tree.Exists("c/" + copied) ? t.h.Read(copied) : "", "bytes of " + n.name);
  }
}

// Ctrl+Enter on a program with a foreign name, in a foreign directory: the
// shell is given its host name and runs it there.
TEST(DosPrompt, CtrlEnterRunsAProgramOfAForeignName) {
  const std::vector<ForeignName> programs = {
      {"", "caf\xC3\xA9.sh", "C:\\CAF\x90.SH", 0},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
       "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 2026.sh", "", 2},
      {"r\xC3\xA9pertoire",
       "\xC3\x9C"
       "bersicht",
       "", 2},
  };
  for (const bool recorded : {true, false}) {
    for (const ForeignName& p : programs) {
      SCOPED_TRACE(p.name + (recorded ? " recorded" : " run"));
      ForeignDrive t(p);
      if (recorded) t.RecordingShell();
      t.h.File(t.Rel(), "#!/bin/sh\n{ printf '[%s]\\n' \"$0\"; pwd; } > ran.rec\n");
      chmod(t.h.Host(t.Rel()).c_str(), 0755);
      t.ToFile();
      t.h.console.Key(kCtrlEnter).Key(kEnter).Key(kEnter).Key(kEsc);
      t.h.Run();
      const std::string in_dir = p.dir.empty() ? "ran.rec" : p.dir + "/ran.rec";
      if (recorded) {
        EXPECT_EQ(t.Record("shell.rec"),
                  "2\n[-c]\n[./" + platform::ShellQuote(p.name) + " ]\n" + t.HostDir(p.dir) + "\n");
      } else {
        EXPECT_EQ(t.h.tree.Exists("c/" + in_dir) ? t.h.Read(in_dir) : "",
                  "[./" + p.name + "]\n" + t.HostDir(p.dir) + "\n");
      }
    }
  }
}

// The command line holds the host's text: a host name shows one cell a
// character (its CP437 glyph, '?' where CP437 has none), the keys edit whole
// characters, the field counts characters, and the shell gets the bytes.
TEST(DosPrompt, HostNamesAtThePromptAreEditedAsCharacters) {
  const std::string moscow = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
  const std::string note = "\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88";
  std::string long_name;  // 60 characters, 180 bytes of UTF-8
  for (int i = 0; i < 20; ++i) long_name += note;
  struct Case {
    const char* what;
    std::string host_name;
    std::vector<uint16_t> keys;  // after "o" and "cat"
    std::string field;           // CP437, from column 6
    std::string command;
  };
  constexpr uint16_t kHome = 0x4700, kDel = 0x5300, kBackspace = 0x0E08;
  const std::vector<Case> cases = {
      {"a letter of CP437", "caf\xC3\xA9.txt", {kF2}, "cat 'caf\x82.txt'", "cat 'caf\xC3\xA9.txt'"},
      {"letters CP437 lacks",
       moscow + ".txt",
       {kF2},
       "cat '" + std::string(6, '?') + ".txt'",
       "cat '" + moscow + ".txt'"},
      {"Del takes a whole letter",
       moscow + ".txt",
       {kF2, kHome, kRight, kRight, kRight, kRight, kRight, kDel},
       "cat '" + std::string(5, '?') + ".txt'",
       "cat '" + moscow.substr(2) + ".txt'"},
      {"Backspace takes a whole letter",
       moscow,
       {kF2, kBackspace, kBackspace, screenkit::KeyWordFor('\'')},
       "cat '" + std::string(5, '?') + "'",
       "cat '" + moscow.substr(0, 10) + "'"},
      {"the field counts letters, not bytes",
       long_name + ".txt",
       {kF2},
       "cat '" + std::string(60, '?') + ".txt'",
       "cat '" + long_name + ".txt'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    t.RecordingShell();
    std::remove(t.h.Host("ROOT.TXT").c_str());  // the file alone in the list
    t.h.File(c.host_name, "x");
    t.h.console.Key(kRight).Type("o").Type("cat");
    Press(t.h.console, c.keys);
    t.h.console.Snap().Key(kEnter).Key(kEnter).Key(kEsc);
    t.h.Run();
    ASSERT_EQ(t.h.console.snaps().size(), 1u);
    EXPECT_EQ(FieldText(t.h.console.snaps()[0], 6), c.field);
    EXPECT_EQ(t.Record("shell.rec"), "2\n[-c]\n[" + c.command + "]\n" + t.HostDir("") + "\n");
  }
}

TEST(DosPrompt, CtrlEnterFillsThePromptWithTheProgramsCommand) {
  struct Case {
    std::string host_name;
    mode_t mode;
    std::string field;  // "" for no prompt
  };
  const std::vector<Case> cases = {
      {"INSTALL.BAT", 0644, "INSTALL "}, {"SETUP.EXE", 0644, "SETUP "},
      {"-X.COM", 0644, "./-X "},         {"run me.sh", 0755, "./'run me.sh' "},
      {"tool", 0755, "./tool "},         {"NOTES.TXT", 0644, ""},
      {"script.sh", 0644, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_name);
    Drive t;
    std::remove(t.h.Host("ROOT.TXT").c_str());  // the file alone in the list
    t.h.File(c.host_name, "#!/bin/sh\npwd > ran.rec\n");
    chmod(t.h.Host(c.host_name).c_str(), c.mode);
    t.h.console.Keys({kRight, kCtrlEnter}).Snap().Key(kEsc).Key(kEsc);
    t.h.Run();
    ASSERT_EQ(t.h.console.snaps().size(), 1u);
    const Screen& s = t.h.console.snaps()[0];
    if (c.field.empty()) {
      EXPECT_EQ(s.RowText(21).find("DOS Command"), std::string::npos);
      continue;
    }
    EXPECT_EQ(s.RowText(23, 2, 5 + static_cast<int>(c.field.size())), "C: >" + c.field);
    EXPECT_EQ(s.cursor_col(), 6 + static_cast<int>(c.field.size()));
    EXPECT_EQ(Trimmed(s.RowText(25, 3, 80)),
              "Esc-Quit   F2-Filename.Ext   F3-Last command   F4-File ext.   F5-Filename");
  }
}

TEST(DosPrompt, CtrlEnterRunsAProgramWithAnExecuteBitAndListsWhatItWrote) {
  Drive t;
  HostShelfHarness& h = t.h;
  std::remove(h.Host("ROOT.TXT").c_str());
  h.File("run me.sh", "#!/bin/sh\npwd > RAN.REC\n");
  chmod(h.Host("run me.sh").c_str(), 0755);
  h.console.Keys({kRight, kCtrlEnter, kEnter, kEnter}).Snap().Key(kEsc);
  h.Run();
  EXPECT_EQ(h.Read("RAN.REC"), t.HostDir("") + "\n");
  ASSERT_EQ(h.console.snaps().size(), 1u);
  EXPECT_EQ(h.console.snaps()[0].RowText(10, 36, 47), "RAN     .REC");
}

TEST(DosPrompt, InsertionsThatNoLongerFitBeepAndLeaveTheLineAsItWas) {
  Drive t;
  HostShelfHarness& h = t.h;
  t.RecordingShell();
  const std::string command = "true " + std::string(69, 'x');  // fills the root's 74 columns
  const std::string long_name = std::string(68, 'n') + ".txt";
  h.File(long_name, "n");
  int beeps_before = 0;
  h.console.Key(kRight).Type("o").Type("cp").Call(
      [&](const Screen&) { beeps_before = h.speaker.plays(); });
  h.console.Key(kF2).Snap().Call(
      [&](const Screen&) { EXPECT_EQ(h.speaker.plays(), beeps_before + 1); });
  // The whole command runs, then F3 in a deeper directory (a longer prompt)
  // would have to cut it.
  h.console.Keys({kEsc}).Type("o").Type(command).Key(kEnter).Key(kEnter);
  h.console.Key(kLeft);
  h.console.Key(kDown).Type("o").Key(kF3).Snap().Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  EXPECT_EQ(FieldText(h.console.snaps()[0], 6), "cp");
  EXPECT_EQ(t.Record("shell.rec"), "2\n[-c]\n[" + command + "]\n" + t.HostDir("") + "\n");
  EXPECT_EQ(h.console.snaps()[1].RowText(23, 2, 10), "C:\\DOCS >");
  EXPECT_EQ(FieldText(h.console.snaps()[1], 11), "");
}

TEST(DosPrompt, AShellThatCannotStartSaysWhyAboveTheRescanLine) {
  Drive t;
  HostShelfHarness& h = t.h;
  h.comspec = h.tree.Path("no-such-shell");
  h.console.Type("o").Type("ls").Key(kEnter).Snap().Key(kEnter).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  EXPECT_EQ(Trimmed(s.RowText(24)), Trimmed(h.comspec + " File not found "));
  EXPECT_EQ(s.RowText(25, 20, 63), kRescanLine);
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(Trimmed(s.RowText(r)), "") << r;
}

TEST(DosPrompt, RReadsTheTreeFromTheDiskAndEnterKeepsIt) {
  struct Case {
    const char* what;
    bool from_files;
    uint16_t key;
  };
  const std::vector<Case> cases = {
      {"R in the tree", false, screenkit::KeyWordFor('R')},
      {"r in the files", true, screenkit::KeyWordFor('r')},
      {"Enter in the tree", false, kEnter},
      {"Enter in the files", true, kEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    if (c.from_files) t.h.console.Key(kRight);
    // DOCS goes and NEWDIR comes: a shorter line list must leave no line behind.
    t.h.console.Type("o").Type("rm -r DOCS; mkdir NEWDIR");
    t.h.console.Key(kEnter).Key(c.key).Snap().Key(kEsc);
    t.h.Run();
    ASSERT_EQ(t.h.console.snaps().size(), 1u);
    const Screen& s = t.h.console.snaps()[0];
    const bool rescanned = c.key != kEnter;
    EXPECT_EQ(ScreenShows(s, "NEWDIR"), rescanned);
    EXPECT_EQ(ScreenShows(s, "DOCS"), !rescanned);
    EXPECT_TRUE(t.h.tree.Exists("c/NEWDIR"));
  }
}

TEST(DosPrompt, DownAtThePromptMovesTheFileHighlightForTheNextInsertion) {
  Drive t;
  HostShelfHarness& h = t.h;
  h.File("A.TXT", "a");
  h.File("B.TXT", "b");
  h.console.Keys({kRight}).Type("o").Keys({kDown, kF2}).Snap().Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  EXPECT_EQ(FieldText(s, 6), " B.TXT");
  EXPECT_EQ(s.AttrAt(36, 11), kHigh);
  EXPECT_NE(s.AttrAt(36, 10), kHigh);
}

TEST(DosPromptText, TheDirectoryWithoutItsBackslashShortenedTo20) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\", "C: >"},
      {"C:\\DOS\\", "C:\\DOS >"},
      {"C:\\ABCDEFGH\\ABCDEF\\", "C:\\ABCDEFGH\\ABCDEF >"},  // 20: as it is
      {"C:\\LEVEL1\\LEVEL2\\LEVEL3\\", "C:\\... \\LEVEL3 >"},
  };
  for (const auto& [dir, text] : cases) EXPECT_EQ(DosPromptText(dir), text) << dir;
}

TEST(HostNameWords, StemExtensionAndTheShellWord) {
  struct Case {
    std::string name, stem, ext, word;
  };
  const std::vector<Case> cases = {
      {"readme.txt", "readme", "txt", "readme.txt"},
      {"archive.tar.gz", "archive.tar", "gz", "archive.tar.gz"},
      {".profile", ".profile", "", ".profile"},
      {"Makefile", "Makefile", "", "Makefile"},
      {"two words.md", "two words", "md", "'two words.md'"},
      {"it's", "it's", "", "'it'\\''s'"},
      {"-rf", "-rf", "", "./-rf"},
      {"-a b", "-a b", "", "./'-a b'"},
      {"a=b", "a=b", "", "'a=b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostStem(c.name), c.stem);
    EXPECT_EQ(HostExtension(c.name), c.ext);
    EXPECT_EQ(ShellWord(c.name), c.word);
  }
}

}  // namespace
}  // namespace shelfwise::testing
