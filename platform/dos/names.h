// DOS names of host names: which host names are shown as they are, the
// alias (BASIS~N.EXT) of every other name, and the table that pairs the host
// and DOS names of one directory.
//
// The DOS names of a directory are a pure function of its host names, so
// every program and every run gives each file the same DOS name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Upper case of one CP437 character: a-z and the accented letters that have
// a capital in CP437 (ü é ä å ç æ ö ñ); everything else is unchanged.
char DosUpper(char c);
std::string DosUpper(std::string_view text);

// A character allowed in a DOS name: A-Z 0-9 $ % ' - _ @ ~ ` ! ( ) { } ^ # &
// and the bytes 80h-FFh (the dot is not counted here).
bool IsDosNameChar(char c);

// The base of a device name: CON, PRN, AUX, NUL, COM1-9, LPT1-9, CLOCK$
// (upper case expected).
bool IsDeviceName(std::string_view base);

// True when `name` (CP437, upper case) is a valid 8.3 DOS name: a base of 1 to
// 8 allowed characters, at most one dot, an extension of 0 to 3 after it (a
// trailing dot is not allowed), and a base that is not a device name.
bool IsValidDosName(std::string_view name);

// The DOS name of a host name (UTF-8) that is shown as it is, upper-cased;
// empty when the host name needs an alias.
std::string ConformingName(std::string_view host_name);

// The basis of an alias: the host name in CP437 with unmappable and disallowed
// characters as '_', upper-cased, leading dots, spaces and every dot but the
// last dropped; a base of at most 8 and an extension of at most 3 characters.
struct BasisName {
  std::string base;
  std::string ext;
};
BasisName MakeBasisName(std::string_view host_name);

// BASE~N.EXT with the base cut so that it and "~N" stay within 8 characters.
std::string AliasName(const BasisName& basis, unsigned n);

// The host and DOS names of one directory.
class NameTable {
 public:
  struct Entry {
    std::string host;
    std::string dos;
  };

  NameTable() = default;
  // The names of a directory's entries ("." and ".." left out), in any order.
  explicit NameTable(const std::vector<std::string>& host_names);

  // The DOS name of a host name of the directory, or nullptr.
  const std::string* DosName(const std::string& host_name) const;
  // The number of the entry of a host name (in entries()), or -1.
  int64_t EntryOf(const std::string& host_name) const;
  // The host name that carries a DOS name (upper case, CP437), or nullptr.
  const std::string* HostName(const std::string& dos_name) const;

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

 private:
  // An open-addressed index of entries by host or by DOS name: each slot
  // holds an entry's number + 1, 0 when free. The names themselves are held
  // once, in the entries.
  class Index {
   public:
    void Reserve(size_t count);
    // The slot of `key`: the one holding the entry of that name, or the
    // free one where it belongs.
    uint32_t& Slot(std::string_view key, const std::vector<Entry>& entries, bool by_dos);
    const uint32_t* Find(std::string_view key, const std::vector<Entry>& entries,
                         bool by_dos) const;

   private:
    std::vector<uint32_t> slots_;
    size_t mask_ = 0;
  };

  std::vector<Entry> entries_;
  Index by_host_;
  Index by_dos_;
};

}  // namespace platform
