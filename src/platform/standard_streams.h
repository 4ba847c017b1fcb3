// Whether this program's standard streams are terminals: the full-screen
// program needs its input and output on one, the command line draws its
// progress bar only when standard error is one.
#pragma once

namespace dovetrax {

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace dovetrax
