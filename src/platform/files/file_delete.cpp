#include "platform/files/file_delete.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/dos_names.h"

namespace dovetrax {

// A name that names nothing counts as gone; a directory is never removed.
bool DeleteFile(const ShortText& name) {
  if (name.empty()) return false;
  const std::string path = ResolveName(name.view());
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace dovetrax
