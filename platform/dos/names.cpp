/*
 * Maps the host names of one directory to unique DOS names and back. ConformingName accepts a name
 * that is valid 8.3 once converted and upper-cased; for the others MakeBasisName and AliasName
 * form a numbered alias. The NameTable constructor gives out conforming names first and aliases
 * second, in an order that depends on the names and not on how the host listed them. Both lookup
 * maps hold indices into entries_, which keeps its size after construction.
 */
#include "platform/dos/names.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "platform/cp437.h"

namespace platform {
namespace {

// CP437 lower-case letters above 7Fh and their capitals.
constexpr std::array<std::pair<unsigned char, unsigned char>, 8> kHighCaps = {{
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
}};

constexpr std::string_view kSpecialNameChars = "$%'-_@~`!(){}^#&";

}  // namespace

char DosUpper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x80) {
    for (const auto& [lower, upper] : kHighCaps) {
      if (u == lower) return static_cast<char>(upper);
    }
  }
  return c;
}

std::string DosUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = DosUpper(c);
  return out;
}

// Lower-case a-z is refused, so callers upper-case first.
bool IsDosNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return kSpecialNameChars.find(c) != std::string_view::npos;
}

bool IsDeviceName(std::string_view base) {
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CLOCK$") {
    return true;
  }
  if (base.size() == 4 && (base.substr(0, 3) == "COM" || base.substr(0, 3) == "LPT")) {
    return base[3] >= '1' && base[3] <= '9';
  }
  return false;
}

// A second dot falls into the extension and fails the character test there: A.B.C has the
// extension "B.C", short enough but with a dot in it. The device test looks at the base alone, so
// CON.TXT is invalid too and ends up with the alias CON~1.TXT.
bool IsValidDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (char c : base) {
    if (!IsDosNameChar(c)) return false;
  }
  for (char c : ext) {
    if (!IsDosNameChar(c)) return false;
  }
  return !IsDeviceName(base);
}

std::string ConformingName(std::string_view host_name) {
  // '?' is never allowed, so a character without a CP437 glyph disqualifies.
  std::string name = DosUpper(Utf8ToCp437(host_name, '?'));
  return IsValidDosName(name) ? name : std::string();
}

// "My long.name.html" becomes MYLONG.NAME.HTML, then base MYLONGNA and extension HTM.
BasisName MakeBasisName(std::string_view host_name) {
  std::string mapped;
  for (char c : Utf8ToCp437(host_name, '_')) {
    if (c == ' ') continue;
    if (c == '.') {
      if (!mapped.empty()) mapped += '.';  // leading dots are dropped
      continue;
    }
    char up = DosUpper(c);
    mapped += IsDosNameChar(up) ? up : '_';
  }
  BasisName basis;
  size_t last_dot = mapped.rfind('.');
  // Without a dot last_dot is npos, and substr takes the whole name as the base.
  std::string before = mapped.substr(0, last_dot);
  for (char c : before) {
    if (c != '.' && basis.base.size() < 8) basis.base += c;
  }
  if (last_dot != std::string::npos) basis.ext = mapped.substr(last_dot + 1, 3);
  // Reached when the name held nothing but dots and spaces; an alias needs at least one base
  // character to start from.
  if (basis.base.empty()) basis.base.assign(1, '_');
  return basis;
}

std::string AliasName(const BasisName& basis, unsigned n) {
  std::string tail(1, '~');
  tail += std::to_string(n);
  // MYLONGNA with n = 1 keeps 6 characters and gives MYLONG~1; with n = 12 it keeps 5 and gives
  // MYLON~12.
  size_t keep = tail.size() < 8 ? 8 - tail.size() : 0;
  std::string name = basis.base.substr(0, keep) + tail;
  if (!basis.ext.empty()) {
    name += '.';
    name += basis.ext;
  }
  return name;
}

// For "readme", "README" and "Readme", README keeps its name; the other two sort as "Readme",
// "readme" and become README~1 and README~2.
NameTable::NameTable(const std::vector<std::string>& host_names) {
  entries_.resize(host_names.size());
  by_host_.reserve(host_names.size());
  by_dos_.reserve(host_names.size());

  // Conforming names first: of those that fold to one DOS name, the one
  // already written in capitals keeps it, else the bytewise smallest.
  std::unordered_map<std::string, size_t> owner;
  std::vector<size_t> others;
  auto in_capitals = [&](size_t i, const std::string& dos) {
    return host_names[i] == Cp437ToUtf8(dos);
  };
  for (size_t i = 0; i < host_names.size(); ++i) {
    entries_[i].host = host_names[i];
    by_host_.emplace(host_names[i], i);
    std::string dos = ConformingName(host_names[i]);
    if (dos.empty()) {
      others.push_back(i);
      continue;
    }
    auto [it, inserted] = owner.emplace(dos, i);
    if (inserted) continue;
    size_t held = it->second;
    // This choice does not depend on the order of host_names, which keeps the result the same for
    // any listing order. The loser, whether the earlier holder or the newcomer, goes on to get an
    // alias.
    bool take =
        in_capitals(i, dos) || (!in_capitals(held, dos) && host_names[i] < host_names[held]);
    if (take) {
      others.push_back(held);
      it->second = i;
    } else {
      others.push_back(i);
    }
  }
  // Filled with every conforming name before any alias is made, so a host file really called
  // README~1 keeps that name and aliases step past it.
  std::unordered_set<std::string> used;
  used.reserve(host_names.size());
  for (const auto& [dos, i] : owner) {
    entries_[i].dos = dos;
    used.insert(dos);
  }

  // Then every other name, in bytewise order, takes the lowest free number
  // of its basis. The lowest free number of a basis only grows, so each
  // basis remembers where its search stopped.
  std::sort(others.begin(), others.end(),
            [&](size_t a, size_t b) { return host_names[a] < host_names[b]; });
  std::unordered_map<std::string, unsigned> next_number;
  for (size_t i : others) {
    BasisName basis = MakeBasisName(host_names[i]);
    // The base contains no dot, so different pairs of base and extension cannot share a key.
    std::string key = basis.base + "." + basis.ext;
    unsigned& n = next_number.try_emplace(key, 1u).first->second;
    // Different bases can still meet after the cut: MYLONGNA and MYLONGXX both start at MYLONG~1,
    // and the check against `used` moves the second on to MYLONG~2.
    std::string alias = AliasName(basis, n);
    while (used.count(alias) != 0) alias = AliasName(basis, ++n);
    used.insert(alias);
    entries_[i].dos = alias;
    ++n;
  }
  // Has to wait until every entry has its final DOS name.
  for (size_t i = 0; i < entries_.size(); ++i) by_dos_.emplace(entries_[i].dos, i);
}

// The pointer leads into entries_ and is good only as long as the table lives; callers keep the
// shared_ptr while using it.
const std::string* NameTable::DosName(const std::string& host_name) const {
  auto it = by_host_.find(host_name);
  return it == by_host_.end() ? nullptr : &entries_[it->second].dos;
}

// An exact match with no case folding, so a lower-case name is not found.
const std::string* NameTable::HostName(const std::string& dos_name) const {
  auto it = by_dos_.find(dos_name);
  return it == by_dos_.end() ? nullptr : &entries_[it->second].host;
}

}  // namespace platform
