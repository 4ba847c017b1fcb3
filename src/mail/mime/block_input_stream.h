// A GMime stream that reads a file in blocks of 256 KiB (64 KiB for the
// pieces of it the parser cuts out, a part's content) and serves the
// parser's small reads from the block in hand: the parser reads a few
// kilobytes at a time, each a seek and a read of its own on a plain
// descriptor stream. Reads go by offset, so a piece and the whole read the
// one descriptor side by side; the descriptor is never closed here.
#pragma once

#include <gmime/gmime.h>

namespace dovetrax {

// The file open as `fd`, from its current offset to its end.
GMimeStream* NewBlockInputStream(int fd);

}  // namespace dovetrax
