// Deletion of an ordinary file by its DOS name.
#pragma once

#include "text/short_text.h"

namespace dovetrax {

// Deletes the file the name resolves to; true when it is gone.
bool DeleteFile(const ShortText& name);

}  // namespace dovetrax
