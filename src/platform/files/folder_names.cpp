// One read of the current directory, and the lookups of ResolveName against
// what it found.
#include "platform/files/folder_names.h"

#include "platform/files/dos_names.h"

namespace dovetrax {

FolderNames::FolderNames() { read_ = folded_.Read(".", &exact_); }

std::string FolderNames::Resolve(std::string_view name) const {
  const bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
  if (!read_ || !plain) return ResolveName(name);
  std::string given(name);
  if (exact_.contains(given)) return given;
  const std::string* found = folded_.Find(name);
  return found == nullptr ? given : *found;
}

}  // namespace dovetrax
