// Deletion of an ordinary file by its DOS name, at once or with its blocks
// given back in the background.
#pragma once

#include "text/short_text.h"

namespace dovetrax {

// Deletes the file the name resolves to; true when it is gone.
bool DeleteFile(const ShortText& name);
// The same deletion for a large file: the name is gone when this returns,
// and the file's blocks are given back on a helper thread, so the caller
// waits only for the name. A link is removed, never what it points to.
bool DeleteFileInBackground(const ShortText& name);

}  // namespace dovetrax
