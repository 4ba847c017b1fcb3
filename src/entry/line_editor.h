// The one-line editor of the dialog: appends typed characters at the
// console cursor in the current text attribute, knows only Backspace as an
// editing key, and ends on Enter or Esc.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "text/short_text.h"

namespace dovetrax {

// Status: 0 a text was entered, 1 Esc, 2 an empty (or blank) reply.
ShortText EditLine(Console& console, std::uint8_t limit, bool keep_spaces, std::int16_t& status);

}  // namespace dovetrax
