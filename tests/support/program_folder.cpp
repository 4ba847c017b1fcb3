/*
 * Asks the environment on each call, and an empty DOVETRAX_BIN counts as unset.
 */
#include "support/program_folder.h"

#include <cstdlib>

namespace dovetrax::testing {

std::string ProgramFolder() {
  const char* folder = std::getenv("DOVETRAX_BIN");
  return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string(DOVETRAX_DEFAULT_BIN);
}

}  // namespace dovetrax::testing
