// Standard base64 (letters, digits, '+', '/', '=' padding) over buffers the
// caller owns. The loops are table-driven: encoding looks up twelve bits at
// a time, eight characters to a store; decoding turns four characters into
// three bytes with four pre-shifted tables and one test for a bad character
// per call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dovetrax::vek {

inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters that `size` bytes take, padding included.
constexpr std::size_t EncodedLength(std::size_t size) { return (size + 2) / 3 * 4; }

// Writes EncodedLength(size) characters to `out`; returns that count.
std::size_t EncodeBase64(const std::uint8_t* data, std::size_t size, char* out);

// The fast path for a full body line: 45 bytes to 60 characters
// (base64_ssse3.h has a faster one for processors that can run it).
void EncodeBase64Line(const std::uint8_t* data, char* out);

// Decodes `length` characters (a multiple of 4; padding allowed only in the
// last group) into `out`, which must have room for length / 4 * 3 + 1 bytes
// (the fast path stores one byte past the result). Returns the number of
// bytes, or -1 when a character is outside the alphabet or misplaced.
long DecodeBase64(const char* text, std::size_t length, std::uint8_t* out);

// The fast path back: 60 characters to 45 bytes; writes 46 (the last is
// scratch). False when a character is outside the alphabet ('=' included).
bool DecodeBase64Line(const char* text, std::uint8_t* out);

// The value 0..63 of one alphabet character, or -1.
struct Base64Values {
  signed char value[256] = {};
  constexpr Base64Values() {
    for (signed char& v : value) v = -1;
    for (int i = 0; i < 64; ++i) {
      value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
    }
  }
};
inline constexpr Base64Values kBase64Values;
inline int Base64Value(char c) { return kBase64Values.value[static_cast<unsigned char>(c)]; }

}  // namespace dovetrax::vek
