#include "platform/files/folded_names.h"

#include <dirent.h>

#include "text/ascii_case.h"

namespace dovetrax {

bool FoldedNames::Read(const std::string& directory, std::unordered_set<std::string>* exact) {
  names_.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    Add(name);
    if (exact != nullptr) exact->emplace(name);
  }
  ::closedir(dir);
  return true;
}

void FoldedNames::Add(std::string_view name) {
  auto [slot, added] = names_.try_emplace(AsciiLowered(name), name);
  if (!added && name < std::string_view(slot->second)) slot->second = std::string(name);
}

const std::string* FoldedNames::Find(std::string_view name) const {
  const auto found = names_.find(AsciiLowered(name));
  return found == names_.end() ? nullptr : &found->second;
}

}  // namespace dovetrax
