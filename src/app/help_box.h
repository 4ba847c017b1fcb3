// F10 in the main menu: the help box for the highlighted entry.
#pragma once

#include <cstdint>

#include "kit/kit.h"
#include "text/short_text.h"

namespace dovetrax {

// The menu hook: F10 shows the help of the highlighted entry (1..4); every
// other key and entry passes through. Changes neither key nor code.
void MenuHelpHook(Kit& kit, int& key, std::int16_t highlighted, std::int16_t& code);
// Shows one help box, waits for a key or about 20 seconds, removes it.
void ShowHelpBox(Kit& kit, const ShortText& title, const ShortText& line1, const ShortText& line2);

}  // namespace dovetrax
