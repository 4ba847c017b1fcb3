// HTML read as the text a reader sees (tags dropped, blocks ending lines,
// entities decoded, blanks run together as a browser shows them), by the
// mail module (mime_calls.h; its reader is mime/html_text.h).
#pragma once

#include <string_view>

namespace dovetrax {

// The HTML in the file open as `in` (from its offset) as text to `out`;
// false when reading or writing failed, or the mail module cannot be had
// (mime_module.h).
bool WriteHtmlAsText(int in, std::string_view charset, int out);

}  // namespace dovetrax
