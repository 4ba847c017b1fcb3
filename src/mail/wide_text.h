// Text saved as UTF-16 or UTF-32 ("Unicode" to a Windows editor) read as
// the UTF-8 text it is, through the system's iconv, in fixed buffers.
#pragma once

#include "mail/text_forms.h"

namespace dovetrax {

// Writes the text of the file open as `in` (from its start, the byte order
// mark that `form` was told by included) to `out` as UTF-8; a code unit
// that is no character becomes '?'. False when reading or writing failed.
bool WriteWideAsUtf8(int in, TextForm form, int out);

}  // namespace dovetrax
