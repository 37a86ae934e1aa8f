// The browser's jump to a line (row) number: the prompt, and the walk to the
// line from the nearest of the start of the file, the window and the end.
// Text-mode walks pass most lines in bulk (line ends counted over large
// chunks) and take the last steps with the reading cursor, so the line
// numbers are those of a walk line by line.
#include "viewer/window/goto_line.h"

#include <algorithm>
#include <string>

#include "screenkit/viewer/numbers.h"
#include "viewer/engine/file_scan.h"
#include "viewer/window/browser.h"

namespace lumapage {

ViewerStatus FileBrowser::AskLineNumber() {
  std::string text = std::to_string(TopLine());
  for (;;) {
    if (!GetString({.code = kLineNumberPromptCode,
                    .prompt = kLineNumberPrompt,
                    .trim = true,
                    .max_length = kMaxLineNumberLength},
                   text) ||
        text.empty()) {
      return kOk;
    }
    int32_t n = 0;
    if (!screenkit::TextToInt32(text, n) || n <= 0) {
      ReportError(kErrorInvalidNumber, kMessageInvalidNumber);
      continue;
    }
    return n != TopLine() ? GoToLine(n) : kOk;
  }
}

ViewerStatus FileBrowser::WalkLinesDown(int64_t n, int64_t& pos, int64_t& line) {
  LineReader& cursor = Cursor();
  ViewerStatus rc = kOk;
  // Line ends below LastPos - 1 lead to line starts below LastPos, where a
  // walk never stops early: they are passed in bulk, all but the last step.
  if (n - line > 1 && pos < LastPos() - 1) {
    FileScanner scanner(cursor);
    int64_t found = -1;
    int64_t passed = 0;
    rc = scanner.FindLineEnd(pos, LastPos() - 1, n - line - 1, false, found, passed);
    if (rc != kOk) return rc;
    if (passed > 0) {
      pos = found + 1;
      line += passed;
    }
  }
  cursor.MoveTo(pos);
  while (line < n && cursor.cur_pos() < LastPos()) {
    rc = cursor.NextLine();
    if (rc != kOk) return rc;
    ++line;
  }
  pos = cursor.cur_pos();
  return kOk;
}

ViewerStatus FileBrowser::WalkLinesUp(int64_t n, int64_t& pos, int64_t& line) {
  LineReader& cursor = Cursor();
  cursor.MoveTo(pos);
  ViewerStatus rc = kOk;
  if (line > n && cursor.cur_pos() > 0) {
    // The first step lands on a line start: after a line end, or offset 0.
    rc = cursor.PrevLine();
    if (rc != kOk) return rc;
    --line;
    const int64_t start = cursor.cur_pos();
    if (line - n > 1 && start > 0) {
      // The line end just before `start` ends the line above it; the line
      // ends below it each begin one more line.
      FileScanner scanner(cursor);
      int64_t found = -1;
      int64_t passed = 0;
      rc = scanner.FindLineEnd(0, start - 1, line - n - 1, true, found, passed);
      if (rc != kOk) return rc;
      if (passed > 0) {
        cursor.MoveTo(found + 1);
        line -= passed;
      } else {
        cursor.MoveTo(start);
      }
    }
  }
  while (line > n && cursor.cur_pos() > 0) {
    rc = cursor.PrevLine();
    if (rc != kOk) return rc;
    --line;
  }
  pos = cursor.cur_pos();
  return kOk;
}

ViewerStatus FileBrowser::GoToLine(int64_t n) {
  WindowPlace& place = buffer_.place;
  if (place.line_total != 0 && n > place.line_total) n = place.line_total;
  n = std::max<int64_t>(n, 1);
  if (HexMode()) {
    const int64_t p = std::min((n - 1) * buffer_.RowLength(), LastPos());
    const int64_t start = buffer_.RowStart(p);
    return GoTo(start, buffer_.RowNumber(start));
  }
  buffer_.WorkingIndicator(true);
  int64_t pos = place.top_pos;
  int64_t line = place.top_line;
  ViewerStatus rc = kOk;
  if (n < line) {
    if (line - n > n && line / 2 > n) {
      pos = 0;
      line = 1;
    }
  } else if (n > line) {
    const int64_t total = place.line_total;
    if (total != 0 && total - n < n && total / 2 < n) {
      // The last byte need not start a line: the line start that a walk
      // numbers with the total lies behind the start of its line.
      Cursor().MoveTo(LastPos());
      rc = Cursor().PrevLine();
      if (rc == kOk) rc = Cursor().NextLine();
      if (rc != kOk) return rc;
      pos = Cursor().cur_pos();
      line = total;
    }
  }
  if (line < n) {
    rc = WalkLinesDown(n, pos, line);
    // A walk that ends short of the line has met the end of the file.
    if (rc == kOk && line < n && place.line_total == 0) place.line_total = line;
  } else {
    rc = WalkLinesUp(n, pos, line);
  }
  if (rc != kOk) {
    buffer_.SetCursorToTop();
    return rc;
  }
  return GoTo(pos, line);
}

}  // namespace lumapage
