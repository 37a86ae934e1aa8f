/*
 * Checks how a DOS_DRIVES text becomes a table of drive letters and host directories, and how a
 * host path is led back through that table to a letter and the rest of the path. Parsing also
 * yields a line for an entry it leaves out, which the settings report prints behind the program's
 * name. Other tests load settings from a map that serves as the environment and derive the
 * equipment word from the letters. Parsing looks at the disk, so several tests build a scratch
 * tree first.
 */
#include "platform/dos/drives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/bios/equipment.h"
#include "platform/settings.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::KeepWorkingDirectory;
using test_support::ScratchDir;

TEST(DriveMapTest, ParsesEntriesAndLeavesOutWhatCannotBeUsed) {
  ScratchDir tree;
  tree.Dir("d");
  tree.Dir("a");
  tree.File("file", "not a directory");
  // Blanks around a letter or directory are trimmed, so " F = /usr " maps F, and a lower-case d
  // maps D. An empty or blank entry is passed over without a message.
  const std::string text = "C=/;d=" + tree.Path("d") + ";A=" + tree.Path("a") +
                           ";;X;=/;CC=/;1=/;E=;C=/tmp; F = /usr ;G=" + tree.Path("missing") +
                           ";H=" + tree.Path("file") + ";I=" + tree.Path("file/below") + "; ";
  std::vector<std::string> unusable;
  DriveMap map = DriveMap::Parse(text, &unusable);
  EXPECT_EQ(map.Letters(), "ACDF");
  EXPECT_EQ(map.Root('C'), "/");  // the first C wins
  EXPECT_EQ(map.Root('d'), tree.Path("d"));
  EXPECT_EQ(map.Root('A'), tree.Path("a"));
  EXPECT_EQ(map.Root('F'), "/usr");
  EXPECT_FALSE(map.Has('E'));
  EXPECT_EQ(map.Root('E'), "");
  // One line for each entry left out, in order, naming it and why.
  const std::string kLeftOut = "DOS_DRIVES entry ";
  const std::vector<std::string> expected = {
      kLeftOut + "\"X\" is not used: it is not of the form letter=directory",
      kLeftOut + "\"=/\" is not used: it names no drive letter",
      kLeftOut + "\"CC=/\" is not used: CC is not a drive letter (A to Z)",
      kLeftOut + "\"1=/\" is not used: 1 is not a drive letter (A to Z)",
      kLeftOut + "\"E=\" is not used: it names no directory for drive E",
      kLeftOut + "\"C=/tmp\" is not used: drive C is mapped already",
      kLeftOut + "\"G=" + tree.Path("missing") + "\" is not used: " + tree.Path("missing") +
          " does not exist",
      kLeftOut + "\"H=" + tree.Path("file") + "\" is not used: " + tree.Path("file") +
          " is not a directory",
      kLeftOut + "\"I=" + tree.Path("file/below") + "\" is not used: " + tree.Path("file/below") +
          " does not exist",
  };
  EXPECT_EQ(unusable, expected);
  EXPECT_EQ(UnusableDriveEntries(text), expected);
  EXPECT_TRUE(UnusableDriveEntries("C=/; ;d=" + tree.Path("d") + ";").empty());
}

TEST(DriveMapTest, RootsAreMadeAbsoluteAndCanonical) {
  ScratchDir tree;
  tree.Dir("real");
  tree.Link(tree.Path("real"), "link");
  KeepWorkingDirectory keep;
  // Relative roots are resolved against the working directory, so this has to come before the
  // parsing.
  ASSERT_EQ(chdir(tree.path().c_str()), 0);
  std::vector<std::string> unusable;
  // C goes through the link to its target and loses the trailing slash. In E, missing does not
  // exist, yet the ".." after it still cancels it, which leaves gone/x to be looked for.
  DriveMap map = DriveMap::Parse("C=link/;D=./real/../real;E=missing/../gone//x/", &unusable);
  EXPECT_EQ(map.Root('C'), tree.Path("real"));
  EXPECT_EQ(map.Root('D'), tree.Path("real"));
  EXPECT_FALSE(map.Has('E'));
  // The directory is named as it was looked for.
  ASSERT_EQ(unusable.size(), 1u);
  EXPECT_NE(unusable[0].find(": " + tree.Path("gone/x") + " does not exist"), std::string::npos)
      << unusable[0];
  // Map itself takes a root as it is.
  map.Map('E', "missing/../gone//x/");
  EXPECT_EQ(map.Root('E'), tree.Path("gone/x"));
}

