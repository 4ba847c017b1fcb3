// The folder of the built programs (dovetrax, vek): DOVETRAX_BIN when it is
// set, otherwise the build's own bin folder, so that a test program runs the
// same outside CTest.
#pragma once

#include <string>

namespace dovetrax::testing {

std::string ProgramFolder();

}  // namespace dovetrax::testing
