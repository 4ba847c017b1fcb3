// The directory search behind FileExists and FindFileSize: the first
// ordinary file that a name, with wildcards allowed in its last component,
// matches. Shared by the file services only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dovetrax {

struct FoundFile {
  std::string path;  // the POSIX name of the file found
  std::uint64_t size = 0;
};

// Regular files and links to them count; hidden names (a leading dot),
// directories, devices, pipes and sockets do not. Among several files that
// a wildcard matches, the first in byte order is found.
std::optional<FoundFile> FindFirstFile(std::string_view name);

// Whether FindFirstFile takes the name as it stands, when a file is there
// under it: no wildcard, no hidden last component, nothing for ResolveName
// to change.
bool SearchedAsGiven(std::string_view name);

}  // namespace dovetrax
