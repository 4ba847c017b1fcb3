// The addresses the mail commands hand to sendmail, checked before any
// part is split or sent: an address is one word of printable characters
// that does not look like an option.
#pragma once

#include <optional>
#include <string>

namespace dovetrax {

// The reason an address is refused, in one line; nothing when it is fine.
std::optional<std::string> AddressFault(const std::string& address);

// The address as it may be shown on one line: control characters as \n,
// \r, \t or \xNN.
std::string ShownAddress(const std::string& address);

}  // namespace dovetrax
