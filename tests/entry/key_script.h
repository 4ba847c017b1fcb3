// Scripted keys for the headless backend, written as the console delivers
// them: each byte is a plain key, except that 0 is followed by the scan code
// of an extended key ("\0K"s is Left, "\0?"s is F5).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/headless_backend.h"

namespace dovetrax {

inline void Script(HeadlessBackend& backend, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(keys[i]);
    if (code == 0 && i + 1 < keys.size()) {
      backend.PressExtended(static_cast<std::uint8_t>(keys[++i]));
    } else {
      backend.Press(code);
    }
  }
}

}  // namespace dovetrax
