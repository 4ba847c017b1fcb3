// What an earlier split left under the names a split writes: the part
// files NAME.!k and NAME.!Pj of another file, which the command line does
// not replace unless told to, and those numbered past this split's own
// parts, which it removes once its own are written.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/files/folder_names.h"
#include "text/short_text.h"

namespace dovetrax {

// The part files that a split into N parts and M parity parts would
// replace or remove (NAME.!1 ... NAME.!N and those after them up to the
// first that is absent, the same for NAME.!Pj; `stem` is NAME) whose first
// part belongs to another file than `main_name`: its trailer, or a parity
// part's header, names another file, in any letter case. The data parts
// are looked at from number `first_part` on (those before it are the
// split's own already). `folder` is the current directory as read before
// the split wrote any of its parts: of thousands of part names, only those
// it holds are looked at on the disk.
std::vector<ShortText> PartsOfOtherFiles(const FolderNames& folder, const ShortText& stem, const ShortText& main_name,
                                         std::uint32_t parts, std::uint32_t parity_parts, std::uint32_t first_part = 1);

// Removes NAME.!k for k above `parts` and NAME.!Pj for j above
// `parity_parts`, each only when it holds a part (a header and a
// trailer, or a parity part's header and end line), up to the first number
// that is absent; a file there that holds no part stays. `folder`, when
// given, is the directory as read before the split wrote any part: a name
// it does not hold is not looked for on the disk.
void RemovePartsPast(const FolderNames* folder, const ShortText& stem, std::uint32_t parts,
                     std::uint32_t parity_parts);

// The message for PartsOfOtherFiles: the files named, as many as fit.
ShortText OtherFilesMessage(const std::vector<ShortText>& files);

}  // namespace dovetrax
