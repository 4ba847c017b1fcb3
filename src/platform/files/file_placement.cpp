/*
 * Makes folder chains and temporary work folders, and gives a finished file a final name that was
 * free. Placing flushes the file's data first, then takes the name by hard link or non-replacing
 * rename, then flushes the folder, so the name is not put there ahead of the contents. A linked
 * file keeps its old name until the folder flush has succeeded.
 */
#include "platform/files/file_placement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files/folder_paths.h"

namespace dovetrax {

namespace {

bool Flush(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

// A name can be numbered this many times before placing gives up.
constexpr unsigned kMostNumbers = 10000;

}  // namespace

bool MakeFolders(const std::string& path) {
  // The search starts at 1 so that the leading slash of an absolute path is not taken for a folder
  // with an empty name: "/a/b/c" makes "/a" and "/a/b" here, and the whole path below.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (::mkdir(path.substr(0, slash).c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  // mkdir also reports EEXIST when an ordinary file has the name, so the end result is checked.
  if (IsFolder(path)) return true;
  errno = ENOTDIR;
  return false;
}

std::string MakeWorkFolder(const std::string& parent) {
  std::string pattern = PathFrom(parent, ".dovetrax-XXXXXX");
  if (parent.empty() || ::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void RemoveWorkFolder(const std::string& path) {
  if (const std::optional<std::vector<std::string>> files = FilesInFolder(path)) {
    for (const std::string& file : *files) ::unlink(file.c_str());
  }
  ::rmdir(path.c_str());
}

std::string NumberedName(const std::string& name, unsigned number) {
  const std::string mark = " (" + std::to_string(number) + ")";
  const std::size_t dot = name.rfind('.');
  // ".profile" with 2 becomes ".profile (2)", and "a.tar.gz" becomes "a.tar (2).gz".
  if (dot == std::string::npos || dot == 0) return name + mark;
  return name.substr(0, dot) + mark + name.substr(dot);
}

std::optional<std::string> PlaceFile(const std::string& from, const std::string& folder, const std::string& name) {
  if (!Flush(from, O_RDONLY)) return std::nullopt;
  for (unsigned number = 1; number <= kMostNumbers; ++number) {
    const std::string path = PathFrom(folder, number == 1 ? name : NumberedName(name, number));
    // A link never replaces a name; where the file system has no links, a
    // rename that never replaces does the same.
    bool linked = ::link(from.c_str(), path.c_str()) == 0;
    bool renamed = false;
    if (!linked && errno != EEXIST) {
      renamed = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    }
    if (!linked && !renamed) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    if (!Flush(folder, O_RDONLY | O_DIRECTORY)) {
      const int saved = errno;
      // The unlink may overwrite errno, so the flush's error is saved around it.
      if (linked) ::unlink(path.c_str());
      errno = saved;
      return std::nullopt;
    }
    if (linked) ::unlink(from.c_str());
    return path;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace dovetrax
