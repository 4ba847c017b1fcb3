// A GMime stream that gathers what is written to it into blocks of
// 256 KiB and writes each block whole to a descriptor (a pipe or a file).
// The parser's walk writes the texts of a message in pieces of a few
// kilobytes; without the blocks each piece would be a write of its own.
// Flushing writes out the block begun; the descriptor is never closed here.
#pragma once

#include <gmime/gmime.h>

namespace dovetrax {

GMimeStream* NewBlockOutputStream(int fd);

}  // namespace dovetrax
