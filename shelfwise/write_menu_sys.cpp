// Writes the default Menu.sys to the file named, for the build's menu directory.
#include <cstdio>
#include <string>

#include "shelfwise/state/default_menu_sys.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_menu_sys FILE\n");
    return 2;
  }
  const std::string text = shelfwise::DefaultMenuSys();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
