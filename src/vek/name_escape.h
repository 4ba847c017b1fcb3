// How a file name is recorded in a VEK header: bytes from '!' to '~' stand
// for themselves, except '%'; every other byte (blank, control character,
// '%', anything above 126) becomes '%' and two upper-case hex digits. The
// recorded name therefore holds no blank and survives any 7-bit channel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovetrax::vek {

std::string EscapeName(std::string_view name);

// The bytes back; nullopt for a '%' without two hex digits after it.
std::optional<std::string> UnescapeName(std::string_view escaped);

// A name fit to quote in a message: the name as it is where it is
// printable UTF-8; each control byte (C0, DEL, and the bytes of a C1
// control) and each byte of invalid UTF-8 as '%' and two hex digits, so
// that no control character or escape sequence reaches the terminal.
std::string PrintableName(std::string_view name);

}  // namespace dovetrax::vek
