#include "platform/dos/attributes.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::ScratchDir;

// A binary user.DOSATTRIB value as Samba writes it: the text, its zero, the
// version as 16 and as 32 bits, the valid-fields flags, the attribute word
// and the rest of the record.
std::string Binary(const std::string& text, uint16_t version, uint32_t flags, uint32_t attr) {
  std::string v = text;
  v += '\0';
  auto put = [&](uint64_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v += static_cast<char>((x >> (8 * i)) & 0xFF);
  };
  put(version, 2);
  put(version, 4);
  put(flags, 4);
  put(attr, 4);
  put(0x01D0000000000000ull, 8);  // a creation time
  put(0, 8);
  return v;
}

TEST(ParseDosAttribTest, BothSambaForms) {
  struct Case {
    std::string value;
    bool ok;
    uint32_t attr;
  } cases[] = {
      {"0x20", true, 0x20},
      {std::string("0x22\0", 5), true, 0x22},
      {"0X7", true, 0x7},
      {"10", true, 0x10},
      {"0x", false, 0},
      {"", false, 0},
      {"0xzz", false, 0},
      {"0x20 ", false, 0},
      {Binary("0x21", 3, 0x1, 0x21), true, 0x21},
      {Binary("", 4, 0x41, 0x06), true, 0x06},
      {Binary("", 5, 0x11, 0x2002), true, 0x2002},
      // Without the valid flag (or for other versions) the text is used.
      {Binary("0x4", 3, 0x0, 0x21), true, 0x4},
      {Binary("0x2", 1, 0x1, 0x21), true, 0x2},
      {Binary("", 2, 0x1, 0x21), false, 0},
      // A version word that disagrees with the second one.
      {Binary("0x1", 4, 0x1, 0x20).replace(5, 1, "\x05"), true, 0x1},
      // Cut short after the version.
      {Binary("0x20", 4, 0x1, 0x06).substr(0, 9), true, 0x20},
  };
  for (const auto& c : cases) {
    uint32_t attr = 0;
    EXPECT_EQ(ParseDosAttrib(c.value, attr), c.ok) << "value size " << c.value.size();
    if (c.ok) {
      EXPECT_EQ(attr, c.attr) << "value size " << c.value.size();
    }
  }
}

TEST(FormatDosAttribTest, ShortTextWithoutZero) {
  EXPECT_EQ(FormatDosAttrib(0x22), "0x22");
  EXPECT_EQ(FormatDosAttrib(0x0), "0x0");
  EXPECT_EQ(FormatDosAttrib(0x11).size(), 4u);
}

class AttributeStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.File("file.txt", "data");
    chmod(tree_.Path("file.txt").c_str(), 0644);
    tree_.Dir("dir");
    tree_.File(".dotfile");
    chmod(tree_.Path(".dotfile").c_str(), 0644);
  }
  uint8_t Read(AttributeStore& store, const std::string& rel) {
    uint8_t attr = 0xFF;
    EXPECT_EQ(store.Read(tree_.Path(rel), attr), DosError::kNone) << rel;
    return attr;
  }
  void NeedXattrs() {
    if (!tree_.TakesXattrs()) GTEST_SKIP() << "no user xattrs on " << tree_.path();
  }

  ScratchDir tree_;
  AttributeStore store_{AttributeRules{true, 022, true}};
};

TEST_F(AttributeStoreTest, ReadRulesWithoutXattr) {
  EXPECT_EQ(Read(store_, "file.txt"), kAttrArchive);
  EXPECT_EQ(Read(store_, "dir"), kAttrDirectory);
  EXPECT_EQ(Read(store_, ".dotfile"), kAttrHidden | kAttrArchive);
  chmod(tree_.Path("file.txt").c_str(), 0466);  // group and others may write: still read-only
  EXPECT_EQ(Read(store_, "file.txt"), kAttrReadOnly | kAttrArchive);
  chmod(tree_.Path("dir").c_str(), 0555);  // a directory's write bits say nothing
  EXPECT_EQ(Read(store_, "dir"), kAttrDirectory);

  AttributeStore dots_shown(AttributeRules{false, 022, true});
  EXPECT_EQ(Read(dots_shown, ".dotfile"), kAttrArchive);
  uint8_t attr = 0;
  EXPECT_EQ(store_.Read(tree_.Path("missing"), attr), DosError::kFileNotFound);
  EXPECT_EQ(store_.Read(tree_.Path("missing/x"), attr), DosError::kPathNotFound);
}

TEST_F(AttributeStoreTest, ReadRulesWithXattr) {
  NeedXattrs();
  ASSERT_TRUE(tree_.SetXattr("file.txt", "0x4"));  // system, archive clear
  EXPECT_EQ(Read(store_, "file.txt"), kAttrSystem);
  ASSERT_TRUE(tree_.SetXattr("file.txt", "0x1"));  // read-only of a file is its mode
  EXPECT_EQ(Read(store_, "file.txt"), 0);
  ASSERT_TRUE(tree_.SetXattr("dir", "0x13"));  // read-only of a directory is the xattr
  EXPECT_EQ(Read(store_, "dir"), kAttrDirectory | kAttrReadOnly | kAttrHidden);
  ASSERT_TRUE(tree_.SetXattr("file.txt", Binary("", 4, 0x1, 0x22)));
  EXPECT_EQ(Read(store_, "file.txt"), kAttrHidden | kAttrArchive);
  ASSERT_TRUE(tree_.SetXattr("file.txt", "garbage"));  // not understood: as if absent
  EXPECT_EQ(Read(store_, "file.txt"), kAttrArchive);
}

