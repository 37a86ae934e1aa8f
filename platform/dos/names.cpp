#include "platform/dos/names.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>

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

namespace {

// The conforming DOS name of a host name of plain ASCII, without the detour
// through CP437; false when it is not ASCII (the general rule decides) or
// not conforming (`dos` is then empty).
bool AsciiConformingName(std::string_view host_name, std::string& dos) {
  dos.clear();
  if (host_name.size() > 12) {
    for (char c : host_name) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;  // too long for 8.3
  }
  char buf[12];
  for (size_t i = 0; i < host_name.size(); ++i) {
    const char c = host_name[i];
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    buf[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view name(buf, host_name.size());
  if (IsValidDosName(name)) dos.assign(name);
  return true;
}

size_t NameHash(std::string_view key) { return std::hash<std::string_view>()(key); }

}  // namespace

void NameTable::Index::Reserve(size_t count) {
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  mask_ = capacity - 1;
}

uint32_t& NameTable::Index::Slot(std::string_view key, const std::vector<Entry>& entries,
                                 bool by_dos) {
  for (size_t at = NameHash(key) & mask_;; at = (at + 1) & mask_) {
    uint32_t& slot = slots_[at];
    if (slot == 0) return slot;
    const Entry& e = entries[slot - 1];
    if ((by_dos ? e.dos : e.host) == key) return slot;
  }
}

const uint32_t* NameTable::Index::Find(std::string_view key, const std::vector<Entry>& entries,
                                       bool by_dos) const {
  if (slots_.empty()) return nullptr;
  for (size_t at = NameHash(key) & mask_;; at = (at + 1) & mask_) {
    const uint32_t& slot = slots_[at];
    if (slot == 0) return nullptr;
    const Entry& e = entries[slot - 1];
    if ((by_dos ? e.dos : e.host) == key) return &slot;
  }
}

namespace {

// The numbers of names PREFIX~N.EXT in use, by prefix and extension. Each
// number taken leads on to a later one; following the chain from a number
// finds the lowest free one from there, and the chain is shortened behind.
class AliasNumbers {
 public:
  // Notes a DOS name in use when it has the form of an alias.
  void NoteName(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    const size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos) return;
    const std::string_view digits = base.substr(tilde + 1);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') return;
    unsigned n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return;
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    Mark(GroupKey(base.substr(0, tilde), ext), n);
  }

  // The lowest n' >= n whose alias of `basis` is free.
  unsigned LowestFree(const BasisName& basis, unsigned n) {
    for (;;) {
      const unsigned limit = DigitLimit(n);
      auto it = groups_.find(GroupKey(Prefix(basis, n), basis.ext));
      if (it == groups_.end()) return n;
      const unsigned free = Follow(it->second, n);
      if (free < limit) return free;
      n = limit;  // every number of this width is taken: one digit more
    }
  }

  void Take(const BasisName& basis, unsigned n) { Mark(GroupKey(Prefix(basis, n), basis.ext), n); }

 private:
  using Chain = std::unordered_map<unsigned, unsigned>;

  static std::string GroupKey(std::string_view prefix, std::string_view ext) {
    std::string key(prefix);
    key += '.';
    key += ext;
    return key;
  }
  static unsigned Digits(unsigned n) {
    unsigned d = 1;
    for (; n >= 10; n /= 10) ++d;
    return d;
  }
  // The first number with one digit more than n.
  static unsigned DigitLimit(unsigned n) {
    unsigned limit = 10;
    while (limit <= n && limit < 1'000'000'000u) limit *= 10;
    return limit > n ? limit : ~0u;
  }
  // The part of the basis that AliasName keeps before "~n".
  static std::string_view Prefix(const BasisName& basis, unsigned n) {
    const size_t tail = 1 + Digits(n);
    const size_t keep = tail < 8 ? 8 - tail : 0;
    return std::string_view(basis.base).substr(0, keep);
  }
  void Mark(const std::string& key, unsigned n) { groups_[key][n] = n + 1; }
  static unsigned Follow(Chain& chain, unsigned n) {
    unsigned free = n;
    for (auto it = chain.find(free); it != chain.end(); it = chain.find(free)) free = it->second;
    for (auto it = chain.find(n); it != chain.end() && it->second != free; it = chain.find(n)) {
      n = it->second;
      it->second = free;
    }
    return free;
  }

  std::unordered_map<std::string, Chain> groups_;
};

}  // namespace

NameTable::NameTable(const std::vector<std::string>& host_names) {
  const size_t count = host_names.size();
  entries_.resize(count);
  by_host_.Reserve(count);
  by_dos_.Reserve(count);
  for (size_t i = 0; i < count; ++i) {
    entries_[i].host = host_names[i];
    uint32_t& slot = by_host_.Slot(entries_[i].host, entries_, false);
    if (slot == 0) slot = static_cast<uint32_t>(i + 1);
  }

  // Conforming names first: of those that fold to one DOS name, the one
  // already written in capitals keeps it, else the bytewise smallest.
  std::vector<uint32_t> others;
  auto in_capitals = [&](size_t i, const std::string& dos) {
    return host_names[i] == Cp437ToUtf8(dos);
  };
  std::string dos;
  for (size_t i = 0; i < count; ++i) {
    if (!AsciiConformingName(host_names[i], dos)) dos = ConformingName(host_names[i]);
    if (dos.empty()) {
      others.push_back(static_cast<uint32_t>(i));
      continue;
    }
    entries_[i].dos = dos;
    uint32_t& slot = by_dos_.Slot(dos, entries_, true);
    if (slot == 0) {
      slot = static_cast<uint32_t>(i + 1);
      continue;
    }
    const size_t held = slot - 1;
    const bool take =
        in_capitals(i, dos) || (!in_capitals(held, dos) && host_names[i] < host_names[held]);
    const size_t loser = take ? held : i;
    if (take) slot = static_cast<uint32_t>(i + 1);
    entries_[loser].dos.clear();
    others.push_back(static_cast<uint32_t>(loser));
  }

  // Then every other name, in bytewise order, takes the lowest free number
  // of its basis. The lowest free number of a basis only grows, so each
  // basis remembers where its search stopped. Names in use are kept by
  // their form PREFIX~N.EXT: for each prefix and extension, the numbers
  // taken, each leading to a number past a run of taken ones, so that many
  // bases cut to one prefix ("REPO~123.TXT") do not try every number the
  // others took.
  std::sort(others.begin(), others.end(),
            [&](uint32_t a, uint32_t b) { return host_names[a] < host_names[b]; });
  AliasNumbers taken;
  for (size_t i = 0; i < count; ++i) {
    if (!entries_[i].dos.empty()) taken.NoteName(entries_[i].dos);
  }
  std::unordered_map<std::string, unsigned> next_number;
  for (uint32_t i : others) {
    BasisName basis = MakeBasisName(host_names[i]);
    std::string key = basis.base + "." + basis.ext;
    unsigned& n = next_number.try_emplace(std::move(key), 1u).first->second;
    for (;;) {
      n = taken.LowestFree(basis, n);
      entries_[i].dos = AliasName(basis, n);
      taken.Take(basis, n);
      uint32_t& slot = by_dos_.Slot(entries_[i].dos, entries_, true);
      if (slot == 0) {
        slot = i + 1;
        break;
      }
      ++n;  // never so: every name in use is noted above
    }
    ++n;
  }
}

const std::string* NameTable::DosName(const std::string& host_name) const {
  const uint32_t* slot = by_host_.Find(host_name, entries_, false);
  return slot == nullptr ? nullptr : &entries_[*slot - 1].dos;
}

int64_t NameTable::EntryOf(const std::string& host_name) const {
  const uint32_t* slot = by_host_.Find(host_name, entries_, false);
  return slot == nullptr ? -1 : static_cast<int64_t>(*slot - 1);
}

const std::string* NameTable::HostName(const std::string& dos_name) const {
  const uint32_t* slot = by_dos_.Find(dos_name, entries_, true);
  return slot == nullptr ? nullptr : &entries_[*slot - 1].host;
}

}  // namespace platform
