// A text file handed to vek by the program that starts it. Where the
// environment names one (DOVETRAX_TEXT_FILE, a path that opens an unnamed,
// empty regular file in the current directory, such as /proc/PID/fd/N of
// the starting program), vek writes the text it encodes into that file in
// place of one it makes itself, and places it under NAME.VEK as it would
// its own. The starting program, which holds the file open, can then read
// the text while it is written. Anything else under the name is ignored.
#pragma once

namespace dovetrax::vek {

inline constexpr char kTextFileVariable[] = "DOVETRAX_TEXT_FILE";

}  // namespace dovetrax::vek
