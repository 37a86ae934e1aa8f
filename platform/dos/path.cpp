#include "platform/dos/path.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string DosPath::ToString() const {
  std::string out{drive, ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  return out;
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("?*") != std::string_view::npos;
}

// Overlong parts are cut, not refused: "longfilename.text" gives LONGFILE.TEX. Characters past the
// cut are still checked. A second dot or an empty base, as in ".txt", fails, while "foo." gives
// FOO.
DosError NormalizeComponent(std::string_view raw, bool allow_wildcards, std::string& out) {
  out.clear();
  std::string base;
  std::string ext;
  bool in_ext = false;
  for (char c : raw) {
    char up = DosUpper(c);
    if (up == '.') {
      if (in_ext) return DosError::kPathNotFound;
      in_ext = true;
      continue;
    }
    bool wild = up == '?' || up == '*';
    if (wild ? !allow_wildcards : !IsDosNameChar(up)) return DosError::kPathNotFound;
    std::string& part = in_ext ? ext : base;
    if (part.size() < (in_ext ? 3u : 8u)) part += up;
  }
  if (base.empty()) return DosError::kPathNotFound;
  out = ext.empty() ? base : base + "." + ext;
  return DosError::kNone;
}

// `out` is written only on success.
DosError NormalizeDosPath(std::string_view text, const CurrentDirectories& current,
                          std::string_view mapped, bool allow_wildcards, DosPath& out) {
  char drive = current.drive;
  if (text.size() >= 2 && text[1] == ':') {
    drive = DosUpper(text[0]);
    if (drive < 'A' || drive > 'Z' || mapped.find(drive) == std::string_view::npos) {
      return DosError::kInvalidDrive;
    }
    text.remove_prefix(2);
  }
  DosPath path;
  path.drive = drive;
  // "C:FOO" and a bare "C:" start from the current directory of C, "C:\FOO" from its root.
  if (text.empty() || !IsSeparator(text.front())) path.parts = current.Of(drive);

  std::vector<std::string_view> raw;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    // Empty pieces are skipped, so doubled and trailing separators have no effect.
    if (end > start) raw.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    std::string_view c = raw[i];
    if (c == ".") continue;
    if (c == "..") {
      if (path.parts.empty()) return DosError::kPathNotFound;
      path.parts.pop_back();
      continue;
    }
    std::string name;
    bool last = i + 1 == raw.size();
    // Wildcards pass only in the last component; "*.TXT\." is refused because "." comes last.
    if (DosError err = NormalizeComponent(c, allow_wildcards && last, name); Failed(err)) {
      return err;
    }
    path.parts.push_back(std::move(name));
  }
  out = std::move(path);
  return DosError::kNone;
}

void SplitLastComponent(std::string_view text, std::string_view& dir, std::string_view& last) {
  size_t sep = text.find_last_of("\\/");
  if (sep == std::string_view::npos) {
    sep = text.size() >= 2 && text[1] == ':' ? 1 : std::string_view::npos;
  }
  if (sep == std::string_view::npos) {
    dir = std::string_view();
    last = text;
    return;
  }
  // The separator or colon stays with `dir`, so "C:\FOO" gives "C:\" and not "C:", which would
  // mean the current directory.
  dir = text.substr(0, sep + 1);
  last = text.substr(sep + 1);
}

std::string WithBackslash(std::string_view dos_path) {
  std::string p(dos_path);
  if (p.empty() || p.back() != '\\') p += '\\';
  return p;
}

std::string WithoutBackslash(std::string_view dos_dir) {
  if (dos_dir.size() <= 3 || dos_dir.back() != '\\') return std::string(dos_dir);
  return std::string(dos_dir.substr(0, dos_dir.size() - 1));
}

namespace {

bool IsNameSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Where the final component starts.
size_t ComponentStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsNameSeparator(path[i - 1])) return i;
  }
  return 0;
}

// Where the extension (with its dot) starts: the last dot of the final
// component, or the end when it has none.
size_t ExtensionStart(std::string_view path) {
  const size_t start = ComponentStart(path);
  const size_t dot = path.rfind('.');
  return dot != std::string_view::npos && dot >= start ? dot : path.size();
}

}  // namespace

std::string DirPart(std::string_view path) {
  return std::string(path.substr(0, ComponentStart(path)));
}

std::string NamePart(std::string_view path) {
  const size_t start = ComponentStart(path);
  return std::string(path.substr(start, ExtensionStart(path) - start));
}

std::string ExtPart(std::string_view path) {
  // The extension with its dot is at most four characters.
  const std::string_view ext = path.substr(ExtensionStart(path)).substr(0, 4);
  if (ext.size() <= 1) return std::string(ext);  // "" stays "", "." stays "."
  return std::string(ext.substr(1));
}

std::string NameAndExt(std::string_view path) {
  std::string text = NamePart(path) + "." + ExtPart(path);
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string LastHostName(std::string_view host_path) {
  const size_t slash = host_path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? host_path : host_path.substr(slash + 1));
}

std::string HostDirectoryOf(std::string_view host_path) {
  std::string_view path = host_path;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string WorkingDirectory() {
  std::vector<char> buf(PATH_MAX);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

}  // namespace platform
