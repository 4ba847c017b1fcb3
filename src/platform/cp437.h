// Code page 437, the PC's character set, against Unicode: the glyph each of
// the 256 codes shows on screen, the code a Unicode character comes back to,
// and the stand-ins for a terminal whose locale cannot show Unicode. The
// curses display draws with these; the program runner maps a child's UTF-8
// output through them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dovetrax {

// The glyph of a screen cell: code 0 is a blank, codes 1..31 and 127 the
// PC's picture glyphs (16 is a right-pointing triangle), 32..126 ASCII.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a Unicode character, where it has one. ASCII
// (0..127) is itself; the picture glyphs of 1..31 and 127 come back to their
// codes too, so U+25BA gives 16.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// How a code is shown where the locale is not UTF-8: a letter of the
// terminal's line-drawing set (the VT100 alternate character set: 'q' a
// horizontal line, 'l' an upper left corner, 'a' a checkerboard, ...) where
// one fits, and always a printable ASCII stand-in.
struct NarrowGlyph {
  char line_drawing;  // 0: none fits
  char ascii;
};
NarrowGlyph Cp437ToNarrow(std::uint8_t code);

// Appends the UTF-8 form of `ch`.
void AppendUtf8(std::string& out, char32_t ch);

// A text in code page 437 (what the keyboard typed) in UTF-8, the file
// system's spelling: ASCII as it is, each code from 128 up as the UTF-8 of
// its glyph, so a typed Ç (128) becomes U+00C7.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace dovetrax
