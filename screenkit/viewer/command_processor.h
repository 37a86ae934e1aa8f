// The command processor of the viewer's kit: turns key words into command
// numbers with a key table.
//
// A key table is a sequence of entries ended by a length byte of 0. An entry
// is its length n (the bytes that follow), the key sequence in n - 1 bytes
// (a plain key is its character; an extended key is 00h and its scan code)
// and the command number. Keys are matched one at a time: a complete entry
// gives its command, a sequence that begins some entry waits for the next
// key, and one that begins none gives kCmdChar. Every key after the first of
// a sequence is normalised: upper-cased, and "A" to "_" become the control
// codes 01h to 1Fh, so Ctrl+K B, Ctrl+K b and Ctrl+K Ctrl+B are one sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace screenkit {

class CommandProcessor {
 public:
  // The room a key table has.
  static constexpr size_t kTableRoom = 260;

  enum class Match { kCommand, kPrefix, kNone };

  // Takes the entries of `table` up to its closing 0 (at most kTableRoom
  // bytes in all).
  explicit CommandProcessor(std::span<const uint8_t> table);

  // Appends an entry; false when the table has no room for it.
  bool AddEntry(std::span<const uint8_t> keys, uint8_t command);
  // The table as it stands, with its closing 0.
  const std::vector<uint8_t>& table() const { return table_; }
  int entry_count() const;

  // Looks a byte sequence up.
  Match Lookup(std::span<const uint8_t> sequence, uint8_t& command) const;

  // Takes the next key word of a sequence. True when the sequence is finished,
  // with its command (kCmdChar when it begins no entry).
  bool Feed(uint16_t key_word, uint16_t& command);
  // Forgets a sequence begun.
  void Reset() { sequence_.clear(); }
  bool pending() const { return !sequence_.empty(); }

  // The bytes of a key word: its character, or 00h and the scan code.
  static size_t KeyBytes(uint16_t key_word, bool normalise, uint8_t out[2]);

 private:
  std::vector<uint8_t> table_;
  std::vector<uint8_t> sequence_;
};

}  // namespace screenkit
