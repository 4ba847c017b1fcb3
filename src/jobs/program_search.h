// Where an outside program is found: first the program folder (the folder
// that holds dovetrax, where its own vek is installed, so that a program of
// the same name elsewhere on PATH never stands in for it), then each PATH
// entry from left to right. The current directory is not searched: it holds
// what strangers sent, and a recovered archive can unpack a program there.
// In each directory the DOS name (VEK.COM) is tried first, in any letter
// case, then the name the program has on this system (vek).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/short_text.h"

namespace dovetrax {

// The name a DOS program has here: VEK.COM -> vek, PKUNZIP.EXE -> unzip,
// ARJ.EXE -> arj; empty for any other name.
std::string HostProgramName(const ShortText& dos_name);

// The directories searched, in order: the program folder, then PATH.
// `path` is the value of PATH (null when it is not set); it is split at ':'
// and empty entries are skipped. An empty program folder is left out.
std::vector<std::string> SearchDirectories(const char* path, const std::string& program_folder);

// True when the name is a regular file (or a link to one) with execute
// permission.
bool IsProgramFile(const std::string& path);

// The path of the first candidate that is a program, as the program folder
// or the PATH entry names it (always with a '/', so it
// is never looked up along PATH again).
std::optional<std::string> FindProgram(const ShortText& dos_name, const char* path,
                                       const std::string& program_folder);

}  // namespace dovetrax
