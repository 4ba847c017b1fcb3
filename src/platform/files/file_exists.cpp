// Existence and size of ordinary files by their DOS names.
#include "platform/files/file_exists.h"

#include "platform/files/file_search.h"

namespace dovetrax {

bool FileExists(const ShortText& name) { return FindFirstFile(name.view()).has_value(); }

std::optional<std::uint64_t> FindFileSize(const ShortText& name) {
  if (std::optional<FoundFile> found = FindFirstFile(name.view())) return found->size;
  return std::nullopt;
}

}  // namespace dovetrax
