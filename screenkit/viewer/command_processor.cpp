/*
 * Matches incoming keys against a flat byte table and yields command numbers. Feed turns a key
 * word into one or two bytes with KeyBytes, appends them to the pending sequence and asks Lookup
 * about the whole of it. The sequence survives between calls only while it is a prefix of some
 * entry. The table ends with a 0 after each change, which is what the scans stop at.
 */
#include "screenkit/viewer/command_processor.h"

#include <algorithm>

#include "screenkit/viewer/commands.h"

namespace screenkit {

CommandProcessor::CommandProcessor(std::span<const uint8_t> table) {
  size_t i = 0;
  while (i < table.size() && table[i] != 0) {
    const size_t n = table[i];
    // Stops at an entry that runs past the input or leaves no room for the closing 0, so only
    // whole entries are copied.
    if (i + 1 + n > table.size() || i + 1 + n + 1 > kTableRoom) break;
    table_.insert(table_.end(), table.begin() + static_cast<std::ptrdiff_t>(i),
                  table.begin() + static_cast<std::ptrdiff_t>(i + 1 + n));
    i += 1 + n;
  }
  table_.push_back(0);
}

bool CommandProcessor::AddEntry(std::span<const uint8_t> keys, uint8_t command) {
  if (keys.empty() || table_.size() + keys.size() + 2 > kTableRoom) return false;
  // The closing 0 makes way for the new entry and is put back after it.
  table_.pop_back();
  table_.push_back(static_cast<uint8_t>(keys.size() + 1));
  table_.insert(table_.end(), keys.begin(), keys.end());
  table_.push_back(command);
  table_.push_back(0);
  return true;
}

int CommandProcessor::entry_count() const {
  int count = 0;
  for (size_t i = 0; i < table_.size() && table_[i] != 0; i += 1 + table_[i]) ++count;
  return count;
}

// The first complete match in table order wins, even after an earlier entry matched as a prefix.
// `command` is written only for kCommand.
CommandProcessor::Match CommandProcessor::Lookup(std::span<const uint8_t> sequence,
                                                 uint8_t& command) const {
  Match best = Match::kNone;
  for (size_t i = 0; i < table_.size() && table_[i] != 0; i += 1 + table_[i]) {
    const size_t key_count = table_[i] - 1u;
    const uint8_t* keys = &table_[i + 1];
    if (sequence.size() > key_count) continue;
    if (!std::equal(sequence.begin(), sequence.end(), keys)) continue;
    if (sequence.size() == key_count) {
      command = keys[key_count];
      return Match::kCommand;
    }
    best = Match::kPrefix;
  }
  return best;
}

size_t CommandProcessor::KeyBytes(uint16_t key_word, bool normalise, uint8_t out[2]) {
  const uint8_t ch = static_cast<uint8_t>(key_word & 0xFF);
  const uint8_t scan = static_cast<uint8_t>(key_word >> 8);
  if (ch == 0 || (ch == 0xE0 && scan != 0)) {
    out[0] = 0;
    out[1] = scan;
    return 2;
  }
  uint8_t c = ch;
  if (normalise) {
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    // 'b' becomes 'B' (42h) and then 02h, the byte that Ctrl+B gives directly.
    if (c >= 'A' && c <= '_') c = static_cast<uint8_t>(c - 0x40);
  }
  out[0] = c;
  return 1;
}

bool CommandProcessor::Feed(uint16_t key_word, uint16_t& command) {
  uint8_t bytes[2];
  // Only a first key finds the sequence empty, so it alone keeps its case.
  const size_t n = KeyBytes(key_word, !sequence_.empty(), bytes);
  sequence_.insert(sequence_.end(), bytes, bytes + n);
  uint8_t found = 0;
  switch (Lookup(sequence_, found)) {
    case Match::kCommand:
      command = found;
      sequence_.clear();
      return true;
    case Match::kPrefix:
      return false;
    case Match::kNone:
      break;
  }
  command = kCmdChar;
  sequence_.clear();
  return true;
}

}  // namespace screenkit
