/*
 * Looks a parameter up in the lower-case copy of a field's value and cuts the answer out of the
 * original at the same offsets, so the answer keeps its case and both copies must have the same
 * length.
 */
#include "mail/header_parameter.h"

#include <cstddef>

namespace dovetrax {

std::string ParameterOf(std::string_view lower_value, std::string_view value, std::string_view name) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t at = 0;
  while ((at = lower_value.find(name, at)) != std::string_view::npos) {
    const std::size_t before = at;
    // Moved past the name before the checks, so that each continue below searches on from there.
    at += name.size();
    std::size_t equals = at;
    while (equals < value.size() && blank(value[equals])) ++equals;
    if (equals >= value.size() || value[equals] != '=') continue;
    // Refuses a name that is only the end of a longer one, as in "xboundary=".
    if (before > 0 && lower_value[before - 1] != ';' && !blank(lower_value[before - 1])) continue;
    std::size_t start = equals + 1;
    while (start < value.size() && blank(value[start])) ++start;
    if (start < value.size() && value[start] == '"') {
      const std::size_t close = value.find('"', start + 1);
      // Without a closing quote the value runs to the end.
      return std::string(value.substr(start + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                 : close - start - 1));
    }
    std::size_t end = start;
    while (end < value.size() && value[end] != ';' && !blank(value[end])) ++end;
    return std::string(value.substr(start, end - start));
  }
  return {};
}

}  // namespace dovetrax
