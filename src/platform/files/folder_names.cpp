// One read of the current directory, and the lookups of ResolveName against
// what it found.
#include "platform/files/folder_names.h"

#include <dirent.h>

#include "platform/files/dos_names.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

std::string Folded(std::string_view text) { return dovetrax::AsciiLowered(text); }

}  // namespace

FolderNames::FolderNames() {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    exact_.emplace(name);
    auto [slot, added] = folded_.try_emplace(Folded(name), name);
    if (!added && name < std::string_view(slot->second)) slot->second = std::string(name);
  }
  ::closedir(dir);
  read_ = true;
}

std::string FolderNames::Resolve(std::string_view name) const {
  const bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
  if (!read_ || !plain) return ResolveName(name);
  std::string given(name);
  if (exact_.contains(given)) return given;
  const auto found = folded_.find(Folded(name));
  return found == folded_.end() ? given : found->second;
}

}  // namespace dovetrax
