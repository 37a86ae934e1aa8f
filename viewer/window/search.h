// The browser's search: its prompts, option letters, message codes and the
// reading of an options text. The search itself is FileBrowser::Search
// (search.cpp), scanning the file through FileScanner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/engine/engine_codes.h"

namespace lumapage {

// Message codes of the prompts (they name the prompt to the prompt hook).
inline constexpr uint16_t kSearchPromptCode = 39010;
inline constexpr uint16_t kOptionsPromptCode = 39001;
inline constexpr char kSearchPrompt[] = "Search for: ";
inline constexpr char kOptionsPrompt[] = "Options: ";
inline constexpr size_t kMaxSearchOptions = 5;

inline constexpr char kMessageSearchNotFound[] = "Search string not found";

// The letters of an options text, in any case and order; other characters
// are ignored.
struct SearchFlags {
  bool ignore_case = false;  // U
  bool backward = false;     // B
  bool from_end = false;     // G: from the file's start (with B: its end)
};
SearchFlags ParseSearchOptions(std::string_view options);

// What a search looks for in UTF-8 mode: the UTF-8 bytes of the typed CP437
// text, as many whole characters as the longest search string holds.
std::string Utf8SearchText(std::string_view typed);

}  // namespace lumapage