TEST(DriveMapTest, DriveOfTakesTheLongestRootOnComponentBoundaries) {
  DriveMap map;
  map.Map('C', "/");
  map.Map('D', "/srv/data");
  map.Map('E', "/srv/data/music");
  map.Map('F', "/srv/data");  // same root as D: D is found first
  // /srv/datax begins with the text of D's root but is not below it, so it falls to C. The rest
  // has no leading slash and is empty when the path is the root itself.
  struct Case {
    const char* path;
    char drive;
    const char* rest;
  } cases[] = {
      {"/", 'C', ""},
      {"/etc/passwd", 'C', "etc/passwd"},
      {"/srv/data", 'D', ""},
      {"/srv/data/x/y", 'D', "x/y"},
      {"/srv/datax", 'C', "srv/datax"},
      {"/srv/data/music/a.mp3", 'E', "a.mp3"},
  };
  for (const auto& c : cases) {
    std::string rest = "?";
    EXPECT_EQ(map.DriveOf(c.path, &rest), c.drive) << c.path;
    EXPECT_EQ(rest, c.rest) << c.path;
  }
  DriveMap only_d;
  only_d.Map('D', "/srv/data");
  EXPECT_EQ(only_d.DriveOf("/etc"), 0);
}

TEST(DriveMapTest, DriveOfTakesThePreferredLetterWhereItsRootHoldsThePath) {
  DriveMap map;
  map.Map('C', "/");
  map.Map('D', "/srv/data");
  map.Map('E', "/srv/data/music");
  map.Map('F', "/srv/data");
  // The preference beats the longest root: C keeps the whole path of a.mp3 although E's root is
  // closer. Where the preferred root does not hold the path, the usual search decides, so E for
  // /srv/data/x ends at D.
  struct Case {
    const char* path;
    char prefer;
    char drive;
    const char* rest;
  } cases[] = {
      {"/srv/data/music/a.mp3", 'C', 'C', "srv/data/music/a.mp3"},
      {"/srv/data/music/a.mp3", 'd', 'D', "music/a.mp3"},
      {"/srv/data/music/a.mp3", 'F', 'F', "music/a.mp3"},
      {"/srv/data/x", 'F', 'F', "x"},
      // A preferred drive that does not hold the path, or none at all.
      {"/srv/data/x", 'E', 'D', "x"},
      {"/srv/data/x", 'Z', 'D', "x"},
      {"/srv/data/x", 0, 'D', "x"},
  };
  for (const auto& c : cases) {
    std::string rest = "?";
    EXPECT_EQ(map.DriveOf(c.path, &rest, c.prefer), c.drive) << c.path << " " << c.prefer;
    EXPECT_EQ(rest, c.rest) << c.path << " " << c.prefer;
  }
}

TEST(DriveMapTest, StartDirectoryOnNoDriveGetsTheFirstFreeLetterFromC) {
  DriveMap held = DriveMap::Parse("C=/");
  EXPECT_EQ(held.MapStartDirectory("/usr/lib"), 'C');
  EXPECT_EQ(held.Letters(), "C");

  ScratchDir tree;
  for (const char* d : {"a", "b", "floppy"}) tree.Dir(d);
  DriveMap map =
      DriveMap::Parse("C=" + tree.Path("a") + ";D=" + tree.Path("b") + ";A=" + tree.Path("floppy"));
  // The search for a free letter starts at C and passes C and D, which are taken. The floppy at A
  // plays no part.
  EXPECT_EQ(map.MapStartDirectory("/usr/lib"), 'E');
  EXPECT_EQ(map.Root('E'), CanonicalHostPath("/usr/lib"));

  DriveMap none = DriveMap::Parse("");
  EXPECT_EQ(none.MapStartDirectory("/usr"), 'C');
}

