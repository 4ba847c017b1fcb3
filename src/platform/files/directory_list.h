// The directory listing behind the picker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dovetrax {

struct DirectoryEntry {
  std::string name;
  bool directory = false;
  std::uint64_t size = 0;
};
// The subdirectories (".." included, "." not) and the regular files that
// match the mask, directories first, each group in name order. Hidden
// entries are left out. Empty when the directory cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& path, std::string_view mask);

}  // namespace dovetrax
