// The one thing vek does: given a file name, decode the file when it is a
// VEK 2.0 text and encode it otherwise.
#pragma once

#include <string>

#include "vek/outcome.h"

namespace dovetrax::vek {

Outcome ConvertFile(const std::string& path);

// Checks a VEK 2.0 text as decoding would, and writes nothing.
Outcome CheckFile(const std::string& path);

}  // namespace dovetrax::vek
