// Control characters in names: C0 (0 to 31), DEL (127) and, in UTF-8, the
// C1 range (U+0080 to U+009F). A name that holds one cannot stand on a
// line of a part file (a line end or an escape sequence in a trailer).
#pragma once

#include <string_view>

namespace dovetrax {

bool HoldsControlCharacter(std::string_view text);

}  // namespace dovetrax
