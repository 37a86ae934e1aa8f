// Stands in for the launcher until it is built: starts nothing.
#include "shelfwise/commands/launcher.h"

namespace shelfwise {

void LaunchProgram(ShelfState& /*s*/, char /*program_key*/, const std::string& /*file_name*/) {}

}  // namespace shelfwise
