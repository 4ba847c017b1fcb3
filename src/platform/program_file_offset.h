// How far a running program has read a file: the offset of the descriptor
// it holds open on that file, as the system shows it in /proc. The command
// line draws a converter's progress from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dovetrax {

// The offset of the first descriptor of process `pid` open on the file at
// `path`; nothing when it holds none (yet, or any more).
std::optional<std::uint64_t> ProgramFileOffset(int pid, const std::string& path);

}  // namespace dovetrax
