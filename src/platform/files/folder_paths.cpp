/*
 * Wraps the system calls for folders in free functions that report failure by their result: false,
 * an empty string or nullopt. They keep no state of their own, but share the process's current
 * folder. ChangeFolder moves it, and with it what CurrentFolder returns and where relative paths
 * lead.
 */
#include "platform/files/folder_paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace dovetrax {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::vector<std::string>> FilesInFolder(const std::string& path) {
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (entry->d_name[0] == '.') continue;
    names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  const std::string prefix = path.ends_with('/') ? path : path + "/";
  std::vector<std::string> files;
  for (const std::string& name : names) {
    struct stat info {};
    const std::string file = prefix + name;
    // stat follows links, so a link to a regular file is kept; a dangling link, or a name removed
    // since it was listed, is left out.
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) files.push_back(file);
  }
  return files;
}

std::string CurrentFolder() {
  // getcwd fails when the path and its terminator need more than 4096 bytes, and the result is
  // then empty.
  std::string path(4096, '\0');
  if (::getcwd(path.data(), path.size()) == nullptr) return {};
  path.resize(path.find('\0'));
  return path;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  return {};
}

bool ChangeFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string PathFrom(const std::string& folder, const std::string& path) {
  // An empty folder adds no slash, which would turn a relative path into one from the root.
  if (path.starts_with('/') || folder.empty()) return path;
  return folder.ends_with('/') ? folder + path : folder + "/" + path;
}

}  // namespace dovetrax
