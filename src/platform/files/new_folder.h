// A folder made new for what an archive holds, and taken away again when
// nothing went into it.
#pragma once

#include "text/short_text.h"

namespace dovetrax {

enum class FolderMade : unsigned char {
  kMade,
  kTaken,   // something of that name is there already, in any letter case
  kFailed,  // it cannot be made (no permission, no room)
};

// Makes the folder `name` (resolved as a DOS name: a folder or file of the
// same name in another letter case takes it too); never one that exists.
FolderMade MakeNewFolder(const ShortText& name);

// Removes the folder when it is empty; true when it is gone.
bool RemoveEmptyFolder(const ShortText& name);

}  // namespace dovetrax
