// mkdir and rmdir for the archive's folder; see new_folder.h.
#include "platform/files/new_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/dos_names.h"

namespace dovetrax {

FolderMade MakeNewFolder(const ShortText& name) {
  const std::string path = ResolveName(name.view());
  struct stat info {};
  // lstat sees the link itself, so even a link that leads nowhere counts as taken.
  if (::lstat(path.c_str(), &info) == 0) return FolderMade::kTaken;
  if (::mkdir(path.c_str(), 0777) == 0) {
    NoteCreated(path);
    return FolderMade::kMade;
  }
  // EEXIST here means that something took the name after the lstat above.
  return errno == EEXIST ? FolderMade::kTaken : FolderMade::kFailed;
}

// rmdir refuses a folder that still holds anything, so no contents are lost.
bool RemoveEmptyFolder(const ShortText& name) { return ::rmdir(ResolveName(name.view()).c_str()) == 0; }

}  // namespace dovetrax