TEST(LoadSettingsTest, UnusableDriveEntriesAreReportedOneLineEach) {
  Settings settings;
  settings.drives = "C=;CC=/x;D=/";
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  ASSERT_NE(out, nullptr);
  ReportUnusableSettings(settings, "lumapage", out);
  // The stream sets text and size only when flushed or closed, so the close comes before they are
  // read. The buffer then belongs to the caller, who must free it.
  std::fclose(out);
  const std::string written(text, size);
  std::free(text);
  EXPECT_EQ(
      written,
      "lumapage: DOS_DRIVES entry \"C=\" is not used: it names no directory for drive C\n"
      "lumapage: DOS_DRIVES entry \"CC=/x\" is not used: CC is not a drive letter (A to Z)\n");
}

TEST(LoadSettingsTest, DefaultsAndFallbacks) {
  ScratchDir tree;
  tree.File("lp", "#!/bin/sh\n");
  chmod(tree.Path("lp").c_str(), 0755);
  tree.File("notexec");
  std::map<std::string, std::string> env;
  // The map is captured by reference, so a new env takes effect at the next load. A name not in it
  // gives nullptr, which keeps an unset variable apart from an empty one.
  auto lookup = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };

  env = {{"PATH", "/nonexistent"}};
  Settings s = LoadSettings(lookup);
  EXPECT_EQ(s.drives, "C=/");
  EXPECT_EQ(s.printer, "");
  EXPECT_EQ(s.comspec, "/bin/sh");
  EXPECT_TRUE(s.hide_dotfiles);

  env = {{"PATH", "/nonexistent:" + tree.path()},
         {"SHELL", "/bin/bash"},
         {"DOS_HIDE_DOTFILES", "0"},
         {"DOS_DRIVES", "C=/;D=/tmp"}};
  s = LoadSettings(lookup);
  EXPECT_EQ(s.printer, "|lp");
  EXPECT_EQ(s.comspec, "/bin/bash");
  EXPECT_FALSE(s.hide_dotfiles);
  EXPECT_EQ(s.drives, "C=/;D=/tmp");

  // COMSPEC comes before SHELL, and an empty DOS_DRIVES falls back to C=/. lp is still on PATH, so
  // it is the empty DOS_PRINTER that turns the printer off.
  env = {{"PATH", tree.path()}, {"COMSPEC", "/bin/dash"},   {"SHELL", "/bin/bash"},
         {"DOS_PRINTER", ""},   {"DOS_HIDE_DOTFILES", "1"}, {"DOS_DRIVES", ""}};
  s = LoadSettings(lookup);
  EXPECT_EQ(s.printer, "");  // set but empty: no printer
  EXPECT_EQ(s.comspec, "/bin/dash");
  EXPECT_TRUE(s.hide_dotfiles);
  EXPECT_EQ(s.drives, "C=/");

  // For COMSPEC and SHELL, unlike DOS_PRINTER, an empty value counts as unset.
  env = {{"DOS_PRINTER", "/tmp/lpt1.txt"}, {"COMSPEC", ""}, {"SHELL", ""}};
  s = LoadSettings(lookup);
  EXPECT_EQ(s.printer, "/tmp/lpt1.txt");
  EXPECT_EQ(s.comspec, "/bin/sh");

  EXPECT_FALSE(IsOnPath("notexec", tree.path()));
  EXPECT_TRUE(IsOnPath("lp", "/x::" + tree.path()));
}

TEST(EquipmentWordTest, FloppiesFromAAndBAndTheDisplay) {
  // A colour display gives 0x20, otherwise 0x30. Drive A adds 0x01, and B beside it adds 0x40, so
  // ABC in colour is 0x20 + 0x01 + 0x40 = 0x61. B without A counts for nothing, as in BC.
  struct Case {
    const char* letters;
    bool colour;
    uint16_t word;
    int floppies;
  } cases[] = {
      {"C", true, 0x0020, 0},   {"C", false, 0x0030, 0}, {"AC", true, 0x0021, 1},
      {"ABC", true, 0x0061, 2}, {"BC", true, 0x0020, 0}, {"AB", false, 0x0071, 2},
  };
  for (const auto& c : cases) {
    uint16_t word = EquipmentWord(c.letters, c.colour);
    EXPECT_EQ(word, c.word) << c.letters;
    EXPECT_EQ(FloppyCount(word), c.floppies) << c.letters;
  }
}

}  // namespace
}  // namespace platform
