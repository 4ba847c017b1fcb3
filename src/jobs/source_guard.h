// A job never writes over what it reads: the split refuses a source that is
// one of its own outputs, and the recover a text file that is one of its
// part files. Files are compared by device and inode, so that no spelling
// (letter case, a directory part, a link, a second hard link) hides them.
#pragma once

#include <optional>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

// True when `entry` is, in any letter case, the name of a part file of
// `name` (a name without directory): NAME.!1, NAME.!2, ...
bool IsPartFileName(std::string_view entry, std::string_view name);

// True when `entry` is, in any letter case, the name of a parity part
// file of `name`: NAME.!P1, NAME.!P2, ...
bool IsParityFileName(std::string_view entry, std::string_view name);

// True when the split's source is NAME.VEK, or a part file or parity part
// file of NAME (the block file NAME.BLK in block mode) in the current
// directory.
bool SplitWouldOverwriteSource(const ShortText& source, const ShortText& name, bool block_mode);

// The part file of `stem` (the given name before its extension, directory
// included) that the text file is, if any.
std::optional<ShortText> PartFileThatIs(const ShortText& text_file, const ShortText& stem);

}  // namespace dovetrax