TEST_F(AttributeStoreTest, ReadOnlyOfAFileIsItsWriteBits) {
  struct Case {
    mode_t before;
    mode_t umask;
    uint8_t attr;
    mode_t after;
  } cases[] = {
      {0644, 022, kAttrReadOnly, 0444},
      {0666, 022, kAttrReadOnly, 0444},
      {0755, 022, kAttrReadOnly | kAttrArchive, 0555},
      {0444, 022, kAttrArchive, 0644},
      {0444, 000, kAttrArchive, 0666},
      {0440, 002, kAttrArchive, 0660},
      {0400, 022, kAttrArchive, 0600},
      {0000, 022, kAttrArchive, 0200},  // the owner can always write again
      {0555, 022, kAttrArchive, 0755},
  };
  for (const auto& c : cases) {
    AttributeStore store(AttributeRules{true, c.umask, true});
    chmod(tree_.Path("file.txt").c_str(), c.before);
    EXPECT_EQ(store.Write(tree_.Path("file.txt"), c.attr), DosError::kNone) << std::oct << c.before;
    EXPECT_EQ(tree_.Mode("file.txt"), c.after) << std::oct << c.before;
  }
}

TEST_F(AttributeStoreTest, WritesTheShortTextFormOnlyWhenNeeded) {
  NeedXattrs();
  EXPECT_EQ(store_.Write(tree_.Path("file.txt"), kAttrArchive), DosError::kNone);
  EXPECT_EQ(tree_.Xattr("file.txt"), "<none>");  // the default needs no xattr
  EXPECT_EQ(store_.Write(tree_.Path("file.txt"), kAttrHidden | kAttrSystem), DosError::kNone);
  EXPECT_EQ(tree_.Xattr("file.txt"), "0x6");
  EXPECT_EQ(Read(store_, "file.txt"), kAttrHidden | kAttrSystem);
  EXPECT_EQ(store_.Write(tree_.Path("file.txt"), kAttrReadOnly | kAttrHidden | kAttrArchive),
            DosError::kNone);
  EXPECT_EQ(tree_.Xattr("file.txt"), "0x23");
  EXPECT_EQ(tree_.Mode("file.txt"), 0444u);
  EXPECT_EQ(Read(store_, "file.txt"), kAttrReadOnly | kAttrHidden | kAttrArchive);

  // Directories keep read-only in the xattr, with the directory bit as Samba does.
  EXPECT_EQ(store_.Write(tree_.Path("dir"), kAttrReadOnly | kAttrDirectory), DosError::kNone);
  EXPECT_EQ(tree_.Xattr("dir"), "0x11");
  EXPECT_EQ(Read(store_, "dir"), kAttrDirectory | kAttrReadOnly);

  // A binary value that already says what is asked is left alone.
  std::string binary = Binary("", 4, 0x1, 0x24);
  ASSERT_TRUE(tree_.SetXattr(".dotfile", binary));
  EXPECT_EQ(store_.Write(tree_.Path(".dotfile"), kAttrSystem | kAttrArchive | kAttrHidden),
            DosError::kNone);
  EXPECT_EQ(tree_.Xattr(".dotfile"), binary);
}

TEST_F(AttributeStoreTest, WhatCannotBeSetIsError5) {
  AttributeStore no_xattrs(AttributeRules{true, 022, false});
  EXPECT_EQ(no_xattrs.Write(tree_.Path("file.txt"), kAttrArchive), DosError::kNone);
  EXPECT_EQ(no_xattrs.Write(tree_.Path("file.txt"), kAttrHidden | kAttrArchive),
            DosError::kAccessDenied);
  EXPECT_EQ(no_xattrs.Write(tree_.Path("file.txt"), kAttrSystem | kAttrArchive),
            DosError::kAccessDenied);
  EXPECT_EQ(no_xattrs.Write(tree_.Path("file.txt"), 0), DosError::kAccessDenied);
  // Read-only still follows the write bits.
  EXPECT_EQ(no_xattrs.Write(tree_.Path("file.txt"), kAttrReadOnly), DosError::kAccessDenied);
  EXPECT_EQ(tree_.Mode("file.txt"), 0444u);
  EXPECT_EQ(no_xattrs.Write(tree_.Path("dir"), kAttrReadOnly), DosError::kAccessDenied);
  // A dot-name is hidden already, and stays hidden whatever is written.
  EXPECT_EQ(no_xattrs.Write(tree_.Path(".dotfile"), kAttrHidden | kAttrArchive), DosError::kNone);
  EXPECT_EQ(store_.Write(tree_.Path(".dotfile"), kAttrArchive), DosError::kAccessDenied);
  EXPECT_EQ(store_.Write(tree_.Path("missing"), 0), DosError::kFileNotFound);
}

}  // namespace
}  // namespace platform
