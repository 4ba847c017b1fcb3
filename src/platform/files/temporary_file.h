// Files a program keeps only while it works: made without a name in the
// current directory (O_TMPFILE) where the file system allows it, else under
// a fresh hidden name that nothing else can have taken. The job's scratch
// files (scratch_file.h) and vek's output (vek/file_io.h) are both made here.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace dovetrax {

// An unnamed file in the current directory, open for reading and writing;
// -1 with errno set when none is made.
int OpenUnnamedFile(mode_t mode);

// True for the errors of a file system (or kernel) that has no unnamed
// files, where a named temporary stands in.
bool NoUnnamedFiles(int error);

// A new file "./.PREFIX-<12 hex digits>.tmp", created exclusively and never
// through a link, open for reading and writing; its name in `name`. `arm`,
// when given, is called with each name before the file is made under it and
// `disarm` after a name that could not be taken, so that a signal handler
// can remove the file at any moment. -1 with errno set when none is made.
int CreateNamedTemporary(std::string_view prefix, mode_t mode, std::string& name,
                         void (*arm)(const std::string&) = nullptr, void (*disarm)() = nullptr);

}  // namespace dovetrax
