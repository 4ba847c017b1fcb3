// The directory search for ordinary files.
#include "platform/files/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/files/dos_names.h"

namespace dovetrax {

namespace {

bool HasWildcard(std::string_view component) {
  return component.find_first_of("*?") != std::string_view::npos;
}

std::optional<FoundFile> RegularFileAt(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FoundFile{path, static_cast<std::uint64_t>(info.st_size)};
}

// The name as given first: what is there under it is what it resolves to.
std::optional<FoundFile> RegularFileNamed(std::string_view name) {
  if (TriedAsGiven(name)) {
    const std::string path(name);
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
      // Something other than a regular file under this exact name ends the lookup, since
      // ResolveName returns an existing name unchanged and would lead back to it.
      if (!S_ISREG(info.st_mode)) return std::nullopt;
      return FoundFile{path, static_cast<std::uint64_t>(info.st_size)};
    }
  }
  return RegularFileAt(ResolveName(name));
}

// An empty directory stands for the current one and adds no prefix, so the path found for "*.txt"
// is "a.txt", not "./a.txt".
std::string JoinPath(const std::string& directory, std::string_view entry) {
  if (directory.empty()) return std::string(entry);
  if (directory.back() == '/') return directory + std::string(entry);
  return directory + "/" + std::string(entry);
}

std::optional<FoundFile> SearchDirectory(const std::string& directory, std::string_view mask) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<FoundFile> best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entry_name(entry->d_name);
    // The test for a leading dot also drops "." and "..".
    if (entry_name.empty() || entry_name[0] == '.' || !MatchesMask(entry_name, mask)) continue;
    const std::string path = JoinPath(directory, entry_name);
    // readdir promises no order, so the smallest path so far is kept. All candidates share one
    // directory prefix, so comparing paths compares names, and doing it before the stat spares a
    // call for entries that cannot win.
    if (best && path >= best->path) continue;
    if (std::optional<FoundFile> found = RegularFileAt(path)) best = std::move(found);
  }
  ::closedir(dir);
  return best;
}

std::string_view LastComponent(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

}  // namespace

bool SearchedAsGiven(std::string_view name) {
  const std::string_view last = LastComponent(name);
  return TriedAsGiven(name) && !last.empty() && last[0] != '.' && !HasWildcard(last);
}

std::optional<FoundFile> FindFirstFile(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  const std::string_view last = LastComponent(name);
  // An empty last component means an empty name or one ending in a separator, such as "dir/"; the
  // dot test covers "." and ".." too.
  if (last.empty() || last[0] == '.') return std::nullopt;
  if (!HasWildcard(last)) return RegularFileNamed(name);

  std::string directory;
  if (separator != std::string_view::npos) {
    directory = separator == 0 ? std::string("/") : ResolveName(name.substr(0, separator));
  }
  return SearchDirectory(directory, last);
}

}  // namespace dovetrax
