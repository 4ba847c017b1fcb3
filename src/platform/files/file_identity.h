// Whether two names stand for one file: by device and inode, links
// followed, whatever the spelling (letter case, a directory part, a link, a
// second hard link). The jobs use it to keep from writing over what they
// read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The file that the DOS name resolves to, links followed; nothing when the
// name names nothing.
std::optional<FileIdentity> IdentifyFile(const ShortText& name);

// The first entry of `directory` ("" for the current one; hidden names
// included) that `wanted` accepts by its name and that is the file
// `identity`, links followed; nothing when there is none.
std::optional<std::string> FindEntryOfFile(const std::string& directory, const FileIdentity& identity,
                                           const std::function<bool(std::string_view)>& wanted);

}  // namespace dovetrax
