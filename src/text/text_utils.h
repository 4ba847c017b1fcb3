// Small stateless operations on texts and file names. A blank is the
// character 32 only; a tab is an ordinary character here.
#pragma once

#include <cstdint>

#include "text/short_text.h"

namespace dovetrax {

ShortText UpperText(const ShortText& text);
ShortText LowerText(const ShortText& text);
ShortText RemoveSpaces(const ShortText& text);
void TrimText(ShortText& text);
ShortText ExtractWords(const ShortText& text, std::uint8_t first, std::uint8_t count);
ShortText IntText(std::int32_t value);
ShortText HexText(std::int32_t value, bool drop_leading_zeros);
ShortText StripPath(const ShortText& name);
ShortText StripExtension(const ShortText& name);

}  // namespace dovetrax
