// The texts of the help pages, line by line as they stand on the screen.
#include "shelfwise/accessories/help_pages.h"

#include <algorithm>

namespace shelfwise {
namespace {

// The help window draws a line of this kind in the highlight colours. The kind belongs to the line
// and not to a fixed row because the second title moves about: it is the 8th line of page 2 but
// the 6th of page 13, and pages 1 and 14 have only one title. The blanks around the words are part
// of the text, so the coloured bar runs over the page's whole width with the words near its
// middle.
constexpr HelpLineKind kTitle = HelpLineKind::kTitle;
// Drawn in the frame's foreground on the screen's background. The blank lines of this kind matter
// as much as those with words: the window clears nothing between two pages, so they are what wipes
// the rows the page before had filled. Going from page 7 to page 9, for example, the blank third
// line of page 9 covers "2) Select the drive to check and press ENTER."
constexpr HelpLineKind kBody = HelpLineKind::kBody;

// The texts keep their own spelling ("hilight", "Quiting"): they are the
// documentation the users know.
// clang-format off
constexpr std::array<HelpPage, kHelpPageCount> kPages = {{
    // Page 1: Conventions.
    {{
        {kTitle, "                       Conventions                      "},
        {kBody,  "1) The left side of the screen contains the directories "},
        {kBody,  "   and the right side contains the files. To activate   "},
        {kBody,  "   the directories press the left arrow key, to activate"},
        {kBody,  "   the files press the right arrow key. The active      "},
        {kBody,  "   window will have a double bar border around it.      "},
        {kBody,  "2) To move the hilight bar use the up and down arrow    "},
        {kBody,  "   keys.                                                "},
        {kBody,  "3) To move the hilight bar on the options at the top of "},
        {kBody,  "   the screen press TAB to move it right and SHIFT+TAB  "},
        {kBody,  "   to move it left. Press ENTER to execute the option.  "},
        {kBody,  "4) Most options can be executed by a hot key (which is  "},
        {kBody,  "   hilighted).                                          "},
        {kBody,  "                                                        "},
    }},
    // Page 2: Copying.
    {{
        {kTitle, "                  Copying  Directories                  "},
        {kBody,  "1) Hilight the directory you want to copy and press \"C\"."},
        {kBody,  "2) Select the destination drive and press ENTER.        "},
        {kBody,  "3) Hilight the destination directory and press ENTER.   "},
        {kBody,  "4) If the source directory contains sub-directories you "},
        {kBody,  "   will be asked if you wish to include them answer Y/N."},
        {kBody,  "                                                        "},
        {kTitle, "                     Copying  Files                     "},
        {kBody,  "1) Hilight or tag the file(s) you want to copy and      "},
        {kBody,  "   press \"C\". (see tagging files).                      "},
        {kBody,  "2) Select the destination drive and press ENTER.        "},
        {kBody,  "3) Hilight the destination directory and press ENTER.   "},
        {kBody,  "4) Select tagged or hilighted and press ENTER.          "},
        {kBody,  "5) Press F2 to begin or ESC to abort.                   "},
    }},
    // Page 3: Deleting.
    {{
        {kTitle, "                 Deleting  Directories                  "},
        {kBody,  "1) Hilight the directory you want to Delete and press D "},
        {kBody,  "2) Next you will be asked to confirm the deletion (Y/N)."},
        {kBody,  "3) If the directory contains files or sub-directories   "},
        {kBody,  "   you will again be asked to confirm the deletion.     "},
        {kBody,  "CAUTION : This command will delete all files and any    "},
        {kBody,  "          sub-directories in the selected directory !!! "},
        {kTitle, "                    Deleting  Files                     "},
        {kBody,  "1) Hilight or tag the file(s) you want to Delete and    "},
        {kBody,  "   press \"D\".  (see tagging files)                      "},
        {kBody,  "2) Select tagged or hilighted and press ENTER.          "},
        {kBody,  "3) Press F2 to begin or ESC to abort.                   "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
    }},
    // Page 4: Renaming.
    {{
        {kTitle, "                 Renaming  Directories                  "},
        {kBody,  "1) Hilight the directory you want to Rename and press R."},
        {kBody,  "2) Enter a valid DOS filename at the prompt.            "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "                    Renaming  Files                     "},
        {kBody,  "1) Hilight or tag the file(s) you want to Rename and    "},
        {kBody,  "   press \"R\".  (see tagging files)                      "},
        {kBody,  "2) Select tagged or hilighted and press ENTER.          "},
        {kBody,  "3) Enter a valid DOS filename at the prompt.            "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
    }},
    // Page 5: Moving.
    {{
        {kTitle, "                  Moving  Directories                   "},
        {kBody,  "1) Hilight the directory you want to Move and press M   "},
        {kBody,  "2) Hilight the destination directory and press ENTER.   "},
        {kBody,  "3) Next you will be asked to confirm the Move (Y/N).    "},
        {kBody,  "   This operation will move the selected directory and  "},
        {kBody,  "   any sub-directories to the selected destination.     "},
        {kBody,  "                                                        "},
        {kTitle, "                     Moving  Files                      "},
        {kBody,  "1) Hilight or tag the file(s) you want to Move and      "},
        {kBody,  "   press \"M\".  (see tagging files)                      "},
        {kBody,  "2) Hilight the destination directory and press ENTER.   "},
        {kBody,  "3) Select tagged or hilighted and press ENTER.          "},
        {kBody,  "4) Press F2 to begin or ESC to abort.                   "},
        {kBody,  "                                                        "},
    }},
    // Page 6: New.
    {{
        {kTitle, "               Creating  New  Directories               "},
        {kBody,  "1) Hilight the directory that you want to add to and    "},
        {kBody,  "   press N.                                             "},
        {kBody,  "2) Enter a valid DOS filename at the prompt and press   "},
        {kBody,  "   ENTER.                                               "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "                  Creating  New  Files                  "},
        {kBody,  "1) While the files are active press N.                  "},
        {kBody,  "2) Enter a valid DOS filename at the prompt and press   "},
        {kBody,  "   ENTER.                                               "},
        {kBody,  "3) You will then be in the editor so you can enter data "},
        {kBody,  "   into the newly created file.                         "},
        {kBody,  "                                                        "},
    }},
    // Page 7: Disk Space, File Filter.
    {{
        {kTitle, "             Checking Available Disk Space              "},
        {kBody,  "1) Press S.                                             "},
        {kBody,  "2) Select the drive to check and press ENTER.           "},
        {kBody,  "3) The information will pop up on the screen.           "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "              Changing  the  File  Filter               "},
        {kBody,  "1) Press F.                                             "},
        {kBody,  "2) Enter a new file filter at the prompt.               "},
        {kBody,  "   Examples:  *.*   - all files.                        "},
        {kBody,  "              *.EXE - all files with a .EXE extension.  "},
        {kBody,  "              A*.*  - all files begining with letter A. "},
        {kBody,  "                                                        "},
    }},
    // Page 8: Printing, DOS Commands.
    {{
        {kTitle, "                        Printing                        "},
        {kBody,  "1) Press P.                                             "},
        {kBody,  "2) Select Directory listing, Directory Tree, or (if the "},
        {kBody,  "   files are active) Hilighted File and press ENTER.    "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "                Executing DOS Commands                  "},
        {kBody,  "1) Press O.                                             "},
        {kBody,  "2) At the prompt type in the DOS command you want to    "},
        {kBody,  "   execute and press ENTER.                             "},
        {kBody,  "3) After the command has finished you will be returned  "},
        {kBody,  "   to SHELFWISE.                                        "},
        {kBody,  "NOTE: The currently hilighted directory will be used.   "},
    }},
    // Page 9: Quiting, Help.
    {{
        {kTitle, "                  Quiting SHELFWISE                     "},
        {kBody,  "1) Press ESC at the main screen to return to GATEROOM.  "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "                        Help                            "},
        {kBody,  "1) Press F1 to pop up this help file.                   "},
        {kBody,  "2) Press ESC to return to SHELFWISE.                    "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
    }},
    // Page 10: Locating.
    {{
        {kTitle, "                 Locating  Directories                  "},
        {kBody,  "1) While the directories are active press L or F2.      "},
        {kBody,  "2) Enter a full or partial name at the prompt. Any      "},
        {kBody,  "   matches will be shown at the top of the prompt box.  "},
        {kBody,  "3) Select Continue Search or Switch to Directory.       "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "                    Locating  Files                     "},
        {kBody,  "1) While the files are active press L or F2.            "},
        {kBody,  "2) Enter a full or partial name at the prompt. Any      "},
        {kBody,  "   matches will be shown at the top of the prompt box.  "},
        {kBody,  "3) Select Continue Search or Switch to File.            "},
        {kBody,  "                                                        "},
        {kBody,  "NOTE: Locate searches the entire drive.                 "},
    }},
    // Page 11: Attributes.
    {{
        {kTitle, "            Changing  Directory  Attributes             "},
        {kBody,  "1) Hilight the directory that you want to change and    "},
        {kBody,  "   press A or F3.                                       "},
        {kBody,  "2) Press space to toggle the appropriate attributes and "},
        {kBody,  "   press ENTER when done or ESC to abort.               "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "               Changing  File  Attributes               "},
        {kBody,  "1) Hilight or tag the file(s) you want to change and    "},
        {kBody,  "   press A or F3.                                       "},
        {kBody,  "2) Select tagged or hilighted and press ENTER.          "},
        {kBody,  "3) Press space to toggle the appropriate attributes and "},
        {kBody,  "   press ENTER when done or ESC to abort.               "},
        {kBody,  "                                                        "},
    }},
    // Page 12: Change Drives, Sort Order.
    {{
        {kTitle, "              Changing to a different Drive             "},
        {kBody,  "1) Press F4.                                            "},
        {kBody,  "2) Hilight the drive to change to and press ENTER.      "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kTitle, "                     File sort order                    "},
        {kBody,  "1) Press F5.                                            "},
        {kBody,  "2) Hilight the desired order and press ENTER.           "},
        {kBody,  "3) Hilight Ascending or Descending and press ENTER.     "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
        {kBody,  "                                                        "},
    }},
    // Page 13: Viewing Files, Editing Files, Special Keys.
    {{
        {kTitle, "              Editing or Viewing Files                  "},
        {kBody,  "1) While the files are active hilight the file you want "},
        {kBody,  "   to use and press V (or F6) to view it or E (or F7)   "},
        {kBody,  "   to edit it.                                          "},
        {kBody,  "                                                        "},
        {kTitle, "                   Special Keys                         "},
        {kBody,  " Ctrl+ C     - Toggles key click on/off                 "},
        {kBody,  " Ctrl+ S     - Toggles the sound on/off                 "},
        {kBody,  " Ctrl+ Enter - Executes the hilighted file provided it  "},
        {kBody,  "               has an extension of EXE, COM or BAT.     "},
        {kBody,  " Alt+  A-Z   - Pressing Alt+ A thru Z will move the     "},
        {kBody,  "               hilight bar to the next matching name    "},
        {kBody,  "               beginning with the letter you pushed.    "},
        {kBody,  "                                                        "},
    }},
    // Page 14: Tagging Files.
    {{
        {kTitle, "                     Tagging  Files                     "},
        {kBody,  "1) While the files are active hilight the file you want "},
        {kBody,  "   to tag and press the SPACEBAR. An arrow will be      "},
        {kBody,  "   placed in front of the file name and the hilight bar "},
        {kBody,  "   will be moved down to the next file.                 "},
        {kBody,  "NOTE:  You cannot tag directories.                      "},
        {kBody,  "                                                        "},
        {kBody,  "2) If you want to tag all or several files press T or F8"},
        {kBody,  "   You can then select:                                 "},
        {kBody,  " All       - Tags all files.                            "},
        {kBody,  " Untag all - Untags all files.                          "},
        {kBody,  " Invert    - Untags tagged files & tags untagged files. "},
        {kBody,  " by Filter - Enter in a file mask such as *.BAK which.  "},
        {kBody,  "             would mark all files with a .BAK extension."},
    }},
}};
// clang-format on

constexpr bool AllLinesFull() {
  // Runs while the program is being compiled, so it costs nothing when the help opens. That needs
  // the table to stay constexpr and to stand above this function. It checks the width of the lines
  // and says nothing of their order, their kinds or the topics that lead to them.
  for (const HelpPage& page : kPages) {
    // Blank lines are measured like the others, so a blank row has to be written as a full line of
    // blanks. An empty text has size 0 and would fail, and on the screen it would leave the old
    // page's row standing.
    for (const HelpLine& line : page) {
      // The size counts characters after the escapes are read: \"C\" is three characters here but
      // five in the source, so a line with one quoted letter rightly ends two source columns
      // further out than its neighbours. The test is for equality, so a text too long fails as
      // well as one too short. At 56 characters from column 23 a line ends at column 78; one more
      // would run onto column 79, the right edge of the help frame.
      if (line.text.size() != kHelpLineWidth) return false;
    }
  }
  // Reached only when all 14 lines of all 14 pages, 196 in number, have the full width; the first
  // line that differs has already ended the walk.
  return true;
}
// A text edited without making up its blanks stops the build here instead of leaving scraps of
// another page on the screen. The message does not tell which line is at fault, so look first at
// the texts changed last. A new page width means padding every text again, and also fitting the
// page column and the frame in help.cpp, which hold their own numbers.
static_assert(AllLinesFull(), "every help line fills the page's width");

}  // namespace

// Pages count from 1, as the topics of the help list number them, and several topics may share a
// page: Disk Space and File Filter both lead to page 7, where each has its own title. The result
// refers straight into the constant table, so it stays valid for the whole run and the caller has
// nothing to free. The caller gives each line the next screen row, so the order of the lines in
// the table is their order on the screen.
const HelpPage& HelpPageOf(int page) {
  // The page is brought into range before 1 is taken off, because a negative number cast to size_t
  // would become a huge index. Page 7 gives index 6; page 0 or less gives index 0, the Conventions
  // page; page 15 or more gives index 13, the Tagging page. A wrong page number in a topic
  // therefore shows a wrong page and raises no error. std::clamp takes its three arguments as one
  // type, so the page count has to stay an int like the parameter.
  return kPages[static_cast<size_t>(std::clamp(page, 1, kHelpPageCount) - 1)];
}

}  // namespace shelfwise
