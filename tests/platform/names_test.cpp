/*
 * Checks how host file names in UTF-8 map to DOS 8.3 names in CP437 and back. Names that already
 * fit are folded to capitals by ConformingName, which gives an empty string for the rest; those go
 * through MakeBasisName and AliasName to get a numbered alias. NameTable applies both steps to a
 * whole set of names, and its answers must not depend on the order in which they are given. The
 * last test works out the same numbering with sorted lists and a map of counters, then compares it
 * with the table name by name.
 */
#include "platform/dos/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/cp437.h"

namespace platform {
namespace {

TEST(DosUpperTest, FoldsAsciiAndCp437Letters) {
  EXPECT_EQ(DosUpper("readme.txt"), "README.TXT");
  // The bytes are CP437, where a letter and its capital lie at no fixed distance: 81h folds to
  // 9Ah, but 91h to 92h.
  EXPECT_EQ(DosUpper("\x81\x82\x84\x86\x87\x91\x94\xA4"), "\x9A\x90\x8E\x8F\x80\x92\x99\xA5");
  // Letters without a capital in CP437 stay as they are.
  EXPECT_EQ(DosUpper("\x85\x8A\xE1"), "\x85\x8A\xE1");
  EXPECT_EQ(DosUpper("$~1_!"), "$~1_!");
}

struct ConformCase {
  const char* host;
  const char* dos;  // "" when the name needs an alias
};

// Host names are UTF-8 and the expected names CP437, so the two bytes C3 A9 come out as the single
// byte 90h. Device names are refused in either case and with an extension too, but only when the
// whole base matches: COM1 fails while COM0, LPT10 and CONSOLE pass.
TEST(ConformingNameTest, Table) {
  const ConformCase cases[] = {
      {"README.TXT", "README.TXT"},
      {"readme.txt", "README.TXT"},
      {"ReadMe", "README"},
      {"a", "A"},
      {"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
      {"ABCDEFGHI.TXT", ""},  // base of 9
      {"A.TEXT", ""},         // extension of 4
      {"A.B.C", ""},          // two dots
      {".bashrc", ""},        // dot in front
      {"FOO.", ""},           // trailing dot
      {"A B", ""},
      {"$%'-_@~`.!()", "$%'-_@~`.!()"},
      {"{}^#&", "{}^#&"},
      {"FOO~1.TXT", "FOO~1.TXT"},
      {"A+B", ""},
      {"A,B", ""},
      {"A;B", ""},
      {"A=B", ""},
      {"A[1]", ""},
      {"A*", ""},
      {"A?", ""},
      {"A\"B", ""},
      {"A\\B", ""},
      {"A\x01", ""},
      {"A\x7F", ""},
      {"con", ""},
      {"CON.TXT", ""},
      {"Prn", ""},
      {"AUX.X", ""},
      {"nul", ""},
      {"COM1", ""},
      {"LPT9.DOC", ""},
      {"CLOCK$", ""},
      {"COM0", "COM0"},
      {"LPT10", "LPT10"},
      {"CONSOLE", "CONSOLE"},
      {"caf\xC3\xA9.txt", "CAF\x90.TXT"},  // é -> É (90h)
      {"\303\274ber", "\232BER"},          // ü -> Ü (9Ah)
      {"na\xC3\xAFve", "NA\x8BVE"},        // ï has no capital: 8Bh
      {"\xE6\x97\xA5\xE6\x9C\xAC", ""},    // no CP437 glyph
      {"\xFF\xFE", ""},                    // not UTF-8
      {"\xE2\x98\xBA", ""},                // a glyph of 01h
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConformingName(c.host), c.dos) << "host name: " << c.host;
  }
}

TEST(IsValidDosNameTest, ChecksShape) {
  // The argument must already be a finished DOS name. Nothing is folded here, so "abc" fails
  // although ConformingName would turn it into a valid name.
  EXPECT_TRUE(IsValidDosName("A"));
  EXPECT_TRUE(IsValidDosName("ABCDEFGH.ABC"));
  EXPECT_FALSE(IsValidDosName(""));
  EXPECT_FALSE(IsValidDosName(".ABC"));
  EXPECT_FALSE(IsValidDosName("ABC."));
  EXPECT_FALSE(IsValidDosName("abc"));  // upper case expected
  EXPECT_FALSE(IsValidDosName("LPT1"));
}

struct AliasCase {
  const char* host;
  unsigned n;
  const char* alias;
};

// The tilde and number take their room from the eight characters of the base: LONGFILENAME keeps
// six letters before ~1, five before ~10 and one before ~123456. Spaces and all dots but the one
// before the extension are dropped, while characters DOS forbids or CP437 lacks become
// underscores. A name with nothing left, such as "...", gets a single underscore as its base.
TEST(AliasNameTest, BasisAndNumberTable) {
  const AliasCase cases[] = {
      {"long file name.txt", 1, "LONGFI~1.TXT"},
      {"a.b.c.txt", 1, "ABC~1.TXT"},
      {"This.is.a.test.txt", 1, "THISIS~1.TXT"},
      {".bashrc", 1, "BASHRC~1"},
      {"..hidden.conf", 1, "HIDDEN~1.CON"},
      {"archive.tar.gz", 1, "ARCHIV~1.GZ"},
      {"a+b=c.d", 1, "A_B_C~1.D"},
      {"[x],y;z", 2, "_X__Y_~2"},
      {"readme.txt", 1, "README~1.TXT"},
      {"foo.  txt", 1, "FOO~1.TXT"},
      {"  spaced  ", 1, "SPACED~1"},
      {"no_ext.", 1, "NO_EXT~1"},
      {"r\xC3\xA9sum\xC3\xA9.docx", 1, "R\x90SUM\x90~1.DOC"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", 1, "___~1.TXT"},
      {"\xFF\xFEx", 1, "__X~1"},
      {"...", 1, "_~1"},
      {"con", 1, "CON~1"},
      {"lpt1", 1, "LPT1~1"},
      {"prn.txt", 3, "PRN~3.TXT"},
      {"CON.TXT", 1, "CON~1.TXT"},
      {"long file name.txt", 9, "LONGFI~9.TXT"},
      {"long file name.txt", 10, "LONGF~10.TXT"},
      {"long file name.txt", 100, "LONG~100.TXT"},
      {"long file name.txt", 123456, "L~123456.TXT"},
      {"ab cd", 10, "ABCD~10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AliasName(MakeBasisName(c.host), c.n), c.alias) << "host name: " << c.host;
  }
}

// The DOS name of every host name, as the table gives it.
std::vector<std::string> DosNames(const std::vector<std::string>& hosts) {
  NameTable table(hosts);
  std::vector<std::string> out;
  for (const auto& h : hosts) {
    const std::string* dos = table.DosName(h);
    // A host name the table does not know gives a null pointer; the marker text lets the
    // comparison of whole lists show it instead of the test crashing.
    out.push_back(dos != nullptr ? *dos : "<missing>");
  }
  return out;
}

struct TableCase {
  const char* what;
  std::vector<std::string> hosts;
  std::vector<std::string> dos;
};

TEST(NameTableTest, NumberingTable) {
  const TableCase cases[] = {
      {"the name in capitals keeps it; the others in bytewise order",
       {"readme.txt", "README.TXT", "ReadMe.txt"},
       {"README~2.TXT", "README.TXT", "README~1.TXT"}},
      {"without capitals the bytewise smallest keeps it",
       {"readme.txt", "ReadMe.txt"},
       {"README~1.TXT", "README.TXT"}},
      {"a real FOO~1.TXT blocks ~1",
       {"foo bar.txt", "FOOBAR~1.TXT"},
       {"FOOBAR~2.TXT", "FOOBAR~1.TXT"}},
      {"a lower-case real alias blocks ~1 too",
       {"foo bar.txt", "foobar~1.txt"},
       {"FOOBAR~2.TXT", "FOOBAR~1.TXT"}},
      {"bases cut to the same text share the numbers",
       {"abcdefgh2.txt", "abcdefgh1.txt", "abcdefxy.txt"},
       {"ABCDEF~2.TXT", "ABCDEF~1.TXT", "ABCDEFXY.TXT"}},
      {"different extensions number apart",
       {"my file.txt", "my file.doc", "my file.txt.bak"},
       {"MYFILE~1.TXT", "MYFILE~1.DOC", "MYFILE~1.BAK"}},
      {"device names get aliases", {"con", "CON~1", "nul.txt"}, {"CON~2", "CON~1", "NUL~1.TXT"}},
      {"dot-names", {".profile", ".Profile", "profile"}, {"PROFIL~2", "PROFIL~1", "PROFILE"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosNames(c.hosts), c.dos) << c.what;
  }
}

TEST(NameTableTest, NumbersGoPastNineWithTheBaseCutFurther) {
  std::vector<std::string> hosts;
  for (int i = 1; i <= 12; ++i) {
    char name[32];
    // The two digits keep bytewise order equal to list order. Unpadded, "long name 10.txt" would
    // sort before "long name 2.txt" and the indexes checked below would no longer match the
    // numbers.
    std::snprintf(name, sizeof name, "long name %02d.txt", i);
    hosts.push_back(name);
  }
  std::vector<std::string> dos = DosNames(hosts);
  EXPECT_EQ(dos[0], "LONGNA~1.TXT");
  EXPECT_EQ(dos[8], "LONGNA~9.TXT");
  EXPECT_EQ(dos[9], "LONGN~10.TXT");
  EXPECT_EQ(dos[11], "LONGN~12.TXT");
}

TEST(NameTableTest, IsAPureFunctionOfTheNames) {
  std::vector<std::string> hosts = {"long name a.txt", "long name b.txt", "LONGNA~2.TXT",
                                    "Long Name.txt",   "readme",          "README",
                                    "x.tar.gz",        "x.tar.bz2",       ".x",
                                    "caf\xC3\xA9",     "CAF\xC3\x89",     "a b c d e f g h i"};
  NameTable reference(hosts);
  // A fixed seed repeats the same shuffles on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(hosts.begin(), hosts.end(), rng);
    NameTable shuffled(hosts);
    for (const auto& h : hosts) {
      ASSERT_EQ(*shuffled.DosName(h), *reference.DosName(h)) << h;
    }
  }
  // "CAFÉ" is written in capitals, so it keeps the plain name.
  EXPECT_EQ(*reference.DosName("CAF\xC3\x89"), "CAF\x90");
  // Both spellings fold to the same DOS name, which can have only one owner, so the one in small
  // letters falls back to an alias.
  EXPECT_EQ(*reference.DosName("caf\xC3\xA9"), "CAF\x90~1");
}

TEST(NameTableTest, EveryNameIsUniqueValidAndFoundBothWays) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 3000; ++i) hosts.push_back("same basis " + std::to_string(i) + ".txt");
  // These real names sit exactly where aliases of "same basis" would land: six letters are kept
  // before one digit, and five before two digits, as in the next loop.
  for (int i = 1; i <= 9; ++i) hosts.push_back("SAMEBA~" + std::to_string(i) + ".TXT");
  for (int i = 10; i <= 50; ++i) hosts.push_back("SAMEB~" + std::to_string(i) + ".TXT");
  hosts.push_back("plain.txt");
  NameTable table(hosts);
  std::set<std::string> seen;
  for (const auto& h : hosts) {
    const std::string* dos = table.DosName(h);
    ASSERT_NE(dos, nullptr);
    EXPECT_TRUE(IsValidDosName(*dos)) << *dos;
    // The second member of the insert result is false when the name was already in the set, which
    // means two host names share one DOS name.
    EXPECT_TRUE(seen.insert(*dos).second) << "duplicate " << *dos;
    ASSERT_NE(table.HostName(*dos), nullptr);
    EXPECT_EQ(*table.HostName(*dos), h);
  }
  EXPECT_EQ(table.HostName("NOSUCH.TXT"), nullptr);
  EXPECT_EQ(table.DosName("no such"), nullptr);
  // The 50 real names hold ~1..~50, so the first alias is ~51.
  EXPECT_EQ(*table.DosName("same basis 0.txt"), "SAMEB~51.TXT");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The numbering rule told plainly: conforming names first (capitals, else
// the bytewise smallest spelling), then the others in bytewise order, each
// trying the numbers of its basis from where the basis stopped last.
std::map<std::string, std::string> PlainNumbering(std::vector<std::string> hosts) {
  std::map<std::string, std::string> dos_of;
  std::map<std::string, std::string> owner;  // DOS name -> host name
  std::vector<std::string> others;
  // In sorted order the first spelling to claim a DOS name is the bytewise smallest, as the rule
  // asks.
  std::sort(hosts.begin(), hosts.end());
  for (const auto& h : hosts) {
    const std::string dos = ConformingName(h);
    if (dos.empty()) {
      others.push_back(h);
    } else if (auto it = owner.find(dos); it == owner.end()) {
      owner[dos] = h;
    } else if (h == Cp437ToUtf8(dos)) {
      // The spelling in capitals outranks an owner found earlier. That owner is not dropped but
      // joins the names that need an alias.
      others.push_back(it->second);
      it->second = h;
    } else {
      others.push_back(h);
    }
  }
  // Every conforming name is marked as used before the first alias is tried, so a real
  // FOOBAR~1.TXT blocks that number whatever its place in the list.
  std::set<std::string> used;
  for (const auto& [dos, h] : owner) {
    dos_of[h] = dos;
    used.insert(dos);
  }
  // Sorted again because an owner pushed out above was appended later than its place in bytewise
  // order.
  std::sort(others.begin(), others.end());
  std::map<std::string, unsigned> next;
  for (const auto& h : others) {
    const BasisName basis = MakeBasisName(h);
    // The counter belongs to the whole basis, not to the cut text. It starts at 1 for a new basis
    // and is left alone for a known one; being a reference into the map, it carries its value over
    // to the next name of that basis.
    unsigned& n = next.try_emplace(basis.base + "." + basis.ext, 1u).first->second;
    while (used.count(AliasName(basis, n)) != 0) ++n;
    dos_of[h] = AliasName(basis, n);
    used.insert(dos_of[h]);
    ++n;
  }
  return dos_of;
}

// Thousands of names whose bases differ but are cut to the same prefix
// once the number grows ("REPORT12" and "REPORT13" both become "REPO~123"),
// with real names of alias form among them: the table numbers them exactly
// as the plain rule does.
TEST(NameTableTest, BasesCutToOnePrefixAreNumberedAsThePlainRuleSays) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 4000; ++i) hosts.push_back("Report " + std::to_string(i) + ".txt");
  // The remainder spreads these names over seven different stems, report0x to report6x, which meet
  // the "Report" names once they are cut.
  for (int i = 0; i < 300; ++i)
    hosts.push_back("report" + std::to_string(i % 7) + "x " + std::to_string(i) + ".TXT");
  // Not all of these conform: REPORT1~1 and REPO~0123 have bases of nine characters and need an
  // alias themselves, while report~2.txt folds to REPORT~2.TXT and blocks that number.
  for (const char* real : {"REPO~123.TXT", "REP~1000.TXT", "REPORT~1.TXT", "REPORT1~1.TXT",
                           "REPOR~15.TXT", "R~100000.TXT", "report~2.txt", "REPO~0123.TXT"}) {
    hosts.push_back(real);
  }
  hosts.push_back("Report 1");  // no extension: a prefix group of its own
  hosts.push_back("Report 2");
  const NameTable table(hosts);
  const auto expected = PlainNumbering(hosts);
  for (const auto& h : hosts) {
    ASSERT_NE(table.DosName(h), nullptr) << h;
    ASSERT_EQ(*table.DosName(h), expected.at(h)) << h;
    ASSERT_EQ(*table.HostName(expected.at(h)), h);
  }
}

}  // namespace
}  // namespace platform
