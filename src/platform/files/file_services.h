// The DOS file services the program uses besides the text files: the
// directory search for an ordinary file, deletion, directory listing for the
// picker, and the free space of the current drive and of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/short_text.h"

namespace dovetrax {

// Directory search with attribute 32: true when the name (which may carry a
// directory, and wildcards in its last component) matches at least one
// regular file, or a link to one. Directories, devices, pipes and sockets do
// not count; neither do hidden files (names beginning with a dot).
bool FileExists(const ShortText& name);

// Size in bytes of the first regular file that the name matches.
std::optional<std::uint64_t> FindFileSize(const ShortText& name);

// Deletes the file the name resolves to; true when it is gone.
bool DeleteFile(const ShortText& name);

struct DirectoryEntry {
  std::string name;
  bool directory = false;
  std::uint64_t size = 0;
};
// The subdirectories (".." included, "." not) and the regular files that
// match the mask, directories first, each group in name order. Hidden
// entries are left out. Empty when the directory cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& path, std::string_view mask);

// Free space for the user on the current directory's file system, and the
// system's available memory, in kilobytes; 0 when unknown.
std::int64_t FreeDiskKilobytes();
std::int64_t FreeMemoryKilobytes();

}  // namespace dovetrax
