// Descriptors for the readers that work below the text files: a part file
// opened for a library that reads it itself, and scratch files, unnamed
// files in the current directory that a job keeps data in while it runs
// (they take disk, not memory, and vanish when closed or when the program
// ends in any way).
#pragma once

#include <cstdint>

#include "text/short_text.h"

namespace dovetrax {

// A descriptor of the regular file the name resolves to, open for reading;
// -1 when there is none.
int OpenReadDescriptor(const ShortText& name);

// A new scratch file open for reading and writing; -1 when none can be made.
int CreateScratchFile();

// Puts the file offset back at the start; false on an error.
bool RewindDescriptor(int fd);
// Puts the file offset at `offset`; false on an error.
bool PositionDescriptor(int fd, std::uint64_t offset);

// A second descriptor of the same open file (they share the offset); -1
// when none can be had.
int DuplicateDescriptor(int fd);

void CloseDescriptor(int fd);

}  // namespace dovetrax
