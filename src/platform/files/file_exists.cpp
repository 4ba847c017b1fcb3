// Existence and size of ordinary files by their DOS names.
#include "platform/files/file_exists.h"

#include <sys/stat.h>

#include "platform/files/file_search.h"

namespace dovetrax {

bool FileExists(const ShortText& name) { return FindFirstFile(name.view()).has_value(); }

NameLook LookAtName(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return NameLook::kOther;
  if (S_ISDIR(info.st_mode)) return NameLook::kFolder;
  // A file literally named a*.txt gives kOther even though stat finds it, because FindFirstFile
  // would treat that name as a mask over the whole directory.
  return S_ISREG(info.st_mode) && SearchedAsGiven(path) ? NameLook::kFile : NameLook::kOther;
}

std::optional<std::uint64_t> FindFileSize(const ShortText& name) {
  if (std::optional<FoundFile> found = FindFirstFile(name.view())) return found->size;
  return std::nullopt;
}

}  // namespace dovetrax
