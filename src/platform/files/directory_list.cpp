// The directory listing behind the directory picker.
#include "platform/files/directory_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/files/dos_names.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

// Name order for a person reading the list: letter case aside first, bytes
// to break ties, so that the order is the same on every run. ".." leads.
bool ListedBefore(const DirectoryEntry& a, const DirectoryEntry& b) {
  if (a.directory != b.directory) return a.directory;
  // Two entries both named ".." must compare false, since std::sort needs a strict order.
  if (a.name == ".." || b.name == "..") return a.name == ".." && b.name != "..";
  const bool less_folded = std::lexicographical_compare(
      a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
      [](char x, char y) {
        // Compared as unsigned, so that bytes from 128 up sort after ASCII even where char is
        // signed.
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
      });
  if (less_folded) return true;
  // "README" and "readme" fold to the same name; by bytes the capitals come first.
  if (SameNameIgnoringCase(a.name, b.name)) return a.name < b.name;
  return false;
}

// The leading dot that marks a hidden name also drops "." itself.
bool Listed(std::string_view name) { return name == ".." || (!name.empty() && name[0] != '.'); }

}  // namespace

std::vector<DirectoryEntry> ListDirectory(const std::string& path, std::string_view mask) {
  const std::string directory = path.empty() ? std::string(".") : ResolveName(path);
  std::vector<DirectoryEntry> entries;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return entries;
  const std::string prefix = directory.back() == '/' ? directory : directory + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!Listed(name)) continue;
    struct stat info;
    // stat follows symbolic links, so a link to a directory is listed as a directory, and a
    // dangling link fails here and is skipped.
    if (::stat((prefix + entry->d_name).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      entries.push_back(DirectoryEntry{std::string(name), true, 0});
    } else if (S_ISREG(info.st_mode) && MatchesMask(name, mask)) {
      // The mask is put to files alone; directories are listed whatever it says, so the picker can
      // still move through them.
      entries.push_back(DirectoryEntry{std::string(name), false, static_cast<std::uint64_t>(info.st_size)});
    }
  }
  ::closedir(dir);
  // readdir promises no order of its own.
  std::sort(entries.begin(), entries.end(), ListedBefore);
  return entries;
}

}  // namespace dovetrax
