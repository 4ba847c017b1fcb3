// A parameter of a structured header field ("boundary" of a Content-Type).
#pragma once

#include <string>
#include <string_view>

namespace dovetrax {

// The value of the parameter `name` (lower case) of a field's value,
// quoted or not; `lower_value` is the same value in lower case, where the
// name is looked for. Empty when the field has no such parameter.
std::string ParameterOf(std::string_view lower_value, std::string_view value, std::string_view name);

}  // namespace dovetrax
