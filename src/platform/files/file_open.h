// Opening files by their DOS names for the text and raw readers and the text
// writer. Shared by the file services only.
#pragma once

#include <string>

struct stat;

namespace dovetrax {

// A descriptor of the regular file that the name resolves to, open for
// reading; -1 when there is none. A pipe or device is refused without
// waiting for a writer.
// `info`, when given, is filled with what the open found (fstat).
int OpenRegularFileForReading(const std::string& name, struct stat* info = nullptr);

// A descriptor open with `access` (O_WRONLY or O_RDWR) and `extra_flags`
// (O_CREAT, O_TRUNC) on the file the name resolves to, or on a new file of
// the spelling given; -1 on failure, with errno saying why. Links are never
// followed: a link in the file's place (dangling or not) is refused with
// ELOOP, so that nothing is written or created where it points. Directories
// are refused, and a pipe without a reader fails at once instead of waiting
// for one.
int OpenFileForWriting(const std::string& name, int access, int extra_flags);

// A descriptor of the file at `path` (resolved already), created afresh
// for writing with one call: truncated when it exists, never through a
// link (ELOOP), a directory refused by the open itself, and a pipe without
// a reader failing at once; -1 on failure, with errno saying why.
int CreateResolvedForWriting(const std::string& path);

}  // namespace dovetrax
