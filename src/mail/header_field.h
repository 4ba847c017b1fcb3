// The name of a header field as a line of a mail header starts it.
#pragma once

#include <cstddef>
#include <string_view>

namespace dovetrax {

// The field name of a header line ("Subject" of "Subject: ..."): printable
// ASCII without a blank up to the first colon. An empty view when the line
// is no header field.
inline std::string_view HeaderFieldName(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    if (line[i] <= ' ' || line[i] > '~') return {};
  }
  return line.substr(0, colon);
}

}  // namespace dovetrax
