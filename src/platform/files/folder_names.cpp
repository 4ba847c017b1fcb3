// One read of the current directory, and the lookups of ResolveName against
// what it found.
#include "platform/files/folder_names.h"

#include "platform/files/dos_names.h"

namespace dovetrax {

FolderNames::FolderNames() { read_ = folded_.Read("."); }

namespace {

bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

std::string FolderNames::Resolve(std::string_view name) const {
  if (!read_ || !PlainName(name)) return ResolveName(name);
  if (folded_.Contains(name)) return std::string(name);
  const std::optional<std::string_view> found = folded_.Find(name);
  return std::string(found ? *found : name);
}

bool FolderNames::MayHold(std::string_view name) const {
  return !read_ || !PlainName(name) || folded_.Find(name).has_value();
}

}  // namespace dovetrax
