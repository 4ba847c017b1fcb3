// This program's standard streams: whether they are terminals (the
// full-screen program needs its input and output on one, the command line
// draws its progress bar only when standard error is one), and descriptors
// 0 to 2 made sure of at start.
#pragma once

namespace dovetrax {

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later (a NAME.VEK, a part file) takes its
// number and receives what is meant for a standard stream.
void OpenClosedStandardStreams();

}  // namespace dovetrax
