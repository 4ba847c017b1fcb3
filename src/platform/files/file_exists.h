// The directory search for an ordinary file by its DOS name: whether one
// is there, and its size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text/short_text.h"

namespace dovetrax {

// Directory search with attribute 32: true when the name (which may carry a
// directory, and wildcards in its last component) matches at least one
// regular file, or a link to one. Directories, devices, pipes and sockets do
// not count; neither do hidden files (names beginning with a dot).
bool FileExists(const ShortText& name);

// What one look at a name finds: a folder (or a link to one), a file that
// FileExists finds under the name as it stands, or neither (nothing there,
// another kind of file, or a name FileExists looks up by a search of its
// own: a wildcard, a hidden name, another letter case). The name is a path
// as typed, as for IsFolder.
enum class NameLook : std::uint8_t { kFolder, kFile, kOther };
NameLook LookAtName(const std::string& path);

// Size in bytes of the first regular file that the name matches.
std::optional<std::uint64_t> FindFileSize(const ShortText& name);

}  // namespace dovetrax
