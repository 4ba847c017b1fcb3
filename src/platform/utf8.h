// UTF-8 into code page 437: the one decoder for every text that reaches the
// screen in UTF-8 (file names, typed characters, an outside program's
// output). Only the shortest form of a character is taken; an overlong form,
// a surrogate, a code past U+10FFFF, a stray continuation byte and a
// character cut short are invalid, and each such run shows as the one
// replacement glyph, so a name never shows a character it does not hold.
// The table of glyphs itself is in cp437.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dovetrax {

// Code page 437's small square, shown for what cannot be drawn: an invalid
// form, or a character that code page 437 has no glyph for.
constexpr std::uint8_t kReplacementGlyph = 254;

struct Utf8Char {
  enum class Status {
    kChar,        // `ch` is a whole character of `length` bytes
    kInvalid,     // the first `length` bytes form no character (the longest
                  // run that could have begun one, at least one byte)
    kIncomplete,  // all `length` bytes begin a character that has not ended
  };
  Status status = Status::kIncomplete;
  char32_t ch = 0;
  std::size_t length = 0;
  friend bool operator==(const Utf8Char&, const Utf8Char&) = default;
};

// The first character of `bytes`; kIncomplete for an empty text.
Utf8Char DecodeUtf8(std::string_view bytes);

// The code page 437 code a character is drawn as: its own, or the
// replacement glyph where it has none.
std::uint8_t Cp437Glyph(char32_t ch);

// A whole text as code page 437 codes: each character its glyph, each
// invalid run and a character cut short by the end one replacement glyph.
std::string Utf8ToCp437(std::string_view text);

}  // namespace dovetrax
