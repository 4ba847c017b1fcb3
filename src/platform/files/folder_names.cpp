// One read of the current directory, and the lookups of ResolveName against
// what it found.
#include "platform/files/folder_names.h"

#include "platform/files/dos_names.h"

namespace dovetrax {

FolderNames::FolderNames() { read_ = folded_.Read("."); }

std::string FolderNames::Resolve(std::string_view name) const {
  const bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
  if (!read_ || !plain) return ResolveName(name);
  if (folded_.Contains(name)) return std::string(name);
  const std::optional<std::string_view> found = folded_.Find(name);
  return std::string(found ? *found : name);
}

}  // namespace dovetrax
