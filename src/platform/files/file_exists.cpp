// Existence, size and deletion of ordinary files by their DOS names.
#include <cerrno>
#include <unistd.h>

#include "platform/files/dos_names.h"
#include "platform/files/file_search.h"
#include "platform/files/file_services.h"

namespace dovetrax {

bool FileExists(const ShortText& name) { return FindFirstFile(name.view()).has_value(); }

std::optional<std::uint64_t> FindFileSize(const ShortText& name) {
  if (std::optional<FoundFile> found = FindFirstFile(name.view())) return found->size;
  return std::nullopt;
}

// A name that names nothing counts as gone; a directory is never removed.
bool DeleteFile(const ShortText& name) {
  if (name.empty()) return false;
  const std::string path = ResolveName(name.view());
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace dovetrax
