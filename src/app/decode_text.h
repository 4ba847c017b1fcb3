// The texts of the credits and the exit box are kept with every character
// code doubled, so that none of them stands in the program file as it is
// read. StoreText does the doubling while the program is compiled;
// DecodeText turns a stored text back just before it is shown.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

// A text in stored form: N character codes, each doubled.
template <std::size_t N>
struct StoredText {
  std::array<unsigned char, N> codes;

  // The codes are read from the stored array at run time: the empty asm
  // hides where the pointer comes from, so that an optimiser that sees the
  // decoding too (link-time optimisation) cannot fold a text back to its
  // plain form in the program file.
  ShortText text() const {
    const unsigned char* stored = codes.data();
    asm("" : "+r"(stored));
    return ShortText(std::string_view(reinterpret_cast<const char*>(stored), N));
  }
};

// Stores a plain text of codes 0..127; the plain text itself exists only
// while compiling.
template <std::size_t N>
consteval StoredText<N - 1> StoreText(const char (&plain)[N]) {
  static_assert(N - 1 <= ShortText::kMaxLength);
  StoredText<N - 1> stored{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    unsigned char c = static_cast<unsigned char>(plain[i]);
    if (c > 127) throw "only codes 0..127 can be stored";
    stored.codes[i] = static_cast<unsigned char>(c << 1);
  }
  return stored;
}

// Each character code halved (shifted right by one bit); same length.
ShortText DecodeText(const ShortText& stored);

}  // namespace dovetrax
