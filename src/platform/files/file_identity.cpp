// File identities by device and inode; see file_identity.h.
#include "platform/files/file_identity.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/files/dos_names.h"

namespace dovetrax {

namespace {

std::optional<FileIdentity> IdentityAt(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const ShortText& name) {
  if (name.empty()) return std::nullopt;
  if (TriedAsGiven(name.view())) {
    // A miss here is not final: the file may lie under another letter case, so control falls
    // through to the resolved name.
    if (std::optional<FileIdentity> found = IdentityAt(name.str())) return found;
  }
  return IdentityAt(ResolveName(name.view()));
}

std::optional<std::string> FindEntryOfFile(const std::string& directory, const FileIdentity& identity,
                                           const std::function<bool(std::string_view)>& wanted) {
  // Only the directory needs resolving, since readdir hands back each entry in its real spelling.
  const std::string resolved = directory.empty() ? std::string(".") : ResolveName(directory);
  DIR* listing = ::opendir(resolved.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    // The caller's test comes before IdentityAt, so entries it turns down cost no stat.
    if (!wanted(name)) continue;
    std::string path = resolved;
    if (path.back() != '/') path += '/';
    path += name;
    // IdentityAt is empty for a dangling link or an entry deleted since it was listed, and an
    // empty optional never equals an identity, so such entries are passed over.
    if (IdentityAt(path) == identity) {
      found = std::string(name);
      break;
    }
  }
  ::closedir(listing);
  return found;
}

}  // namespace dovetrax
